// rsetup's dialog over the toolkit: window 0 is the whole screen with the
// explanation and the No/Yes choice, window 9 covers window 0's interior for the
// one-line progress words, and window 1 is the 22-cell name field on row 22.
// The record file is written only at the very end, so every earlier way out
// leaves the old record as it was.
#include "setup/setup.hpp"

#include <array>
#include <string>
#include <string_view>

#include "shared/record.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"

namespace setup {

namespace {

namespace attribute = toolkit::attribute;

constexpr std::array<std::string_view, 10> explanation = {
    "This function allows the user to clear the score file of any\n",
    "\n",
    "previously entered data.\n",
    "\n",
    "It will also reset the timer to 35 minutes.\n",
    "\n",
    "\n",
    "Enter 'Y' to clear score file and enter your name, or enter 'N'\n",
    "\n",
    "to return to the Menu without changing the score file.\n",
};

constexpr int confirm_row = 21;
// Mark columns of No and Yes, and their letter keys in the same order.
constexpr std::array<int, 2> mark_columns = {23, 35};
constexpr std::string_view choice_letters = "ny";

constexpr std::uint8_t first_name_character = 32, last_name_character = 122;

void draw_mark(int choice, std::string_view mark, int attribute) {
    toolkit::window_xy(0, confirm_row, mark_columns[static_cast<std::size_t>(choice)]);
    toolkit::window_puts(0, mark, attribute);
}

// Shows one of the progress words over window 0's interior.
void show_progress(std::string_view words) {
    toolkit::clear_window(0);
    toolkit::show_window(9);
    toolkit::window_xy(9, 12, 30);
    toolkit::window_puts(9, words, attribute::light_red);
}

void draw_dialog() {
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    toolkit::make_window(0, " VEL READING - [Clear Score File] ", 0, 0, 24, 78, 1);
    toolkit::make_window(9, "", 1, 1, 23, 77, 0);
    toolkit::make_window(1, "", 21, 37, 23, 60, 0);
    toolkit::show_window(0);
    for (std::size_t line = 0; line < explanation.size(); ++line) {
        toolkit::window_xy(0, 5 + static_cast<int>(line), 8);
        toolkit::window_puts(0, explanation[line], attribute::cyan);
    }
    toolkit::window_xy(0, confirm_row, 0);
    toolkit::window_puts(0, " Clear score file : No[ ]  or  Yes[ ] ", attribute::normal);
}

enum class name_result { entered, escaped };

// Takes the name in window 1. A key that is none of Enter, ESC, Backspace or
// 32..122 changes nothing: when the field echoed it, the echo is blanked again.
name_result take_name(std::string& name) {
    name.clear();
    for (;;) {
        const toolkit::window_record& field = toolkit::window_state(toolkit::window::name_field);
        const int column_before = field.cursor_column;
        const toolkit::key_code key = toolkit::window_getchx(1);
        const std::uint8_t character = platform::key_char(key);
        if (character == toolkit::key_character::enter) return name_result::entered;
        if (character == toolkit::key_character::escape) return name_result::escaped;
        if (character == toolkit::key_character::backspace) {
            if (!name.empty()) name.pop_back();
            continue;
        }
        if (character >= first_name_character && character <= last_name_character) {
            name += static_cast<char>(character);
            if (static_cast<int>(name.size()) == name_limit) return name_result::entered;
            continue;
        }
        if (field.cursor_column != column_before) {
            toolkit::window_xy(1, field.cursor_row, column_before);
            toolkit::put_char_at(field.top + field.cursor_row + 1, field.left + column_before + 1, ' ',
                                 attribute::normal);
        }
    }
}

}  // namespace

std::int16_t fresh_status() { return record::status_none; }

int ask_clear() {
    int current = 0;
    draw_mark(current, "X", attribute::cyan);
    for (;;) {
        const toolkit::key_code key = toolkit::window_getche(0);
        draw_mark(current, " ", attribute::normal);
        const std::uint8_t character = platform::key_char(key);
        if (character != 0) {
            const int position = toolkit::find_char(choice_letters, toolkit::lower_case(character));
            if (position != 0) return position - 1;
            if (character == toolkit::key_character::enter) return current;
            if (character == ' ') ++current;
        } else if (platform::key_scan(key) == platform::scan::left) {
            --current;
        } else if (platform::key_scan(key) == platform::scan::right) {
            ++current;
        }
        if (current == 2) current = 0;
        if (current == -1) current = 1;
        draw_mark(current, "X", attribute::cyan);
    }
}

int run() {
    record::answer_codes.fill(record::answer_none);
    std::string name;
    for (;;) {
        draw_dialog();
        if (ask_clear() == 0) return exit_status;
        show_progress("C L E A R I N G");
        toolkit::hide_window(9, 0);
        toolkit::show_window(1);
        toolkit::window_xy(0, 21, 17);
        toolkit::window_puts(0, "Enter Student Name: ", attribute::normal);
        if (take_name(name) == name_result::escaped) return exit_status;
        if (!name.empty()) break;
        toolkit::hide_window(1, 1);
        toolkit::hide_window(0, 1);
    }
    record::set_name(name + '\n');
    record::seconds_left = record::full_test_seconds;
    record::mode_status = record::status_none;
    record::spare_number = 99;
    show_progress("U P D A T I N G");
    record::write_scores(fresh_status);
    return exit_status;
}

}  // namespace setup
