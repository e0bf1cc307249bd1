// The two-try question screen.
//
// Numbers from the item file are bounds-checked where they index: a choice
// outside 1..4 names no explanation block, lines are read inside the item
// buffer only, and a key outside 1..4 (no choice can equal it) has no best
// answer to show after the second try. Explanation blocks of 0 or more than 20
// lines end the program through the window toolkit's range checks.
#include "shared/screens/two_try_screen.hpp"

#include <optional>

#include "platform/keyboard.hpp"
#include "shared/letters.hpp"
#include "shared/screens/program_files.hpp"
#include "toolkit/marks.hpp"
#include "toolkit/toolkit.hpp"

namespace two_try {

namespace {

using toolkit::window;
namespace attribute = toolkit::attribute;
namespace field = course::field;
namespace scan = platform::scan;

constexpr std::string_view continue_row =
    " <SPACE BAR> CONTINUE :  <F5> EXPLANATION                                 \n";
constexpr std::string_view blank_row = "                                                               ";
static_assert(continue_row.size() == 41 + 33 + 1 && blank_row.size() == 63);

bool is_choice(int k) { return k >= 1 && k <= 4; }

const question_screen::description& screen_of(const teaching_state& state) { return state.program->screen; }

// F1, F8 and the passage keys, with the status window for F8.
void common_key(teaching_state& state, std::uint8_t scan_code, bool& explanation_open) {
    if (question_screen::take_screen_key(state.screen, scan_code, explanation_open) ==
        question_screen::screen_key::status)
        show_status(state, topic_status::message::none);
}

void blank_answer_rows() {
    toolkit::window_puts_at(window::frame, question_screen::letter_row, 0, blank_row, attribute::normal);
    toolkit::window_puts_at(window::frame, question_screen::box_row, 0, blank_row, attribute::normal);
}

void restore_answer_rows(const teaching_state& state, const question& shown) {
    blank_answer_rows();
    question_screen::draw_letter_row(screen_of(state), shown.letter_set);
    toolkit::draw_texts(std::span(&screen_of(state).answer_row, 1));
}

// The rows under an explanation: the continue keys where the boxes were.
void show_continue_row() {
    blank_answer_rows();
    toolkit::window_puts_at(window::frame, question_screen::box_row, 0, continue_row, attribute::normal);
}

// Opens the explanation window over block c (0..3) in the given colour.
void show_explanation(teaching_state& state, const question& shown, int c, int colour) {
    const auto choice = static_cast<std::size_t>(c);
    const int lines = shown.fields.why[choice];
    state.explanation_title = std::string(colour == attribute::light_red ? " INCORRECT CHOICE " : " BEST ANSWER ") +
                              std::string(letters::short_label(shown.letter_set, c + 1));
    question_screen::open_explanation(state.explanation_title, explanation_place(lines));
    question_screen::put_item_lines(window::explanation, state.items, shown.fields.why_start[choice],
                                    shown.fields.why_start[choice] + lines - 1, colour);
}

void mark_best(const question& shown, int k) {
    toolkit::window_puts_at(window::question, shown.fields.choice_row[static_cast<std::size_t>(k - 1)], 0,
                            letters::short_label(shown.letter_set, k), attribute::inverse);
}

void mark_wrong(const question& shown, int k) {
    toolkit::window_puts_at(window::question, shown.fields.choice_row[static_cast<std::size_t>(k - 1)], 0, "*",
                            attribute::light_red);
}

// The choice index 0..3 of a try, or nullopt for ESC. On the second try the
// first choice's box (blocked) holds a red "*" and no X; it can still be
// chosen, and the caller asks again.
std::optional<int> get_choice(teaching_state& state, const question& shown, int blocked) {
    const toolkit::mark_boxes boxes = question_screen::mark_boxes(screen_of(state), shown.letter_set, blocked);
    if (blocked >= 0) toolkit::put_mark(boxes, blocked, "*", attribute::light_red);
    int box = blocked == 0 ? 1 : 0;
    bool no_explanation = false;
    for (;;) {
        const toolkit::mark_result mark = toolkit::move_mark(boxes, box);
        box = mark.box;
        if (mark.end == toolkit::mark_end::chosen) return box;
        if (mark.end == toolkit::mark_end::escape) return std::nullopt;
        if (platform::key_char(mark.key) == 0) common_key(state, platform::key_scan(mark.key), no_explanation);
    }
}

// The keys while an explanation is up: Space goes on, ESC leaves, F5 closes
// and reopens the window (open says whether it is up).
question_end wait_on_explanation(teaching_state& state, const question& shown, int c, int colour, bool& open) {
    for (;;) {
        const toolkit::key_code key = toolkit::window_getche(window::frame);
        const std::uint8_t character = platform::key_char(key);
        if (character == toolkit::key_character::escape) return question_end::escape;
        if (character == toolkit::key_character::space) {
            question_screen::close_explanation();
            return question_end::done;
        }
        if (character != 0) continue;
        const std::uint8_t scan_code = platform::key_scan(key);
        if (scan_code == scan::f5) {
            if (open) question_screen::close_explanation();
            else show_explanation(state, shown, c, colour);
            open = !open;
        } else {
            common_key(state, scan_code, open);
        }
    }
}

// After a right answer or a wrong second try: the continue row, then the keys.
question_end wait_after_mark(teaching_state& state, const question& shown, int c, int colour) {
    show_continue_row();
    bool open = true;
    return wait_on_explanation(state, shown, c, colour, open);
}

// A right try: counted, marked and explained.
question_end explain_right(teaching_state& state, const question& shown, int c, int attempt) {
    topic_status::count_correct(state.counts, shown.fields.topic, attempt);
    mark_best(shown, c + 1);
    show_explanation(state, shown, c, attribute::light_green);
    return wait_after_mark(state, shown, c, attribute::light_green);
}

// Everything after the first try (choice index first).
question_end after_first_try(teaching_state& state, const question& shown, int first) {
    if (first + 1 == shown.fields.key) return explain_right(state, shown, first, 1);
    mark_wrong(shown, first + 1);
    show_explanation(state, shown, first, attribute::light_red);
    show_continue_row();
    bool open = true;
    if (wait_on_explanation(state, shown, first, attribute::light_red, open) == question_end::escape)
        return question_end::escape;
    restore_answer_rows(state, shown);

    question_screen::close_explanation();
    std::optional<int> second;
    do second = get_choice(state, shown, first);
    while (second && *second == first);
    if (!second) return question_end::escape;
    if (*second + 1 == shown.fields.key) return explain_right(state, shown, *second, 2);
    mark_wrong(shown, *second + 1);
    show_explanation(state, shown, *second, attribute::light_red);
    if (wait_after_mark(state, shown, *second, attribute::light_red) == question_end::escape)
        return question_end::escape;
    question_screen::close_explanation();
    if (!is_choice(shown.fields.key)) return question_end::done;
    mark_best(shown, shown.fields.key);
    show_explanation(state, shown, shown.fields.key - 1, attribute::light_green);
    return wait_after_mark(state, shown, shown.fields.key - 1, attribute::light_green);
}

}  // namespace

question read_question(const course::item_file& items, int question_line) {
    const course::question_fields fields = course::read_question_fields(course::item_line(items, question_line), question_line);
    return {fields, letters::letter_set(fields.letter_set)};
}

void enter_file(teaching_state& state, walk& at, int file) {
    at.file = file;
    program_files::read_items(state.items, course::file_name(at.item_files, file));
}

bool settle(teaching_state& state, walk& at) {
    for (;;) {
        at.line = course::question_start_at(state.items, at.index);
        if (at.line != 0) return true;
        if (at.file >= at.last_file) return false;
        enter_file(state, at, at.file + 1);
        at.index = 0;
    }
}

void make_screen(teaching_state& state) {
    toolkit::set_tilde_escape(state.program->tilde_escape);
    question_screen::open_screen(screen_of(state));
    question_screen::draw_frame(screen_of(state));
}

void open_screen(teaching_state& state) {
    toolkit::start_up();
    make_screen(state);
    program_files::read_help(state.screen.help, screen_of(state).help_file);
}

question show_question(teaching_state& state, int question_line, std::string_view student_name) {
    const question shown = read_question(state.items, question_line);
    question_screen::show_passage(state.screen, screen_of(state), shown.fields.passage);
    question_screen::draw_header(screen_of(state), student_name, course::item_line(state.items, question_line));
    topic_status::count_shown(state.counts, shown.fields.topic);
    question_screen::draw_question_text(state.items, question_line);
    question_screen::draw_letter_row(screen_of(state), shown.letter_set);
    return shown;
}

first_try take_first_try(teaching_state& state, const question& shown) {
    const std::optional<int> choice = get_choice(state, shown, -1);
    if (!choice) {
        restore_answer_rows(state, shown);
        return {question_end::escape, 0};
    }
    return {question_end::done, *choice + 1};
}

question_end finish_question(teaching_state& state, const question& shown, int first_choice) {
    const question_end end = after_first_try(state, shown, first_choice - 1);
    restore_answer_rows(state, shown);
    return end;
}

question_end ask_question(teaching_state& state, int question_line) {
    const question shown = show_question(state, question_line, {});
    const first_try first = take_first_try(state, shown);
    if (first.end == question_end::escape) return question_end::escape;
    return finish_question(state, shown, first.choice);
}

void show_status(const teaching_state& state, topic_status::message shown) {
    topic_status::show_status(state.program->status, state.counts, state.status_area, shown);
}

}  // namespace two_try
