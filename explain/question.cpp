// The review's question screen. The explanation blocks of choices 1..4 follow
// the question text in the item buffer, one after the other; a question without
// a recorded choice (unanswered or skipped) is explained by the one line in slot
// 2, "skipped". The explanation window is made anew each time it opens, exactly
// as tall as its lines, with its bottom frame on row 19 above the choice box, so
// it grows upward over the question and, when tall, over the passage window.
//
// Numbers from the item file are bounds-checked where they index: a question
// number outside 1..40 has no answer code and shows as skipped, a key or a code
// outside 1..4 names no choice, and the question's lines are read inside the
// buffer only.
#include "explain/question.hpp"

#include <cstdio>
#include <string>

#include "explain/screen.hpp"
#include "platform/keyboard.hpp"
#include "shared/letters.hpp"
#include "toolkit/toolkit.hpp"

namespace explain {

namespace {

using toolkit::window;
namespace attribute = toolkit::attribute;
namespace field = course::field;
namespace scan = platform::scan;

constexpr int skipped_slot = 2;

bool is_choice(int position) { return position >= 1 && position <= 4; }

// The lines of choice `position`'s explanation block: its first line and its length.
struct block {
    int start = 0, length = 0;
};
block choice_block(const course::question_fields& fields, int position) {
    const auto choice = static_cast<std::size_t>(position - 1);
    return {fields.why_start[choice], fields.why[choice]};
}

// The question being shown.
struct shown_question {
    std::string_view header;
    course::question_fields fields;  // its header's fields
    int letter_set = letters::set_a_to_d;
    int key = 0;   // the best answer's position
    int code = 0;  // the recorded answer code
    explanation_layout layout;
};

// Fills the choice box and marks the best answer in the question text.
void show_choices(const shown_question& question) {
    toolkit::clear_window(window::choice_box);
    if (is_choice(question.key)) {
        const int row = question.fields.choice_row[static_cast<std::size_t>(question.key - 1)];
        toolkit::window_puts_at(window::question, row, 0, letters::short_label(question.letter_set, question.key),
                                attribute::inverse);
    }
    const int mine = letters::label_index(question.letter_set, question.code);
    const int colour = question.code == question.key ? attribute::light_green : attribute::light_red;
    toolkit::window_puts_at(window::choice_box, 0, mine == 0 ? 3 : 5, letters::long_labels[static_cast<std::size_t>(mine)],
                            colour);
    toolkit::window_puts_at(window::choice_box, 0, 12, "|", attribute::normal);
    toolkit::window_puts_at(window::choice_box, 0, 17, letters::long_label(question.letter_set, question.key), colour);
}

// Makes and fills the explanation window.
void open_explanation(const review_state& state, const shown_question& question) {
    const explanation_layout& layout = question.layout;
    const int top = explanation_bottom - 1 - layout.height;
    question_screen::open_explanation(" EXPLANATION ", {top, 3, explanation_bottom, 77});
    if (layout.my_choice_shown) {
        const std::string line =
            " MY CHOICE:   " + std::string(letters::long_label(question.letter_set, question.code)) + "\n";
        toolkit::window_puts(window::explanation, line, attribute::normal);
        question_screen::put_item_lines(window::explanation, state.items, layout.my_start, layout.my_end,
                                        attribute::light_red);
    }
    const std::string line =
        " BEST ANSWER: " + std::string(letters::long_label(question.letter_set, question.key)) + "\n";
    toolkit::window_puts(window::explanation, line, attribute::normal);
    question_screen::put_item_lines(window::explanation, state.items, layout.best_start, layout.best_end,
                                    attribute::light_green);
}

// The keys of a question shown, until one leaves it.
question_result take_keys(review_state& state, const shown_question& question) {
    bool explanation_shown = false;
    bool choices_shown = true;
    for (;;) {
        const toolkit::key_code key = toolkit::window_getche(window::frame);
        const std::uint8_t character = platform::key_char(key);
        if (character == toolkit::key_character::escape) return question_result::back_to_options;
        if (character == toolkit::key_character::space) return question_result::next;
        if (character != 0) continue;
        switch (const std::uint8_t scan_code = platform::key_scan(key)) {
            case scan::f3: return question_result::previous;
            case scan::f5:
                if (explanation_shown) question_screen::close_explanation();
                else open_explanation(state, question);
                explanation_shown = !explanation_shown;
                break;
            case scan::f6:
                if (choices_shown) {
                    toolkit::hide_window(window::choice_box, toolkit::on_hide::keep);
                } else {
                    toolkit::show_window(window::choice_box, toolkit::frame_style::double_sides);
                    show_choices(question);
                }
                choices_shown = !choices_shown;
                break;
            default:
                // F1, Home and the passage keys; the review has no status window for F8.
                question_screen::take_screen_key(state.screen, scan_code, explanation_shown);
                break;
        }
    }
}

}  // namespace

explanation_layout layout_explanation(std::string_view header, int question_line, int code) {
    explanation_layout layout;
    const course::question_fields fields = course::read_question_fields(header, question_line);
    const int key = fields.key;
    const block best = is_choice(key) ? choice_block(fields, key) : block{};
    layout.best_start = best.start;
    layout.best_end = best.start + best.length - 1;
    layout.height = best.length + 1;
    if (code != key) {
        layout.my_choice_shown = true;
        const block mine = is_choice(code) ? choice_block(fields, code) : block{skipped_slot, 1};
        layout.my_start = mine.start;
        layout.my_end = mine.start + mine.length - 1;
        // The " MY CHOICE:" line counts even when the choice's block is empty, so
        // the best answer's last line is never cut off.
        layout.height += mine.length + 1;
    }
    return layout;
}

question_result show_question(review_state& state) {
    shown_question question;
    question.header = course::item_line(state.items, state.question_line);
    const std::string_view header = question.header;
    question.fields = course::read_question_fields(header, state.question_line);
    const course::question_fields& fields = question.fields;

    if (question_screen::show_passage(state.screen, review_screen, fields.passage)) passage_shown(state);
    const int number = fields.number;
    question.letter_set = letters::letter_set(fields.letter_set);
    question.key = fields.key;
    const filter_result found = search_filter(state, number, question.key);
    if (found == filter_result::skipped) return question_result::skipped;
    if (found == filter_result::no_match) return question_result::no_match;

    question_screen::draw_header(review_screen, state.record.name, header);
    question_screen::draw_question_text(state.items, state.question_line);

    question.code = record::answer_of(state.record, number);
    question.layout = layout_explanation(header, state.question_line, question.code);

    // The hardware cursor rests at row 24, column 77.
    toolkit::window_xy(window::frame, 23, 76);
    toolkit::show_window(window::choice_box, toolkit::frame_style::double_sides);
    show_choices(question);

    const question_result result = take_keys(state, question);
    if (toolkit::window_shown(window::explanation)) question_screen::close_explanation();
    toolkit::hide_window(window::choice_box, toolkit::on_hide::keep);
    return result;
}

}  // namespace explain
