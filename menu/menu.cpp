// The menus of the suite. Window 0 is the whole screen, framed, remade on every
// pass of a loop and released before a program starts, so a child always starts
// on the screen the menu handed back. Rows and columns below are window 0's
// interior ones: the options stand at column 22, the "[ ]" of an option that can
// be taken now covers its "**" at column 23, and the X mark goes inside the
// brackets at column 24.
//
// The main menu offers what the mode status in the student record allows, from a
// fixed table of enabled-option sets; the skill-builder menu always offers its
// four topics. A program behind an option is started with wait, and the menu
// then reads the record again and redraws; the two menus replace each other.
#include "menu/menu.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "platform/keyboard.hpp"
#include "platform/process.hpp"
#include "platform/signals.hpp"
#include "platform/terminal.hpp"
#include "platform/video.hpp"
#include "shared/record.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"

namespace menu {

namespace {

namespace attribute = toolkit::attribute;

constexpr int exit_status = -99;    // ended by the user
constexpr int failed_status = 99;   // a program could not be started
constexpr int start_error_lines = 25;
constexpr int fatal_status = 99;    // a program's failure path (fatal) ends with it

// Under a failed or killed program's screen, on the bottom row, which a failure's
// 23 lines leave free.
constexpr int after_end_row = platform::screen_rows - 1;
constexpr std::string_view press_any_key = "Press any key to return to the menu";

constexpr int mark_column = 24;
constexpr int menu_footer_row = 20;
constexpr int frame_top = 0, frame_left = 0, frame_bottom = 24, frame_right = 78;

// ---- the main menu ----

constexpr std::string_view main_title = " VEL READING MENU : TEST #2 ";

// Shown after "STATUS:  ", by mode status; statuses past the table have no text.
constexpr std::array<std::string_view, 9> status_texts = {
    "No options in progress",
    "Test Mode in progress",
    " ",
    " ",
    "Test Mode completed",
    "Tutorial Mode in progress",
    " ",
    " ",
    "Tutorial Mode completed",
};

// The six options in screen order; an option's program number is its index.
struct menu_item {
    std::string_view text;
    std::string_view program;
};

constexpr int skill_builder_program = 5;
constexpr std::array<menu_item, 6> menu_items = {{
    {" ** A.  Test Mode\n\n", "rtest.exe"},
    {" ** B.  Explanation Mode\n\n", "rexplain.exe"},
    {" ** C.  Tutorial Mode\n\n", "rtutor.exe"},
    {" ** D.  Score & Analysis\n\n", "rscore.exe"},
    {" ** E.  Enter Name \\ Clear Score File\n\n", "rsetup.exe"},
    {" ** F.  Skill Builder Exercises\n\n", "rskmenu.exe"},
}};

constexpr int first_item_row = 5;
constexpr int item_column = 22;
constexpr int bracket_column = 23;

// The options a mode status allows, in screen order: the row of each, the program
// behind it, and its letter key at the same position.
struct option_set {
    int count;
    std::array<int, 4> rows;
    std::array<int, 4> programs;
    std::string_view letter_keys;
};

struct status_options {
    std::int16_t status;
    option_set options;
};

constexpr std::array<status_options, 5> enabled_options = {{
    {record::status_none, {4, {5, 9, 13, 15}, {0, 2, 4, 5}, "acef"}},
    {record::status_test_in_progress, {3, {5, 13, 15}, {0, 4, 5}, "aef"}},
    {record::status_test_completed, {4, {7, 11, 13, 15}, {1, 3, 4, 5}, "bdef"}},
    {record::status_tutorial_in_progress, {3, {9, 13, 15}, {2, 4, 5}, "cef"}},
    {record::status_tutorial_completed, {4, {7, 11, 13, 15}, {1, 3, 4, 5}, "bdef"}},
}};

// A damaged record's status, met before any set was chosen: setup and the skill
// builder only, so the record can always be cleared.
constexpr option_set fallback_options = {2, {13, 15}, {4, 5}, "ef"};

constexpr std::string_view main_footer_blanks = "                              \n";  // 30 blanks
constexpr std::string_view main_footer = " <ESC> EXIT :  <F1> HELP      \n";

// ---- the skill-builder menu ----

constexpr std::string_view skill_title = " VEL READING SKILL BUILDER MENU ";

// A topic's item text and the three arguments rskill is given after "exec".
struct topic {
    std::string_view item;
    std::string_view area;
    std::string_view first_set;
    std::string_view last_set;
};

constexpr std::array<topic, 4> topics = {{
    {" [ ] A.  Prose Fiction    \n", "1", "1", "2"},
    {" [ ] B.  Humanities       \n", "2", "3", "4"},
    {" [ ] C.  Social Science   \n", "3", "5", "6"},
    {" [ ] D.  Natural Sciences \n", "4", "7", "8"},
}};

constexpr int first_topic_row = 3;
constexpr std::array<int, 4> topic_rows = {3, 5, 7, 9};
constexpr std::string_view topic_keys = "abcd";

constexpr std::string_view skill_footer_blanks = "                           \n";  // 27 blanks
constexpr std::string_view skill_footer = " <ESC> EXIT :  <F1>  HELP  \n";

// The help buffer, kept from start-up until the program ends.
help::help_buffer* help_storage = nullptr;

void draw_mark(int w, int row, std::string_view mark, int attribute) {
    toolkit::window_xy(w, row, mark_column);
    toolkit::window_puts(w, mark, attribute);
}

// Window 0 anew over a cleared screen, framed and titled, its interior blank.
void draw_frame(std::string_view title) {
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    toolkit::make_window(0, title, frame_top, frame_left, frame_bottom, frame_right, 1);
    toolkit::show_window(0);
    toolkit::clear_window(0);
}

// The set the status allows; an unknown status keeps the previous pass's set.
const option_set& options_for(std::int16_t status, const option_set* previous) {
    for (const status_options& entry : enabled_options)
        if (entry.status == status) return entry.options;
    return previous != nullptr ? *previous : fallback_options;
}

std::string_view status_text(std::int16_t status) {
    if (status < 0 || status >= static_cast<int>(status_texts.size())) return {};
    return status_texts[static_cast<std::size_t>(status)];
}

void draw_main_menu(const option_set& options) {
    draw_frame(main_title);
    toolkit::window_puts_at(0, 1, 0, "STATUS:  ", attribute::normal);
    toolkit::window_puts_at(0, 1, 9, status_text(record::mode_status), attribute::cyan);
    toolkit::window_puts_at(0, 3, 0, "STUDENT: ", attribute::normal);
    toolkit::window_puts_at(0, 3, 9, record::name_text(), attribute::cyan);
    for (std::size_t i = 0; i < menu_items.size(); ++i)
        toolkit::window_puts_at(0, first_item_row + 2 * static_cast<int>(i), item_column, menu_items[i].text, attribute::normal);
    for (int i = 0; i < options.count; ++i)
        toolkit::window_puts_at(0, options.rows[static_cast<std::size_t>(i)], bracket_column, "[ ]", attribute::normal);
}

void draw_skill_menu() {
    draw_frame(skill_title);
    for (std::size_t i = 0; i < topics.size(); ++i)
        toolkit::window_puts_at(0, first_topic_row + 2 * static_cast<int>(i), item_column, topics[i].item, attribute::normal);
}

// Starts a program with wait and deals with its end: a failed start ends the
// menu; a program that failed or was killed keeps its screen, with a line under
// it, until a key; keys typed while it ran and not read are dropped either way.
void run_child(std::string_view program, std::span<const std::string_view> arguments) {
    const platform::child_end end = platform::run_and_wait(program, arguments);
    if (!end.started) fail_start(errno, failed_status);
    platform::drop_typeahead();
    const std::string line = after_end_line(program, end);
    if (line.empty()) return;
    toolkit::put_string_at(after_end_row, 0, std::string(platform::screen_columns, ' '), attribute::normal);
    toolkit::put_string_at(after_end_row, 0, line, attribute::yellow);
    toolkit::read_key();
    platform::drop_typeahead();
}

}  // namespace

int menu_select(int w, int footer_row, const help::help_buffer& help, const menu_layout& layout) {
    toolkit::window_xy(w, footer_row + 1, 0);
    toolkit::window_puts(w, layout.footer_blanks, attribute::normal);
    toolkit::window_puts(w, layout.footer, attribute::normal);
    const int count = static_cast<int>(layout.rows.size());
    if (count == 0) return exit_status;  // nothing can be chosen
    int current = 0;
    for (;;) {
        const int row = layout.rows[static_cast<std::size_t>(current)];
        draw_mark(w, row, "X", attribute::cyan);
        const toolkit::key_code key = toolkit::window_getche(w);
        draw_mark(w, row, " ", attribute::normal);
        const std::uint8_t character = platform::key_char(key);
        if (character != 0) {
            const int position = toolkit::find_char(layout.letter_keys, toolkit::lower_case(character));
            if (position != 0) return position - 1;
            if (character == toolkit::key_character::enter) return current;
            if (character == toolkit::key_character::escape) return exit_status;
            if (character == toolkit::key_character::space) ++current;
        } else {
            const std::uint8_t scan_code = platform::key_scan(key);
            if (scan_code == platform::scan::f1) help::show_help(help);
            else if (scan_code == platform::scan::up) --current;
            else if (scan_code == platform::scan::down) ++current;
        }
        if (current >= count) current = 0;
        if (current < 0) current = count - 1;
    }
}

void run_main_menu(const help::help_buffer& help) {
    const option_set* previous = nullptr;
    for (;;) {
        record::read_scores();
        const option_set& options = options_for(record::mode_status, previous);
        previous = &options;
        draw_main_menu(options);
        const menu_layout layout{std::span<const int>(options.rows.data(), static_cast<std::size_t>(options.count)),
                                 options.letter_keys, main_footer_blanks, main_footer};
        const int selection = menu_select(0, menu_footer_row, help, layout);
        if (selection == exit_status) {
            toolkit::hide_window(0, 1);
            toolkit::clear_screen();
            std::exit(exit_status);
        }
        // A letter key past the set's entries takes nothing; the menu is drawn again.
        if (selection < 0 || selection >= options.count) continue;
        const int program = options.programs[static_cast<std::size_t>(selection)];
        toolkit::hide_window(0, 1);
        if (program == skill_builder_program) {
            constexpr std::array<std::string_view, 3> arguments = {"rskmenu.exe", "execl", "two"};
            // A failed replacement says why, as a failed child start does.
            platform::replace_program(menu_items[skill_builder_program].program, arguments);
            fail_start(errno, failed_status);
        }
        constexpr std::array<std::string_view, 1> arguments = {"exec"};
        run_child(menu_items[static_cast<std::size_t>(program)].program, arguments);
    }
}

void run_skill_menu(const help::help_buffer& help) {
    const menu_layout layout{topic_rows, topic_keys, skill_footer_blanks, skill_footer};
    for (;;) {
        draw_skill_menu();
        const int selection = menu_select(0, menu_footer_row, help, layout);
        if (selection == exit_status) {
            toolkit::hide_window(0, 1);
            toolkit::clear_screen();
            constexpr std::array<std::string_view, 3> arguments = {"rmenu.exe", "execl", "two"};
            platform::replace_program("rmenu.exe", arguments);
            fail_start(errno, exit_status);
        }
        if (selection < 0 || selection >= static_cast<int>(topics.size())) continue;
        const topic& chosen = topics[static_cast<std::size_t>(selection)];
        toolkit::hide_window(0, 1);
        const std::array<std::string_view, 4> arguments = {"exec", chosen.area, chosen.first_set, chosen.last_set};
        run_child("rskill.exe", arguments);
    }
}

child_outcome outcome_of(const platform::child_end& end) {
    if (end.signal != 0) return platform::is_stop_signal(end.signal) ? child_outcome::returned : child_outcome::killed;
    return end.exit_status == fatal_status ? child_outcome::failed : child_outcome::returned;
}

std::string after_end_line(std::string_view program, const platform::child_end& end) {
    switch (outcome_of(end)) {
        case child_outcome::returned: return {};
        case child_outcome::failed: return std::string(press_any_key);
        case child_outcome::killed: break;
    }
    constexpr std::string_view suffix = ".exe";
    if (program.ends_with(suffix)) program.remove_suffix(suffix.size());
    const char* name = strsignal(end.signal);
    std::string line = std::string(program) + " ended: " +
                       (name != nullptr ? std::string(name) : "signal " + std::to_string(end.signal)) + ". " +
                       std::string(press_any_key);
    if (line.size() > static_cast<std::size_t>(platform::screen_columns))
        line.resize(static_cast<std::size_t>(platform::screen_columns));
    return line;
}

void fail_start(int error_number, int status) {
    toolkit::clear_screen();
    const std::string line = std::string(std::strerror(error_number)) + "\n";
    std::string lines;
    lines.reserve(line.size() * start_error_lines);
    for (int count = 0; count < start_error_lines; ++count) lines += line;
    platform::fail_with_lines(lines, status);
}

const help::help_buffer& start_menu_program() {
    toolkit::start_up();
    help_storage = new (std::nothrow) help::help_buffer{};
    if (help_storage == nullptr) toolkit::fatal(toolkit::error_memory, "MAIN");
    program_files::read_help(*help_storage, "menu1.hlp");
    return *help_storage;
}

}  // namespace menu
