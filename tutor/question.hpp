// The teaching programs' question screen: one question with two tries. A right
// try turns the choice's label inverse and opens " BEST ANSWER " with its
// explanation in light green; a wrong one gets a red "*" and " INCORRECT
// CHOICE " in light red, and a wrong first try a second try in which the first
// choice cannot be taken again. After a wrong second try the best answer is
// shown. The explanation window grows upward from the row above the letter row.
#pragma once

#include <array>
#include <string_view>

#include "shared/course.hpp"
#include "shared/screens/help_screen.hpp"
#include "shared/screens/passage_screen.hpp"

namespace tutor {

// What a question gives back.
constexpr int question_done = 32, question_escape = -99;

// The buffers, allocated once for the whole run.
extern course::item_buffer items;
extern help::help_buffer help_text;
extern passage::passage_view passage_text;

// State that lives across questions: the passage last loaded (0 at start),
// the label offset of the current letter set (0 or 4), the first try's choice
// index (-1 before it), and whether the first try's explanation is open.
extern int passage_on_screen;
extern int label_offset;
extern int first_choice;
extern int explanation_open;

// Interior columns of window 0 where box 0..4's mark goes.
extern std::array<int, 5> box_columns;

constexpr std::string_view answer_box_row =
    " [ ]    [ ]    [ ]    [ ] :                                               \n";

// The explanation window's rectangle (frame included) for n lines: its bottom
// frame on row 21, just above the letter row, growing upward.
struct rectangle {
    int top, left, bottom, right;
};
constexpr rectangle explanation_rectangle(int lines) { return {20 - lines, 3, 21, 77}; }

// The start-up steps, the screen (make_screen) and the help file. The program
// description must be set.
void open_screen();
// The screen at start: the windows, the key legend and the answer-box row.
void make_screen();

// Presents the question whose header is at question_line and takes both tries.
int ask_question(int question_line);

}  // namespace tutor
