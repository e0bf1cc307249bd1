// The question screen shared by rtutor and rskill.
//
// Numbers from the item file are bounds-checked where they index: a choice
// outside 1..4 names no explanation block, lines are read inside the item
// buffer only, and a key outside 1..4 (no choice can equal it) has no best
// answer to show after the second try. Explanation blocks of 0 or more than 20
// lines end the program through the window toolkit's range checks.
#include "tutor/question.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/keyboard.hpp"
#include "shared/letters.hpp"
#include "shared/record.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"
#include "tutor/program.hpp"
#include "tutor/status.hpp"

namespace tutor {

course::item_buffer items;
help::help_buffer help_text;
passage::passage_view passage_text;
int passage_on_screen = 0;
int label_offset = 0;
int first_choice = -1;
int explanation_open = 0;
std::array<int, 5> box_columns{};

namespace {

namespace attribute = toolkit::attribute;
namespace field = course::field;
namespace scan = platform::scan;

constexpr int question_window = 1, explanation_window = 2;
constexpr int letter_row = 21, box_row = 22;
constexpr std::string_view key_legend = "  <ESC> EXIT :  <F1> HELP :  <F8> STATUS ";
constexpr std::string_view continue_row = " <SPACE BAR> CONTINUE :  <F5> EXPLANATION                                 \n";
constexpr std::string_view blank_row = "                                                               ";
static_assert(answer_box_row.size() == 74 + 1 && continue_row.size() == 41 + 33 + 1 && blank_row.size() == 63);

bool is_choice(int k) { return k >= 1 && k <= 4; }

// The question being presented, from its header line.
struct question {
    int line = 0;
    int text_lines = 0;
    std::array<int, 4> why{};          // explanation lines of choices 1..4
    std::array<int, 4> why_start{};    // their first lines
    std::array<int, 4> choice_row{};   // interior rows of window 1
    int number = 0, key = 0, passage = 0, letter_set = 0, topic = 0;
};

question read_question(int question_line) {
    const std::string_view header = course::item_line(items, question_line);
    question q;
    q.line = question_line;
    q.text_lines = course::header_field(header, field::text_lines);
    int start = question_line + q.text_lines + 1;
    for (std::size_t c = 0; c < 4; ++c) {
        q.why[c] = course::header_field(header, field::explanation_1 + 3 * static_cast<int>(c));
        q.why_start[c] = start;
        start += q.why[c];
        q.choice_row[c] = course::header_field(header, field::choice_row_1 + 3 * static_cast<int>(c));
    }
    q.number = course::header_field(header, field::question_number);
    q.key = course::header_field(header, field::key);
    q.passage = course::header_field(header, field::passage);
    q.letter_set = letters::letter_set(course::header_field(header, field::letter_set));
    q.topic = course::header_field(header, field::topic);
    return q;
}

// Lines first..first+count-1 of the item buffer into a window, inside the buffer only.
void put_lines(int w, int first, int count, int colour) {
    for (int line = std::max(first, 1); line < first + count && line <= course::item_max_line; ++line)
        toolkit::window_puts(w, course::item_line(items, line), colour);
}

void put_box_mark(int box, std::string_view mark, int colour) {
    toolkit::window_puts_at(0, box_row, box_columns[static_cast<std::size_t>(box)], mark, colour);
}

// An explanation window whose top frame is above this row reaches into the
// passage window (rows 2..9).
constexpr int passage_window_end = 10;

// The keys every loop of the screen takes: help, status, and the passage's.
// A scroll under an explanation that covers part of the passage window would
// move the window's own rows with the passage's, so the passage keys close such
// an explanation first (open says whether one is up; F5 brings it back).
void common_key(std::uint8_t scan_code, int* open = nullptr) {
    switch (scan_code) {
        case scan::f1: help::show_help_page(help_text, 1); return;
        case scan::f8: show_status(message_none); return;
        case scan::home: passage::show_full_passage(passage_text.text); return;
        case scan::up:
        case scan::down:
            if (open != nullptr && *open != 0 && toolkit::window_state(toolkit::numbered(explanation_window)).top < passage_window_end) {
                toolkit::hide_window(explanation_window, 1);
                *open = 0;
            }
            if (scan_code == scan::up) passage::scroll_passage_up(passage_text);
            else passage::scroll_passage_down(passage_text);
            return;
        default: return;
    }
}

void blank_answer_rows() {
    toolkit::window_puts_at(0, letter_row, 0, blank_row, attribute::normal);
    toolkit::window_puts_at(0, box_row, 0, blank_row, attribute::normal);
}

void restore_answer_rows(int letter_set) {
    blank_answer_rows();
    toolkit::window_puts_at(0, letter_row, 0, letters::set_row(letter_set).tutorial_letter_row, attribute::normal);
    toolkit::window_puts_at(0, box_row, 0, answer_box_row, attribute::normal);
}

// The window's title outlives the window, which holds only a view of it.
std::string explanation_title;

// Opens the explanation window over block c (0..3) in the given colour.
void show_explanation(const question& q, int c, int colour) {
    const int lines = q.why[static_cast<std::size_t>(c)];
    explanation_title = std::string(colour == attribute::light_red ? " INCORRECT CHOICE " : " BEST ANSWER ") +
                        std::string(letters::short_label(q.letter_set, c + 1));
    const rectangle place = explanation_rectangle(lines);
    toolkit::make_window(explanation_window, explanation_title, place.top, place.left, place.bottom, place.right, 1);
    toolkit::show_window(explanation_window, 2);
    toolkit::clear_window(explanation_window);
    toolkit::window_xy(explanation_window, 0, 0);
    put_lines(explanation_window, q.why_start[static_cast<std::size_t>(c)], lines, colour);
}

void mark_best(const question& q, int k) {
    toolkit::window_puts_at(question_window, q.choice_row[static_cast<std::size_t>(k - 1)], 0,
                            letters::short_label(q.letter_set, k), attribute::inverse);
}

void mark_wrong(const question& q, int k) {
    toolkit::window_puts_at(question_window, q.choice_row[static_cast<std::size_t>(k - 1)], 0, "*",
                            attribute::light_red);
}

// The choice index 0..3 of a try, or question_escape. On the second try the
// first choice's box holds a red "*" and no X.
int get_choice(const question& q) {
    const std::string_view keys = letters::set_row(q.letter_set).choice_keys;
    const int blocked = first_choice;
    if (blocked >= 0) put_box_mark(blocked, "*", attribute::light_red);
    int box = blocked == 0 ? 1 : 0;
    put_box_mark(box, "X", attribute::cyan);
    for (;;) {
        const toolkit::key_code key = toolkit::window_getche(0);
        if (box != blocked) put_box_mark(box, " ", attribute::normal);
        const std::uint8_t character = platform::key_char(key);
        if (character != 0) {
            const int position = toolkit::find_char(keys, toolkit::lower_case(character));
            if (position != 0) return position - 1;
            if (character == toolkit::key_character::enter) return box;
            if (character == toolkit::key_character::escape) return question_escape;
            if (character == toolkit::key_character::space) ++box;
        } else {
            const std::uint8_t scan_code = platform::key_scan(key);
            if (scan_code == scan::left) --box;
            else if (scan_code == scan::right) ++box;
            else common_key(scan_code);
        }
        if (box > 3) box = 0;
        if (box < 0) box = 3;
        if (box != blocked) put_box_mark(box, "X", attribute::cyan);
    }
}

// The keys while an explanation is up: Space goes on, ESC leaves, F5 closes
// and reopens the window (open says whether it is up).
int wait_on_explanation(const question& q, int c, int colour, int& open) {
    for (;;) {
        const toolkit::key_code key = toolkit::window_getche(0);
        const std::uint8_t character = platform::key_char(key);
        if (character == toolkit::key_character::escape) return question_escape;
        if (character == toolkit::key_character::space) {
            toolkit::hide_window(explanation_window, 1);
            return question_done;
        }
        if (character != 0) continue;
        const std::uint8_t scan_code = platform::key_scan(key);
        if (scan_code == scan::f5) {
            if (open != 0) toolkit::hide_window(explanation_window, 1);
            else show_explanation(q, c, colour);
            open = open != 0 ? 0 : 1;
        } else {
            common_key(scan_code, &open);
        }
    }
}

// After the first try's wrong answer: its explanation stays up until Space.
int wait_after_wrong(const question& q, int c) { return wait_on_explanation(q, c, attribute::light_red, explanation_open); }

// After a right answer or a wrong second try: the continue row, then the keys.
int wait_after_mark(const question& q, int c, int colour) {
    blank_answer_rows();
    toolkit::window_puts_at(0, box_row, 0, continue_row, attribute::normal);
    int open = 1;
    return wait_on_explanation(q, c, colour, open);
}

// Both tries; the result is question_done or question_escape.
int take_tries(const question& q) {
    first_choice = -1;
    for (int attempt = 1;; attempt = 2) {
        if (attempt == 2) toolkit::hide_window(explanation_window, 1);
        int c = get_choice(q);
        while (attempt == 2 && c == first_choice) c = get_choice(q);
        if (c == question_escape) return question_escape;
        const int k = c + 1;
        if (attempt == 1) {
            if (program->record_first_try != nullptr) program->record_first_try(q.number, k);
            first_choice = c;
        }
        if (k == q.key) {
            count_correct(q.topic, attempt);
            mark_best(q, k);
            show_explanation(q, c, attribute::light_green);
            return wait_after_mark(q, c, attribute::light_green);
        }
        mark_wrong(q, k);
        explanation_open = 1;
        show_explanation(q, c, attribute::light_red);
        if (attempt == 1) {
            blank_answer_rows();
            toolkit::window_puts_at(0, box_row, 0, continue_row, attribute::normal);
            if (wait_after_wrong(q, c) == question_escape) return question_escape;
            restore_answer_rows(q.letter_set);
            continue;
        }
        if (wait_after_mark(q, c, attribute::light_red) == question_escape) return question_escape;
        toolkit::hide_window(explanation_window, 1);
        if (!is_choice(q.key)) return question_done;
        mark_best(q, q.key);
        show_explanation(q, q.key - 1, attribute::light_green);
        return wait_after_mark(q, q.key - 1, attribute::light_green);
    }
}

}  // namespace

void open_screen() {
    toolkit::start_up();
    make_screen();
    program_files::read_help(help_text, program->help_file);
}

void make_screen() {
    toolkit::set_tilde_escape(program->tilde_escape);
    for (std::size_t box = 0; box < box_columns.size(); ++box) box_columns[box] = 7 * static_cast<int>(box) + 2;
    counters = topic_counters{};
    passage_on_screen = 0;
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    toolkit::make_window(0, program->title, 0, 0, 24, 78, 0);
    toolkit::make_window(question_window, "", 10, 2, 22, 76, 0);
    passage::make_passage_windows();
    toolkit::make_window(status_window, " SESSION STATUS ", program->status.top, 10, 24, 62, 1);
    toolkit::show_window(0, 1);
    toolkit::show_window(question_window, 1);
    toolkit::put_string_at(24, 0, key_legend, attribute::normal);
    passage::passage_legend(":  PASSAGE| Line", 24, 41);
    toolkit::show_window(7, 1);
    toolkit::window_puts_at(0, box_row, 0, answer_box_row, attribute::normal);
}

int ask_question(int question_line) {
    const question q = read_question(question_line);
    if (q.passage > 0 && q.passage != passage_on_screen) {
        program_files::read_passage(passage_text.text, course::file_name(program->passage_files, q.passage));
        passage::show_passage(passage_text);
        passage_on_screen = q.passage;
    }
    char number[16];
    std::snprintf(number, sizeof number, " %2d ", q.number);
    toolkit::window_puts_at(0, 9, 2, "QUESTION: ", attribute::normal);
    toolkit::window_puts_at(0, 9, 12, number, attribute::yellow);
    if (program->shows_name) {
        toolkit::window_puts_at(0, 0, 2, "STUDENT: ", attribute::normal);
        toolkit::window_puts_at(0, 0, 11, record::name_text(), attribute::cyan);
    }
    count_shown(q.topic);
    toolkit::window_puts_at(0, 0, 51, "TOPIC: ", attribute::normal);
    toolkit::window_puts_at(0, 0, 57, letters::topic_name(q.topic), attribute::cyan);
    toolkit::clear_window(question_window);
    toolkit::window_xy(question_window, 0, 0);
    put_lines(question_window, question_line + 1, q.text_lines, attribute::cyan);
    label_offset = q.letter_set == letters::set_f_to_j ? 4 : 0;
    toolkit::window_puts_at(0, letter_row, 0, letters::set_row(q.letter_set).tutorial_letter_row, attribute::normal);
    const int result = take_tries(q);
    restore_answer_rows(q.letter_set);
    return result;
}

}  // namespace tutor
