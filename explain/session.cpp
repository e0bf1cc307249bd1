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
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "explain/question.hpp"
#include "explain/screen.hpp"
#include "platform/keyboard.hpp"
#include "platform/terminal.hpp"
#include "shared/screens/program_files.hpp"
#include "toolkit/toolkit.hpp"

namespace explain {

namespace {

using toolkit::window;
namespace attribute = toolkit::attribute;
namespace scan = platform::scan;

constexpr int passage_count = 4;
constexpr int last_question = 40;

constexpr std::string_view skipped_explanation = "skipped\n";

constexpr std::string_view exit_line = "              <ESC> EXIT";
constexpr std::string_view no_matches_line = "           NO MATCHES FOUND";
constexpr int exit_line_row = 12, no_matches_row = 11;

// One line of an option step: its interior row, its text, the function key
// that chooses it and what it chooses (an examine mode, or a starting passage).
template <typename Choice>
struct option_row {
    int row;
    std::string_view text;
    std::uint8_t scan_code;
    Choice choice;
};
constexpr std::array<option_row<examine_mode>, 3> examine_options = {{
    {1, "   <F1> to Examine ALL Questions    ", scan::f1, examine_mode::all},
    {4, "   <F3> to Examine CORRECT Answers  ", scan::f3, examine_mode::correct},
    {7, "   <F5> to Examine INCORRECT Answers", scan::f5, examine_mode::incorrect},
}};
constexpr std::array<option_row<int>, 4> start_options = {{
    {1, " <F1> -  Start from beginning", scan::f1, 1},
    {3, " <F3> -  Start at Question 11", scan::f3, 2},
    {5, " <F5> -  Start at Question 21", scan::f5, 3},
    {7, " <F7> -  Start at Question 31", scan::f7, 4},
}};

// The notices' texts, by notice_kind.
constexpr std::array<std::string_view, 2> notices = {"                 -FIRST QUESTION- ",
                                                     "                 -LAST QUESTION-  "};
constexpr std::string_view notice_keys = "<SPACE BAR> CONTINUE : <ESC> EXIT";

// Writes an option step's lines and its ESC line into the option window, then
// reads keys until one of the step's function keys chooses; nullopt for ESC,
// which ends the program with the window up.
template <typename Choice>
std::optional<Choice> choose(std::span<const option_row<Choice>> options) {
    for (const option_row<Choice>& option : options)
        toolkit::window_puts_at(window::options, option.row, 0, option.text, attribute::normal);
    toolkit::window_puts_at(window::options, exit_line_row, 0, exit_line, attribute::normal);
    for (;;) {
        const toolkit::key_code key = toolkit::window_getche(window::frame);
        if (platform::key_char(key) == toolkit::key_character::escape) return std::nullopt;
        for (const option_row<Choice>& option : options)
            if (platform::key_char(key) == 0 && platform::key_scan(key) == option.scan_code) return option.choice;
    }
}

std::optional<examine_mode> select_examine(review_state& state) {
    toolkit::show_window(window::options, toolkit::frame_style::double_line);
    toolkit::clear_window(window::options);
    if (state.direction == search_direction::no_match_found) {
        toolkit::window_puts_at(window::options, no_matches_row, 0, no_matches_line, attribute::light_magenta);
        state.direction = search_direction::forward;
    }
    const std::optional<examine_mode> chosen = choose<examine_mode>(examine_options);
    if (chosen) toolkit::clear_window(window::options);
    return chosen;
}

std::optional<int> select_start() {
    const std::optional<int> passage = choose<int>(start_options);
    if (passage) toolkit::hide_window(window::options, toolkit::on_hide::keep);
    return passage;
}

// The screen's frame, the help page 0 on the first pass only, and both steps;
// false when ESC ends the program.
bool option_selection(review_state& state) {
    question_screen::draw_frame(review_screen);
    if (state.option_passes == 0) help::show_help_page(state.screen.help, 0);
    ++state.option_passes;
    const std::optional<examine_mode> chosen = select_examine(state);
    if (!chosen) return false;
    const std::optional<int> start = select_start();
    if (!start) return false;
    begin_review(state, *chosen, *start);
    return true;
}

// The question at the current place in the loaded file.
void settle(review_state& state) {
    state.question_line = course::question_start_at(state.items, state.question_index);
}

// The next question to present; false at the "-LAST QUESTION-" notice, with the
// last question current again.
bool step_forward(review_state& state) {
    ++state.question_index;
    if (course::question_start_at(state.items, state.question_index) == 0) {
        if (state.current_passage >= passage_count) {
            state.question_index = course::last_question_position(state.items);
            settle(state);
            return false;
        }
        enter_passage(state, state.current_passage + 1);
        state.question_index = 0;
    }
    settle(state);
    return true;
}

// The question before; false at the "-FIRST QUESTION-" notice, with the first
// question current again.
bool step_back(review_state& state) {
    --state.question_index;
    if (state.question_index < 0) {
        if (state.current_passage <= 1) {
            state.question_index = 0;
            settle(state);
            return false;
        }
        enter_passage(state, state.current_passage - 1);
        state.question_index = course::last_question_position(state.items);
    }
    settle(state);
    return true;
}

}  // namespace

void enter_passage(review_state& state, int passage) {
    state.current_passage = passage;
    program_files::read_items(state.items, course::file_name(course::test_item_files, passage));
    auto& slot = state.items.lines[2];
    slot.fill('\0');
    std::memcpy(slot.data(), skipped_explanation.data(), skipped_explanation.size());
}

void begin_review(review_state& state, examine_mode chosen_mode, int start_passage) {
    state.mode = chosen_mode;
    state.question_index = 0;
    state.correct_run = 0;
    state.incorrect_run = 0;
    enter_passage(state, start_passage);
    settle(state);
}

filter_result search_filter(review_state& state, int question_number, int key) {
    if (state.mode != examine_mode::all) {
        // Shown anew for each question reached; the screen is saved only the first time.
        const bool going_up = !toolkit::window_shown(window::search_overlay);
        toolkit::show_window(window::search_overlay);
        toolkit::clear_window(window::search_overlay);
        toolkit::window_puts_at(window::search_overlay, 15, 29, "S E A R C H I N G", attribute::light_red);
        // A search reads no key until it finds a question, and its loads can take a
        // while: the overlay goes to the terminal now, not with the question found.
        if (going_up) platform::present();
    }
    const int answer = record::answer_of(state.record, question_number);
    if (answer == key) ++state.correct_run;
    else ++state.incorrect_run;
    if (question_number == last_question) {
        if (state.correct_run == last_question && state.mode == examine_mode::incorrect) return filter_result::no_match;
        if (state.incorrect_run == last_question && state.mode == examine_mode::correct) return filter_result::no_match;
    }
    if ((state.mode == examine_mode::correct && answer != key) ||
        (state.mode == examine_mode::incorrect && answer == key))
        return filter_result::skipped;
    // The overlay comes down whatever the mode: one left up by an earlier search
    // would otherwise give back a stale screen later.
    if (toolkit::window_shown(window::search_overlay)) {
        toolkit::hide_window(window::search_overlay, toolkit::on_hide::keep);
        if (state.passage_under_overlay) passage::show_passage(state.screen.passage);
    }
    state.passage_under_overlay = false;
    state.correct_run = 0;
    state.incorrect_run = 0;
    return filter_result::show;
}

void passage_shown(review_state& state) {
    if (toolkit::window_shown(window::search_overlay)) state.passage_under_overlay = true;
}

notice_end show_notice(notice_kind shown) {
    toolkit::show_window(window::notice);
    // Cleared, so that nothing of the screen beneath shows between its lines.
    toolkit::clear_window(window::notice);
    toolkit::window_puts_at(window::notice, 1, 0, notices[static_cast<std::size_t>(shown)], attribute::light_red);
    toolkit::window_puts_at(window::notice, 5, 9, notice_keys, attribute::normal);
    std::uint8_t character = 0;
    while (character != toolkit::key_character::escape && character != toolkit::key_character::space)
        character = platform::key_char(toolkit::window_getche(window::frame));
    toolkit::hide_window(window::notice, toolkit::on_hide::keep);
    return character == toolkit::key_character::escape ? notice_end::leave : notice_end::go_on;
}

void question_loop(review_state& state, const loop_screens& screens) {
    for (;;) {
        bool moved = true;
        notice_kind at_end = notice_kind::first_question;
        switch (screens.question(state, screens.context)) {
            case question_result::back_to_options: return;
            case question_result::no_match: state.direction = search_direction::no_match_found; return;
            case question_result::next:
                state.direction = search_direction::forward;
                moved = step_forward(state);
                at_end = notice_kind::last_question;
                break;
            case question_result::previous:
                state.direction = search_direction::backward;
                moved = step_back(state);
                at_end = notice_kind::first_question;
                break;
            case question_result::skipped:
                if (state.direction == search_direction::backward) {
                    moved = step_back(state);
                    at_end = notice_kind::first_question;
                } else {
                    moved = step_forward(state);
                    at_end = notice_kind::last_question;
                }
                break;
        }
        if (moved) continue;
        // At either end of the test: the same question is presented again, and
        // a search turns round.
        if (screens.notice(at_end, screens.context) == notice_end::leave) return;
        if (state.mode != examine_mode::all)
            state.direction =
                at_end == notice_kind::last_question ? search_direction::backward : search_direction::forward;
    }
}

toolkit::suite_exit run() {
    toolkit::start_up();
    review_state state;
    question_screen::open_screen(review_screen);
    program_files::read_record(state.record);
    program_files::read_help(state.screen.help, review_screen.help_file);
    const loop_screens screens{[](review_state& shown, void*) { return show_question(shown); },
                               [](notice_kind notice, void*) { return show_notice(notice); }};
    while (option_selection(state)) question_loop(state, screens);
    return toolkit::suite_exit::ended;
}

}  // namespace explain
