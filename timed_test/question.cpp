// The question screen and the answer sheet. While the sheet waits for a key it
// keeps the clock going: it ticks, then sleeps until the next whole second or
// the next key, whichever comes first.
//
// Numbers from the item file are bounds-checked where they index: a question
// number outside 1..40 is shown but has no answer code to read or record, and a
// letter set other than 1 is the A-D set.
#include "timed_test/question.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "shared/letters.hpp"
#include "shared/record.hpp"
#include "timed_test/clock.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"

namespace timed_test {

std::array<int, box_count> box_columns{};
int loaded_passage = -1;

namespace {

namespace attribute = toolkit::attribute;
namespace scan = platform::scan;

constexpr int question_window = 1;
constexpr int letter_row_line = 21;  // window 0's interior row above the boxes
// A wake a little past the second, so the new second has surely begun.
constexpr int tick_margin_ms = 5;

// The question being answered, 1..40 in a sound file.
int question_number = 0;

// Where question `number`'s answer code is kept; nowhere for a number outside the test.
std::int16_t* answer_code(int number) {
    if (number < 1 || number > record::question_count) return nullptr;
    return &record::answer_codes[static_cast<std::size_t>(number - 1)];
}

// The box of the recorded answer: SKIP for none or a skip, or for a code that
// names no box.
int recorded_box(int number) {
    const int code = record::answer_of(number);
    return code >= 1 && code <= 4 ? code : 0;
}

void put_mark(int box, std::string_view text, int attribute, int box_row) {
    toolkit::window_xy(0, box_row, box_columns[static_cast<std::size_t>(box)]);
    toolkit::window_puts(0, text, attribute);
}

}  // namespace

int test_question(const course::item_buffer& items, int question_line, const help::help_buffer& help,
                  passage::passage_view& passage_text) {
    const std::string_view header = course::item_line(items, question_line);
    const int text_lines = course::header_field(header, course::field::text_lines);

    const int passage_number = course::header_field(header, course::field::passage);
    if (passage_number != loaded_passage) {
        program_files::read_passage(passage_text.text, course::file_name(course::test_passage_files, passage_number));
        passage::show_passage(passage_text);
        loaded_passage = passage_number;
    }

    question_number = course::header_field(header, course::field::question_number);
    char number_text[16];
    std::snprintf(number_text, sizeof number_text, "%2d", question_number);
    toolkit::window_xy(0, 9, 2);
    toolkit::window_puts(0, "QUESTION: ", attribute::normal);
    toolkit::window_xy(0, 9, 12);
    toolkit::window_puts(0, number_text, attribute::yellow);
    toolkit::window_xy(0, 0, 2);
    toolkit::window_puts(0, "STUDENT: ", attribute::normal);
    toolkit::window_xy(0, 0, 11);
    toolkit::window_puts(0, record::name_text(), attribute::cyan);

    toolkit::clear_window(question_window);
    toolkit::window_xy(question_window, 0, 0);
    // Lines past the buffer read as empty; the window clips what it cannot hold.
    const int last_line = std::min(question_line + text_lines, course::item_max_line);
    for (int line = question_line + 1; line <= last_line; ++line)
        toolkit::window_puts(question_window, course::item_line(items, line), attribute::cyan);

    const letters::letter_set_row& set =
        letters::set_row(letters::letter_set(course::header_field(header, course::field::letter_set)));
    toolkit::window_xy(0, letter_row_line, 0);
    toolkit::window_puts(0, set.test_letter_row, attribute::normal);

    int answer = take_answer(items, letter_row_line, question_line, help, 1, passage_text, passage_number,
                             set.test_keys);
    if (answer == 0) answer = record::answer_skipped;
    if (answer > 0) {
        if (std::int16_t* code = answer_code(question_number)) *code = static_cast<std::int16_t>(answer);
    }
    return answer;
}

int take_answer(const course::item_buffer&, int letter_row, int, const help::help_buffer& help,
                int letter_keys_on, passage::passage_view& passage_text, int,
                std::string_view letter_keys) {
    const int box_row = letter_row + 1;
    int current = recorded_box(question_number);
    put_mark(current, "X", attribute::cyan, box_row);
    for (;;) {
        if (!platform::key_waiting()) {
            if (clock_tick()) return leave_question;
            platform::wait_for_key(platform::milliseconds_to_next_second() + tick_margin_ms);
            continue;
        }
        const toolkit::key_code key = toolkit::window_getche(0);
        put_mark(current, " ", attribute::normal, box_row);
        const std::uint8_t character = platform::key_char(key);
        if (character != 0) {
            const int position =
                letter_keys_on == 1 ? toolkit::find_char(letter_keys, toolkit::lower_case(character)) : 0;
            if (position != 0) return position - 1;
            if (character == toolkit::key_character::enter) return current;
            if (character == toolkit::key_character::escape) return leave_question;
            if (character == toolkit::key_character::space) ++current;
        } else {
            switch (platform::key_scan(key)) {
                case scan::f1: help::show_help_page(help, 1); break;
                case scan::f3: return previous_question;
                case scan::f7: toggle_clock(); break;
                case scan::f8: show_time_status(); break;
                case scan::home: passage::show_full_passage(passage_text.text); break;
                case scan::up: passage::scroll_passage_up(passage_text); break;
                case scan::left: --current; break;
                case scan::right: ++current; break;
                case scan::down: passage::scroll_passage_down(passage_text); break;
                default: break;
            }
        }
        if (current >= box_count) current = 0;
        if (current < 0) current = box_count - 1;
        put_mark(current, "X", attribute::cyan, box_row);
    }
}

}  // namespace timed_test
