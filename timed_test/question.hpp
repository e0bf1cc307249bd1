// The question screen of the timed test and its answer sheet: the passage in
// its window, the question number, the student's name, the question text, and a
// row of five boxes (SKIP and the four choices) with an X mark that the student
// moves and confirms. The answer is recorded at once in the record in memory.
#pragma once

#include <array>
#include <string_view>

#include "shared/course.hpp"
#include "shared/screens/help_screen.hpp"
#include "shared/screens/passage_screen.hpp"

namespace timed_test {

// What test_question and take_answer give besides an answer.
constexpr int previous_question = -97;  // F3
constexpr int leave_question = -99;     // ESC, or the time ran out

constexpr int box_count = 5;
// The interior columns of window 0 inside the five boxes, filled at start.
extern std::array<int, box_count> box_columns;
// The passage in the passage buffer, -1 before the first.
extern int loaded_passage;

// Puts the question whose header is at question_line on the screen and takes
// its answer: 1..4 or 9 when an answer code was recorded, previous_question or
// leave_question.
int test_question(const course::item_buffer& items, int question_line, const help::help_buffer& help,
                  passage::passage_view& passage_text);

// The answer sheet: the boxes are on the row below letter_row. Returns the box
// chosen (0 is SKIP), previous_question or leave_question. letter_keys_on turns
// the letter keys on; letter_keys are SKIP's key and the four choices' keys.
int take_answer(const course::item_buffer& items, int letter_row, int question_line,
                const help::help_buffer& help, int letter_keys_on, passage::passage_view& passage_text,
                int passage_number, std::string_view letter_keys);

}  // namespace timed_test
