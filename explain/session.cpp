// The review's driver: start-up, the option selection in its two steps, the
// search that passes over questions that do not match, and the walk across the
// four item files.
//
// The search counts runs: how many questions reached since the last one shown
// had an answer equal to, or different from, their key (a skipped or unanswered
// question counts as different). A run reaches 40 at question 40 only when the
// search started at question 1 and passed every question, so that is when it
// ends with no match. A search that started later keeps moving between the two
// ends of the test, with a notice at each, until a question matches or the
// student leaves at a notice.
//
// An item file with fewer than ten questions ends where its question start
// table has its first 0: the walk goes on with the next file's first question,
// back to the previous file's last one, and past the fourth file's last question
// to the "-LAST QUESTION-" notice. No question is ever read from an empty entry.
#include "explain/session.hpp"

#include <array>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "explain/question.hpp"
#include "platform/keyboard.hpp"
#include "platform/terminal.hpp"
#include "shared/record.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"

namespace explain {

course::item_buffer items;
help::help_buffer help_text;
passage::passage_view passage_text;

examine_mode mode = examine_mode::all;
int current_passage = 1;
int question_index = 0;
int question_line = 0;
int correct_run = 0;
int incorrect_run = 0;
search_direction direction = search_direction::forward;
int option_passes = 0;
int loaded_passage = 0;

namespace {

namespace attribute = toolkit::attribute;
namespace scan = platform::scan;

constexpr std::string_view help_file_name = "vel_rx.hlp";
constexpr int passage_count = 4;
constexpr int last_question = 40;
constexpr int status_window = 3, option_window = 8, overlay_window = 9;

constexpr std::string_view skipped_explanation = "skipped\n";

struct window_row {
    int w;
    std::string_view title;
    int top, left, bottom, right, border_flag;
};
// Windows 7 and 4 (the passage window and the help window, which doubles as the
// full passage view) are made with the passage's own windows.
constexpr std::array<window_row, 6> window_rows = {{
    {0, " VEL READING - [Explanation Mode] ", 0, 0, 24, 78, 0},
    {1, "", 10, 2, 22, 76, 0},
    {5, " MY CHOICE | BEST ANSWER ", 20, 24, 22, 53, 1},
    {status_window, " SESSION STATUS ", 17, 10, 24, 62, 1},
    {option_window, " OPTION SELECTION ", 10, 18, 24, 59, 1},
    {overlay_window, "", 1, 1, 23, 77, 0},
}};

constexpr std::string_view key_row = "  <ESC> OPTIONS :  <F1> HELP :";
constexpr std::string_view question_keys =
    " <SPACE BAR> CONTINUE :  <F3> PREVIOUS :  <F5> EXPLANATION :  <F6> CHOICES\n";
constexpr std::string_view exit_line = "              <ESC> EXIT";
constexpr std::string_view no_matches_line = "           NO MATCHES FOUND";
constexpr int exit_line_row = 12, no_matches_row = 11;

// One line of an option step: its interior row, its text, the function key
// that chooses it and what it chooses (an examine mode, or a starting passage).
struct option_row {
    int row;
    std::string_view text;
    std::uint8_t scan_code;
    int choice;
};
constexpr std::array<option_row, 3> examine_options = {{
    {1, "   <F1> to Examine ALL Questions    ", scan::f1, static_cast<int>(examine_mode::all)},
    {4, "   <F3> to Examine CORRECT Answers  ", scan::f3, static_cast<int>(examine_mode::correct)},
    {7, "   <F5> to Examine INCORRECT Answers", scan::f5, static_cast<int>(examine_mode::incorrect)},
}};
constexpr std::array<option_row, 4> start_options = {{
    {1, " <F1> -  Start from beginning", scan::f1, 1},
    {3, " <F3> -  Start at Question 11", scan::f3, 2},
    {5, " <F5> -  Start at Question 21", scan::f5, 3},
    {7, " <F7> -  Start at Question 31", scan::f7, 4},
}};

// The notices by number; 0 and 1 are not this program's.
constexpr std::array<std::string_view, 4> notices = {
    "", "", "                 -FIRST QUESTION- ", "                 -LAST QUESTION-  "};
constexpr std::string_view notice_keys = "<SPACE BAR> CONTINUE : <ESC> EXIT";

// A passage was drawn while the overlay was up, so the screen the overlay
// gives back shows another passage, or the same one at another place.
bool passage_under_overlay = false;

// Writes an option step's lines and its ESC line into window 8, then reads keys
// until one of the step's function keys chooses; ESC ends the program.
int choose(std::span<const option_row> options) {
    for (const option_row& option : options) toolkit::window_puts_at(option_window, option.row, 0, option.text, attribute::normal);
    toolkit::window_puts_at(option_window, exit_line_row, 0, exit_line, attribute::normal);
    for (;;) {
        const toolkit::key_code key = toolkit::window_getche(0);
        if (platform::key_char(key) == toolkit::key_character::escape) std::exit(exit_status);
        for (const option_row& option : options)
            if (platform::key_char(key) == 0 && platform::key_scan(key) == option.scan_code) return option.choice;
    }
}

examine_mode select_examine() {
    toolkit::show_window(option_window, 2);
    toolkit::clear_window(option_window);
    if (direction == search_direction::no_match_found) {
        toolkit::window_puts_at(option_window, no_matches_row, 0, no_matches_line, attribute::light_magenta);
        direction = search_direction::forward;
    }
    const int chosen = choose(examine_options);
    toolkit::clear_window(option_window);
    return static_cast<examine_mode>(chosen);
}

int select_start() {
    const int passage = choose(start_options);
    toolkit::hide_window(option_window, 0);
    return passage;
}

// The screen's frame, the help page 0 on the first pass only, and both steps.
void option_selection() {
    toolkit::show_window(0, 1);
    toolkit::show_window(1, 1);
    toolkit::put_string_at(24, 0, key_row, attribute::normal);
    toolkit::show_window(7, 1);
    toolkit::window_puts_at(0, 22, 0, question_keys, attribute::normal);
    passage::passage_legend("PASSAGE| Line", 24, 32);
    if (option_passes == 0) help::show_help_page(help_text, 0);
    ++option_passes;
    const examine_mode chosen = select_examine();
    begin_review(chosen, select_start());
}

// The next question to present; false at the "-LAST QUESTION-" notice, with the
// last question current again.
bool step_forward() {
    ++question_index;
    if (course::question_start_at(question_index) == 0) {
        if (current_passage >= passage_count) {
            question_index = course::last_question_position();
            question_line = course::question_start_at(question_index);
            return false;
        }
        enter_passage(current_passage + 1);
        question_index = 0;
    }
    question_line = course::question_start_at(question_index);
    return true;
}

// The question before; false at the "-FIRST QUESTION-" notice, with the first
// question current again.
bool step_back() {
    --question_index;
    if (question_index < 0) {
        if (current_passage <= 1) {
            question_index = 0;
            question_line = course::question_start_at(0);
            return false;
        }
        enter_passage(current_passage - 1);
        question_index = course::last_question_position();
    }
    question_line = course::question_start_at(question_index);
    return true;
}

}  // namespace

void make_windows() {
    for (const window_row& row : window_rows) {
        toolkit::make_window(row.w, row.title, row.top, row.left, row.bottom, row.right, row.border_flag);
        if (row.w == 1) passage::make_passage_windows();
    }
}

void enter_passage(int passage) {
    current_passage = passage;
    course::read_file(items, course::file_name(course::test_item_files, passage));
    auto& slot = items[2];
    slot.fill('\0');
    std::memcpy(slot.data(), skipped_explanation.data(), skipped_explanation.size());
}

void begin_review(examine_mode chosen_mode, int start_passage) {
    mode = chosen_mode;
    question_index = 0;
    correct_run = 0;
    incorrect_run = 0;
    enter_passage(start_passage);
    question_line = course::question_start_at(0);
}

filter_result search_filter(int question_number, int key) {
    if (mode != examine_mode::all) {
        // Shown anew for each question reached; the screen is saved only the first time.
        const bool going_up = !toolkit::window_shown(toolkit::numbered(overlay_window));
        toolkit::show_window(overlay_window, 1);
        toolkit::clear_window(overlay_window);
        toolkit::window_puts_at(overlay_window, 15, 29, "S E A R C H I N G", attribute::light_red);
        // A search reads no key until it finds a question, and its loads can take a
        // while: the overlay goes to the terminal now, not with the question found.
        if (going_up) platform::present();
    }
    const int answer = record::answer_of(question_number);
    if (answer == key) ++correct_run;
    else ++incorrect_run;
    if (question_number == last_question) {
        if (correct_run == last_question && mode == examine_mode::incorrect) return filter_result::no_match;
        if (incorrect_run == last_question && mode == examine_mode::correct) return filter_result::no_match;
    }
    if ((mode == examine_mode::correct && answer != key) || (mode == examine_mode::incorrect && answer == key))
        return filter_result::skipped;
    // The overlay comes down whatever the mode: one left up by an earlier search
    // would otherwise give back a stale screen later.
    if (toolkit::window_shown(toolkit::numbered(overlay_window))) {
        toolkit::hide_window(overlay_window, 0);
        if (passage_under_overlay) passage::show_passage(passage_text);
    }
    passage_under_overlay = false;
    correct_run = 0;
    incorrect_run = 0;
    return filter_result::show;
}

void passage_shown() {
    if (toolkit::window_shown(toolkit::numbered(overlay_window))) passage_under_overlay = true;
}

std::uint8_t session_status(int notice) {
    toolkit::show_window(status_window, 1);
    // Cleared, so that nothing of the screen beneath shows between its lines.
    toolkit::clear_window(status_window);
    toolkit::window_puts_at(status_window, 1, 0, notices[notice == notice_first_question ? 2 : 3], attribute::light_red);
    toolkit::window_puts_at(status_window, 5, 9, notice_keys, attribute::normal);
    std::uint8_t character = 0;
    while (character != toolkit::key_character::escape && character != toolkit::key_character::space)
        character = platform::key_char(toolkit::window_getche(0));
    toolkit::hide_window(status_window, 0);
    return character;
}

void question_loop(const loop_screens& screens) {
    for (;;) {
        bool moved = true;
        int notice = 0;
        switch (screens.question(question_line)) {
            case question_result::back_to_options: return;
            case question_result::no_match: direction = search_direction::no_match_found; return;
            case question_result::next:
                direction = search_direction::forward;
                moved = step_forward();
                notice = notice_last_question;
                break;
            case question_result::previous:
                direction = search_direction::backward;
                moved = step_back();
                notice = notice_first_question;
                break;
            case question_result::skipped:
                if (direction == search_direction::backward) {
                    moved = step_back();
                    notice = notice_first_question;
                } else {
                    moved = step_forward();
                    notice = notice_last_question;
                }
                break;
        }
        if (moved) continue;
        // At either end of the test: the same question is presented again, and
        // a search turns round.
        if (screens.notice(notice) == toolkit::key_character::escape) return;
        if (mode != examine_mode::all)
            direction = notice == notice_last_question ? search_direction::backward : search_direction::forward;
    }
}

void run() {
    toolkit::start_up();
    option_passes = 0;
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    make_windows();
    record::read_scores();
    program_files::read_help(help_text, help_file_name);
    const loop_screens screens{question_screen, session_status};
    for (;;) {
        option_selection();
        question_loop(screens);
    }
}

}  // namespace explain
