// The menus of the suite. Each menu is one screen: the frame window (the whole
// screen, framed and titled), remade on every pass of a loop and released before
// a program starts, so a child always starts on the screen the menu handed back,
// and its fixed texts, written from a table. Rows and columns below are the frame
// window's interior ones: the options stand at column 22, the "[ ]" of an option
// that can be taken now covers its "**" at column 23, and the X mark goes inside
// the brackets at column 24.
//
// The main menu offers what the mode status in the student record allows, from a
// fixed table of offered-option sets; the skill-builder menu always offers its
// four topics. A program behind an option is started with wait, and the menu
// then reads the record again and redraws; the two menus replace each other.
#include "menu/menu.hpp"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "platform/keyboard.hpp"
#include "platform/process.hpp"
#include "platform/signals.hpp"
#include "platform/terminal.hpp"
#include "platform/video.hpp"
#include "shared/record.hpp"
#include "shared/screens/program_files.hpp"
#include "toolkit/toolkit.hpp"

namespace menu {

// The six options of the main menu in screen order.
enum class option : int { test_mode, explanation_mode, tutorial_mode, score_report, setup, skill_builder };
constexpr int option_count = 6;
constexpr int most_offered = 4;

// The options a mode status offers, in screen order, with the mark place and
// the letter key of each at the same position.
struct option_set {
    int count = 0;
    std::array<option, most_offered> options{};
    std::array<toolkit::mark_place, most_offered> places{};
    std::array<char, most_offered> letters{};
};

namespace {

namespace attribute = toolkit::attribute;
using toolkit::window;
using toolkit::window_text;

constexpr int start_error_lines = 25;

// Under a failed or killed program's screen, on the bottom row, which a failure's
// 23 lines leave free.
constexpr int after_end_row = platform::screen_rows - 1;
constexpr std::string_view press_any_key = "Press any key to return to the menu";

constexpr int item_column = 22;
constexpr int bracket_column = 23;
constexpr int mark_column = 24;
constexpr toolkit::rectangle whole_screen = {0, 0, 24, 78};

// ---- the main menu ----

constexpr toolkit::window_spec main_window = {window::frame, " VEL READING MENU : TEST #2 ", whole_screen,
                                              toolkit::border::framed};

// An option's text and the program behind it.
struct menu_item {
    std::string_view text;
    std::string_view program;
};
constexpr std::array<menu_item, option_count> menu_items = {{
    {" ** A.  Test Mode\n\n", "rtest.exe"},
    {" ** B.  Explanation Mode\n\n", "rexplain.exe"},
    {" ** C.  Tutorial Mode\n\n", "rtutor.exe"},
    {" ** D.  Score & Analysis\n\n", "rscore.exe"},
    {" ** E.  Enter Name \\ Clear Score File\n\n", "rsetup.exe"},
    {" ** F.  Skill Builder Exercises\n\n", "rskmenu.exe"},
}};

constexpr std::size_t index_of(option chosen) { return static_cast<std::size_t>(chosen); }
// Every other interior row from row 5; the letter is the option's in the alphabet.
constexpr int item_row(option chosen) { return 5 + 2 * static_cast<int>(chosen); }
constexpr char item_letter(option chosen) { return static_cast<char>('a' + static_cast<int>(chosen)); }

// The fixed texts: the labels before the status and the name, the six options,
// and the footer (a line of 30 blanks on the row above the visible footer).
constexpr std::array<window_text, 10> main_texts = [] {
    std::array<window_text, 10> texts{{
        {window::frame, 1, 0, "STATUS:  ", attribute::normal},
        {window::frame, 3, 0, "STUDENT: ", attribute::normal},
    }};
    for (int i = 0; i < option_count; ++i) {
        const auto chosen = static_cast<option>(i);
        texts[static_cast<std::size_t>(2 + i)] = {window::frame, item_row(chosen), item_column,
                                                  menu_items[index_of(chosen)].text, attribute::normal};
    }
    texts[8] = {window::frame, 21, 0, "                              \n", attribute::normal};
    texts[9] = {window::frame, 22, 0, " <ESC> EXIT :  <F1> HELP      \n", attribute::normal};
    return texts;
}();
// Where the record's values go, in cyan: the status text and the name.
constexpr window_text status_value = {window::frame, 1, 9, "", attribute::cyan};
constexpr window_text name_value = {window::frame, 3, 9, "", attribute::cyan};
constexpr std::array<toolkit::window_spec, 1> main_windows = {main_window};
static_assert(toolkit::fits_screen(main_windows) && toolkit::fits_windows(main_windows, main_texts));
static_assert(toolkit::fits_window(main_windows, status_value) && toolkit::fits_window(main_windows, name_value));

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

// The set of these options, with their marks on their rows and their letters.
constexpr option_set offering(std::initializer_list<option> offered) {
    option_set set;
    for (const option chosen : offered) {
        const auto at = static_cast<std::size_t>(set.count++);
        set.options[at] = chosen;
        set.places[at] = {item_row(chosen), mark_column};
        set.letters[at] = item_letter(chosen);
    }
    return set;
}

struct status_options {
    std::int16_t status;
    option_set options;
};

constexpr std::array<status_options, 5> offered_options = {{
    {record::status_none, offering({option::test_mode, option::tutorial_mode, option::setup, option::skill_builder})},
    {record::status_test_in_progress, offering({option::test_mode, option::setup, option::skill_builder})},
    {record::status_test_completed,
     offering({option::explanation_mode, option::score_report, option::setup, option::skill_builder})},
    {record::status_tutorial_in_progress, offering({option::tutorial_mode, option::setup, option::skill_builder})},
    {record::status_tutorial_completed,
     offering({option::explanation_mode, option::score_report, option::setup, option::skill_builder})},
}};

// A damaged record's status, met before any set was chosen: setup and the skill
// builder only, so the record can always be cleared.
constexpr option_set fallback_options = offering({option::setup, option::skill_builder});

// ---- the skill-builder menu ----

constexpr toolkit::window_spec skill_window = {window::frame, " VEL READING SKILL BUILDER MENU ", whole_screen,
                                               toolkit::border::framed};

// The three arguments rskill is given after "exec" for a topic.
struct topic {
    std::string_view area;
    std::string_view first_set;
    std::string_view last_set;
};
constexpr std::array<topic, 4> topics = {{
    {"1", "1", "2"},
    {"2", "3", "4"},
    {"3", "5", "6"},
    {"4", "7", "8"},
}};

// The four topics, each with its own "[ ]", and the footer (27 blanks above it).
constexpr std::array<window_text, 6> skill_texts = {{
    {window::frame, 3, item_column, " [ ] A.  Prose Fiction    \n", attribute::normal},
    {window::frame, 5, item_column, " [ ] B.  Humanities       \n", attribute::normal},
    {window::frame, 7, item_column, " [ ] C.  Social Science   \n", attribute::normal},
    {window::frame, 9, item_column, " [ ] D.  Natural Sciences \n", attribute::normal},
    {window::frame, 21, 0, "                           \n", attribute::normal},
    {window::frame, 22, 0, " <ESC> EXIT :  <F1>  HELP  \n", attribute::normal},
}};
constexpr std::array<toolkit::mark_place, 4> topic_marks = {{{3, mark_column}, {5, mark_column}, {7, mark_column},
                                                             {9, mark_column}}};
constexpr toolkit::mark_boxes topic_boxes = {window::frame, topic_marks, "abcd", toolkit::mark_axis::down, true};
constexpr std::array<toolkit::window_spec, 1> skill_windows = {skill_window};
static_assert(toolkit::fits_screen(skill_windows) && toolkit::fits_windows(skill_windows, skill_texts));
static_assert(topic_marks.size() == topics.size());

// The frame window anew over a cleared screen, framed and titled, its interior
// blank, with the screen's fixed texts.
void draw_screen(const toolkit::window_spec& frame, std::span<const window_text> texts) {
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    toolkit::make_window(frame);
    toolkit::show_window(frame.id);
    toolkit::clear_window(frame.id);
    toolkit::draw_texts(texts);
}

void put_value(const window_text& place, std::string_view value) {
    toolkit::window_puts_at(place.w, place.row, place.column, value, place.colour);
}

// The set the status offers; an unknown status keeps the previous pass's set.
const option_set& options_for(std::int16_t status, const option_set* previous) {
    for (const status_options& entry : offered_options)
        if (entry.status == status) return entry.options;
    return previous != nullptr ? *previous : fallback_options;
}

std::string_view status_text(std::int16_t status) {
    if (status < 0 || status >= static_cast<int>(status_texts.size())) return {};
    return status_texts[static_cast<std::size_t>(status)];
}

void draw_main_menu(const record::student_record& record, const option_set& options) {
    draw_screen(main_window, main_texts);
    put_value(status_value, status_text(record.mode_status));
    put_value(name_value, record.name);
    for (int i = 0; i < options.count; ++i)
        toolkit::window_puts_at(window::frame, options.places[static_cast<std::size_t>(i)].row, bracket_column, "[ ]",
                                attribute::normal);
}

// Starts a program with wait and deals with its end: a failed start ends the
// menu; a program that failed or was killed keeps its screen, with a line under
// it, until a key; keys typed while it ran and not read are dropped either way.
void run_child(std::string_view program, std::span<const std::string_view> arguments) {
    const platform::child_end end = platform::run_and_wait(program, arguments);
    if (!end.started) fail_start(errno, toolkit::suite_exit::failed);
    platform::drop_typeahead();
    const std::string line = after_end_line(program, end);
    if (line.empty()) return;
    toolkit::put_string_at(after_end_row, 0, std::string(platform::screen_columns, ' '), attribute::normal);
    toolkit::put_string_at(after_end_row, 0, line, attribute::yellow);
    toolkit::read_key();
    platform::drop_typeahead();
}

}  // namespace

menu_choice menu_select(const toolkit::mark_boxes& boxes, const help::help_buffer& help) {
    if (boxes.places.empty()) return {menu_end::escape, 0};  // nothing can be chosen
    int box = 0;
    for (;;) {
        const toolkit::mark_result result = toolkit::move_mark(boxes, box);
        box = result.box;
        switch (result.end) {
            case toolkit::mark_end::chosen: return {menu_end::chosen, result.box};
            case toolkit::mark_end::escape: return {menu_end::escape, result.box};
            case toolkit::mark_end::moved:
            case toolkit::mark_end::other_key: break;
        }
        if (platform::key_char(result.key) == 0 && platform::key_scan(result.key) == platform::scan::f1)
            help::show_help(help);
    }
}

toolkit::suite_exit run_main_menu(menu_state& state) {
    for (;;) {
        program_files::read_record(state.record);
        const option_set& options = options_for(state.record.mode_status, state.previous);
        state.previous = &options;
        draw_main_menu(state.record, options);
        const auto count = static_cast<std::size_t>(options.count);
        const toolkit::mark_boxes boxes = {window::frame, std::span(options.places.data(), count),
                                           std::string_view(options.letters.data(), count), toolkit::mark_axis::down,
                                           true};
        const menu_choice choice = menu_select(boxes, *state.help);
        if (choice.end == menu_end::escape) {
            toolkit::hide_window(window::frame, toolkit::on_hide::release);
            toolkit::clear_screen();
            return toolkit::suite_exit::ended;
        }
        // An entry past the set takes nothing; the menu is drawn again.
        if (choice.entry < 0 || choice.entry >= options.count) continue;
        const option chosen = options.options[static_cast<std::size_t>(choice.entry)];
        toolkit::hide_window(window::frame, toolkit::on_hide::release);
        if (chosen == option::skill_builder) {
            constexpr std::array<std::string_view, 3> arguments = {"rskmenu.exe", "execl", "two"};
            // A failed replacement says why, as a failed child start does.
            platform::replace_program(menu_items[index_of(option::skill_builder)].program, arguments);
            fail_start(errno, toolkit::suite_exit::failed);
        }
        constexpr std::array<std::string_view, 1> arguments = {"exec"};
        run_child(menu_items[index_of(chosen)].program, arguments);
    }
}

void run_skill_menu(const menu_state& state) {
    for (;;) {
        draw_screen(skill_window, skill_texts);
        const menu_choice choice = menu_select(topic_boxes, *state.help);
        if (choice.end == menu_end::escape) {
            toolkit::hide_window(window::frame, toolkit::on_hide::release);
            toolkit::clear_screen();
            constexpr std::array<std::string_view, 3> arguments = {"rmenu.exe", "execl", "two"};
            platform::replace_program("rmenu.exe", arguments);
            fail_start(errno, toolkit::suite_exit::ended);
        }
        if (choice.entry < 0 || choice.entry >= static_cast<int>(topics.size())) continue;
        const topic& chosen = topics[static_cast<std::size_t>(choice.entry)];
        toolkit::hide_window(window::frame, toolkit::on_hide::release);
        const std::array<std::string_view, 4> arguments = {"exec", chosen.area, chosen.first_set, chosen.last_set};
        run_child("rskill.exe", arguments);
    }
}

child_outcome outcome_of(const platform::child_end& end) {
    if (end.signal != 0) return platform::is_stop_signal(end.signal) ? child_outcome::returned : child_outcome::killed;
    return end.exit_status == toolkit::exit_code(toolkit::suite_exit::failed) ? child_outcome::failed
                                                                               : child_outcome::returned;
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

void fail_start(int error_number, toolkit::suite_exit status) {
    toolkit::clear_screen();
    const std::string line = std::string(std::strerror(error_number)) + "\n";
    std::string lines;
    lines.reserve(line.size() * start_error_lines);
    for (int count = 0; count < start_error_lines; ++count) lines += line;
    platform::fail_with_lines(lines, toolkit::exit_code(status));
}

menu_state start_menu_program() {
    toolkit::start_up();
    menu_state state;
    // Allocated, as ever, so that a machine short of memory says so through fatal.
    state.help.reset(new (std::nothrow) help::help_buffer{});
    if (state.help == nullptr) toolkit::fatal(toolkit::error_memory, "MAIN");
    program_files::read_help(*state.help, "menu1.hlp");
    return state;
}

}  // namespace menu
