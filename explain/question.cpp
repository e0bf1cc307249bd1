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

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/keyboard.hpp"
#include "shared/letters.hpp"
#include "shared/record.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"

namespace explain {

namespace {

namespace attribute = toolkit::attribute;
namespace field = course::field;
namespace scan = platform::scan;

constexpr int question_window = 1, choice_window = 5, explanation_window = 2;
// The explanation window's bottom frame row; its interior ends on the row above.
constexpr int explanation_bottom = 19;
// An explanation whose top frame row is above this reaches into the passage
// window, so the passage keys close it before they scroll.
constexpr int passage_window_end = 10;
constexpr int skipped_slot = 2;

bool is_choice(int position) { return position >= 1 && position <= 4; }

// The lines of choice `position`'s explanation block: its first line and its length.
struct block {
    int start = 0, length = 0;
};
block choice_block(std::string_view header, int question_line, int position) {
    int start = question_line + course::header_field(header, field::text_lines) + 1;
    for (int choice = 1; choice < position; ++choice)
        start += course::header_field(header, field::explanation_1 + 3 * (choice - 1));
    return {start, course::header_field(header, field::explanation_1 + 3 * (position - 1))};
}

// Writes lines first..last of the item buffer into a window, inside the buffer only.
void put_lines(int w, int first, int last, int attribute) {
    for (int line = std::max(first, 1); line <= std::min(last, course::item_max_line); ++line)
        toolkit::window_puts(w, course::item_line(items, line), attribute);
}

// The question being shown.
struct shown_question {
    std::string_view header;
    int letter_set = letters::set_a_to_d;
    int key = 0;   // the best answer's position
    int code = 0;  // the recorded answer code
    explanation_layout layout;
};

// Fills the choice box and marks the best answer in the question text.
void show_choices(const shown_question& question) {
    toolkit::clear_window(choice_window);
    if (is_choice(question.key)) {
        const int row = course::header_field(question.header, field::choice_row_1 + 3 * (question.key - 1));
        toolkit::window_puts_at(question_window, row, 0, letters::short_label(question.letter_set, question.key), attribute::inverse);
    }
    const int mine = letters::label_index(question.letter_set, question.code);
    const int colour = question.code == question.key ? attribute::light_green : attribute::light_red;
    toolkit::window_puts_at(choice_window, 0, mine == 0 ? 3 : 5, letters::long_labels[static_cast<std::size_t>(mine)], colour);
    toolkit::window_puts_at(choice_window, 0, 12, "|", attribute::normal);
    toolkit::window_puts_at(choice_window, 0, 17, letters::long_label(question.letter_set, question.key), colour);
}

// Makes and fills the explanation window; gives back its top frame row.
int open_explanation(const shown_question& question) {
    const explanation_layout& layout = question.layout;
    const int top = explanation_bottom - 1 - layout.height;
    toolkit::make_window(explanation_window, " EXPLANATION ", top, 3, explanation_bottom, 77, 1);
    toolkit::show_window(explanation_window, 2);
    toolkit::clear_window(explanation_window);
    toolkit::window_xy(explanation_window, 0, 0);
    if (layout.my_choice_shown) {
        const std::string line =
            " MY CHOICE:   " + std::string(letters::long_label(question.letter_set, question.code)) + "\n";
        toolkit::window_puts(explanation_window, line, attribute::normal);
        put_lines(explanation_window, layout.my_start, layout.my_end, attribute::light_red);
    }
    const std::string line =
        " BEST ANSWER: " + std::string(letters::long_label(question.letter_set, question.key)) + "\n";
    toolkit::window_puts(explanation_window, line, attribute::normal);
    put_lines(explanation_window, layout.best_start, layout.best_end, attribute::light_green);
    return top;
}

}  // namespace

explanation_layout layout_explanation(std::string_view header, int question_line, int code) {
    explanation_layout layout;
    const int key = course::header_field(header, field::key);
    const block best = is_choice(key) ? choice_block(header, question_line, key) : block{};
    layout.best_start = best.start;
    layout.best_end = best.start + best.length - 1;
    layout.height = best.length + 1;
    if (code != key) {
        layout.my_choice_shown = true;
        const block mine = is_choice(code) ? choice_block(header, question_line, code) : block{skipped_slot, 1};
        layout.my_start = mine.start;
        layout.my_end = mine.start + mine.length - 1;
        // The " MY CHOICE:" line counts even when the choice's block is empty, so
        // the best answer's last line is never cut off.
        layout.height += mine.length + 1;
    }
    return layout;
}

question_result question_screen(int question_line) {
    shown_question question;
    question.header = course::item_line(items, question_line);
    const std::string_view header = question.header;

    const int passage_number = course::header_field(header, field::passage);
    if (passage_number > 0 && passage_number != loaded_passage) {
        program_files::read_passage(passage_text.text, course::file_name(course::test_passage_files, passage_number));
        passage::show_passage(passage_text);
        loaded_passage = passage_number;
        passage_shown();
    }
    const int number = course::header_field(header, field::question_number);
    question.letter_set = letters::letter_set(course::header_field(header, field::letter_set));
    question.key = course::header_field(header, field::key);
    const filter_result found = search_filter(number, question.key);
    if (found == filter_result::skipped) return question_result::skipped;
    if (found == filter_result::no_match) return question_result::no_match;

    char number_text[16];
    std::snprintf(number_text, sizeof number_text, " %2d ", number);
    toolkit::window_puts_at(0, 9, 2, "QUESTION: ", attribute::normal);
    toolkit::window_puts_at(0, 9, 12, number_text, attribute::yellow);
    toolkit::window_puts_at(0, 0, 2, "STUDENT: ", attribute::normal);
    toolkit::window_puts_at(0, 0, 11, record::name_text(), attribute::cyan);
    toolkit::window_puts_at(0, 0, 51, "TOPIC: ", attribute::normal);
    toolkit::window_puts_at(0, 0, 57, letters::topic_name(course::header_field(header, field::topic)), attribute::cyan);

    toolkit::clear_window(question_window);
    toolkit::window_xy(question_window, 0, 0);
    put_lines(question_window, question_line + 1, question_line + course::header_field(header, field::text_lines),
              attribute::cyan);

    question.code = record::answer_of(number);
    question.layout = layout_explanation(header, question_line, question.code);

    // The hardware cursor rests at row 24, column 77.
    toolkit::window_xy(0, 23, 76);
    bool explanation_shown = false;
    bool choices_shown = true;
    toolkit::show_window(choice_window, 4);
    show_choices(question);
    int explanation_top = explanation_bottom - 1;

    question_result result = question_result::back_to_options;
    for (bool asking = true; asking;) {
        const toolkit::key_code key = toolkit::window_getche(0);
        const std::uint8_t character = platform::key_char(key);
        if (character != 0) {
            if (character == toolkit::key_character::escape) {
                result = question_result::back_to_options;
                asking = false;
            } else if (character == toolkit::key_character::space) {
                result = question_result::next;
                asking = false;
            }
            continue;
        }
        switch (platform::key_scan(key)) {
            case scan::f1: help::show_help_page(help_text, 1); break;
            case scan::f3:
                result = question_result::previous;
                asking = false;
                break;
            case scan::f5:
                if (explanation_shown) toolkit::hide_window(explanation_window, 1);
                else explanation_top = open_explanation(question);
                explanation_shown = !explanation_shown;
                break;
            case scan::f6:
                if (choices_shown) {
                    toolkit::hide_window(choice_window, 0);
                } else {
                    toolkit::show_window(choice_window, 4);
                    show_choices(question);
                }
                choices_shown = !choices_shown;
                break;
            case scan::home: passage::show_full_passage(passage_text.text); break;
            case scan::up:
            case scan::down:
                if (explanation_shown && explanation_top < passage_window_end) {
                    toolkit::hide_window(explanation_window, 1);
                    explanation_shown = false;
                }
                if (platform::key_scan(key) == scan::up) passage::scroll_passage_up(passage_text);
                else passage::scroll_passage_down(passage_text);
                break;
            default: break;
        }
    }
    if (explanation_shown) toolkit::hide_window(explanation_window, 1);
    toolkit::hide_window(choice_window, 0);
    return result;
}

}  // namespace explain
