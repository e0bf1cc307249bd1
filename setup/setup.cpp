// rsetup's dialog, one screen from a table: the frame window is the whole screen
// with the explanation and the No/Yes choice, the progress window covers the
// frame's interior for the one-line progress words, and the name field is the
// 22-cell window on row 22. The only state is the name as it is typed; the
// record is made fresh from it and written only at the very end, so every
// earlier way out leaves the old record as it was.
#include "setup/setup.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/keyboard.hpp"
#include "shared/record.hpp"
#include "shared/screens/program_files.hpp"
#include "toolkit/marks.hpp"
#include "toolkit/toolkit.hpp"

namespace setup {

namespace {

namespace attribute = toolkit::attribute;
using toolkit::window;
using toolkit::window_text;

constexpr std::array<toolkit::window_spec, 3> dialog_windows = {{
    {window::frame, " VEL READING - [Clear Score File] ", {0, 0, 24, 78}, toolkit::border::framed},
    {window::progress, "", {1, 1, 23, 77}, toolkit::border::none},
    {window::name_field, "", {21, 37, 23, 60}, toolkit::border::none},
}};

constexpr int confirm_row = 21;

// The explanation, every other line blank, and the No/Yes line under it.
constexpr std::array<window_text, 11> dialog_texts = {{
    {window::frame, 5, 8, "This function allows the user to clear the score file of any\n", attribute::cyan},
    {window::frame, 6, 8, "\n", attribute::cyan},
    {window::frame, 7, 8, "previously entered data.\n", attribute::cyan},
    {window::frame, 8, 8, "\n", attribute::cyan},
    {window::frame, 9, 8, "It will also reset the timer to 35 minutes.\n", attribute::cyan},
    {window::frame, 10, 8, "\n", attribute::cyan},
    {window::frame, 11, 8, "\n", attribute::cyan},
    {window::frame, 12, 8, "Enter 'Y' to clear score file and enter your name, or enter 'N'\n", attribute::cyan},
    {window::frame, 13, 8, "\n", attribute::cyan},
    {window::frame, 14, 8, "to return to the Menu without changing the score file.\n", attribute::cyan},
    {window::frame, confirm_row, 0, " Clear score file : No[ ]  or  Yes[ ] ", attribute::normal},
}};

// Written over the No/Yes line once Yes is taken.
constexpr window_text name_prompt = {window::frame, confirm_row, 17, "Enter Student Name: ", attribute::normal};

// The progress words, over the cleared frame.
constexpr window_text clearing_words = {window::progress, 12, 30, "C L E A R I N G", attribute::light_red};
constexpr window_text updating_words = {window::progress, 12, 30, "U P D A T I N G", attribute::light_red};

static_assert(toolkit::fits_screen(dialog_windows) && toolkit::fits_windows(dialog_windows, dialog_texts));
static_assert(toolkit::fits_window(dialog_windows, name_prompt) &&
              toolkit::fits_window(dialog_windows, clearing_words) &&
              toolkit::fits_window(dialog_windows, updating_words));

// The marks of No and Yes in their brackets, and their letters in the same order.
constexpr std::array<toolkit::mark_place, 2> choice_marks = {{{confirm_row, 23}, {confirm_row, 35}}};
constexpr toolkit::mark_boxes choice_boxes = {window::frame, choice_marks, "ny", toolkit::mark_axis::across, false};

constexpr std::uint8_t first_name_character = 32, last_name_character = 122;

// Shows one of the progress words over the frame's interior.
void show_progress(const window_text& words) {
    toolkit::clear_window(window::frame);
    toolkit::show_window(words.w);
    toolkit::draw_texts(std::span(&words, 1));
}

void draw_dialog() {
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    toolkit::make_windows(dialog_windows);
    toolkit::show_window(window::frame);
    toolkit::draw_texts(dialog_texts);
}

enum class name_result { entered, escaped };

// Takes the name in the name field. A key that is none of Enter, ESC, Backspace
// or 32..122 changes nothing: when the field echoed it, the echo is blanked again.
name_result take_name(std::string& name) {
    name.clear();
    for (;;) {
        const toolkit::window_record& field = toolkit::window_state(window::name_field);
        const int column_before = field.cursor_column;
        const toolkit::key_code key = toolkit::window_getchx(window::name_field);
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
            toolkit::window_xy(window::name_field, field.cursor_row, column_before);
            toolkit::put_char_at(field.top + field.cursor_row + 1, field.left + column_before + 1, ' ',
                                 attribute::normal);
        }
    }
}

}  // namespace

clear_answer ask_clear() {
    int box = 0;
    for (;;) {
        // Keys the choice does not use (ESC among them) leave the X where it was.
        const toolkit::mark_result result = toolkit::move_mark(choice_boxes, box);
        box = result.box;
        if (result.end == toolkit::mark_end::chosen) return box == 1 ? clear_answer::yes : clear_answer::no;
    }
}

toolkit::suite_exit run() {
    std::string name;  // the name as typed, without its line end
    for (;;) {
        draw_dialog();
        if (ask_clear() == clear_answer::no) return toolkit::suite_exit::ended;
        show_progress(clearing_words);
        toolkit::hide_window(window::progress, toolkit::on_hide::keep);
        toolkit::show_window(window::name_field);
        toolkit::draw_texts(std::span(&name_prompt, 1));
        if (take_name(name) == name_result::escaped) return toolkit::suite_exit::ended;
        if (!name.empty()) break;
        toolkit::hide_window(window::name_field, toolkit::on_hide::release);
        toolkit::hide_window(window::frame, toolkit::on_hide::release);
    }
    const record::student_record fresh = record::fresh_record(name + '\n');
    show_progress(updating_words);
    program_files::write_record(fresh, record::status_none);
    return toolkit::suite_exit::ended;
}

}  // namespace setup
