// The teaching programs' question screen (the tutorial and the skill builders):
// one question with two tries. A right try turns the choice's label inverse and
// opens " BEST ANSWER " with its explanation in light green; a wrong one gets a
// red "*" and " INCORRECT CHOICE " in light red, and a wrong first try a second
// try in which the first choice cannot be taken again. After a wrong second try
// the best answer is shown. The explanation window grows upward from the row
// above the letter row.
//
// A question is taken in two steps, so that the program can keep the first try
// (the tutorial saves it in the record at once) before its explanation opens:
// take_first_try, then finish_question.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "shared/course.hpp"
#include "shared/screens/question_screen.hpp"
#include "shared/screens/topic_status.hpp"

namespace two_try {

// The parts of the question screen both teaching programs have: four boxes,
// their key legend and the passage legend beside it.
constexpr std::array<toolkit::mark_place, 4> box_places = {{{22, 2}, {22, 9}, {22, 16}, {22, 23}}};
constexpr std::string_view answer_box_row =
    " [ ]    [ ]    [ ]    [ ] :                                               \n";
static_assert(answer_box_row.size() == 74 + 1);

// A teaching program's question screen: its windows (the frame with its title,
// the question window and the status window), its help file, whether the
// header shows the student's name, and its passage files.
constexpr question_screen::description teaching_screen(std::span<const toolkit::window_spec> windows,
                                                       std::string_view help_file, bool shows_name,
                                                       std::span<const std::string_view> passage_files) {
    return {windows,
            help_file,
            {24, 0, "  <ESC> EXIT :  <F1> HELP :  <F8> STATUS ", toolkit::attribute::normal},
            {toolkit::window::frame, question_screen::box_row, 0, answer_box_row, toolkit::attribute::normal},
            {":  PASSAGE| Line", 24, 41},
            {" %2d ", shows_name, true},
            passage_files,
            question_screen::no_passage::keeps_shown,
            {box_places, &letters::letter_set_row::tutorial_letter_row, &letters::letter_set_row::choice_keys}};
}

// One teaching program: its question screen, its status window's layout, and
// whether "~1" in its texts is the degree sign.
struct program_description {
    question_screen::description screen;
    topic_status::layout status;
    bool tilde_escape;
};

// The explanation window's rectangle (frame included) for n lines: its bottom
// frame on row 21, just above the letter row, growing upward.
constexpr toolkit::rectangle explanation_place(int lines) { return {20 - lines, 3, 21, 77}; }

// What the screen keeps while a teaching program runs.
struct teaching_state {
    const program_description* program = nullptr;  // the running program, set once at start
    question_screen::screen_state screen;          // the passage shown and the help file
    course::item_file items;                        // the item file the questions come from
    topic_status::counters counts;                  // this run's counts by topic
    int status_area = 0;                            // the topic a one-row status window shows
    std::string explanation_title;                  // the open explanation's title; the window only views it
};

// Where a teaching program stands in its run of item files. An item file with
// fewer than ten questions ends where its question start table has its first
// 0, and the run goes on with the next file's first question.
struct walk {
    std::span<const std::string_view> item_files;  // the item files by number
    int last_file = 0;                              // the run's last file
    int file = 0;                                   // the file whose items are loaded
    int index = 0;                                  // the question's place in it (0..9)
    int line = 0;                                   // its header line
};
// Loads item file `file` of the walk.
void enter_file(teaching_state& state, walk& at, int file);
// The question at the walk's index of the loaded file or, past its last one,
// the first of the next file that has one; false past the last file.
bool settle(teaching_state& state, walk& at);

// The question being presented, from its header line, and the letter set its
// header names.
struct question {
    course::question_fields fields;
    int letter_set = 0;
};
question read_question(const course::item_file& items, int question_line);

// How a question ended.
enum class question_end { done, escape };
// The first try: a choice 1..4, or ESC.
struct first_try {
    question_end end;
    int choice;
};

// The screen at start: the windows, the key legend and the answer-box row.
void make_screen(teaching_state& state);
// The start-up steps, the screen and the help file.
void open_screen(teaching_state& state);

// Puts the question whose header is at question_line on the screen.
question show_question(teaching_state& state, int question_line, std::string_view student_name);
// Takes the first try; after ESC the answer rows are back as they were.
first_try take_first_try(teaching_state& state, const question& shown);
// Marks and explains the first try and, after a wrong one, takes the second;
// then the answer rows are back as they were.
question_end finish_question(teaching_state& state, const question& shown, int first_choice);
// A whole question, no try kept: show_question, take_first_try, finish_question.
question_end ask_question(teaching_state& state, int question_line);

// The status window with a message, until its closing key.
void show_status(const teaching_state& state, topic_status::message shown);

}  // namespace two_try
