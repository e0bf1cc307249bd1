// rexplain, the explanation review: the forty questions of the timed test again,
// each with the student's recorded choice beside the best answer. The student
// chooses which questions to see (all, the correct ones or the incorrect ones)
// and where to start (question 1, 11, 21 or 31); the review then steps forward
// and back over the chosen questions, searching past the ones that do not match,
// until ESC returns to the choice. ESC there ends the program. It writes no file.
#pragma once

#include <cstdint>

#include "shared/course.hpp"
#include "shared/screens/help_screen.hpp"
#include "shared/screens/passage_screen.hpp"

namespace explain {

// What rexplain ends with whenever it ends by itself.
constexpr int exit_status = -99;

enum class examine_mode { all, correct, incorrect };
// Where the review moves after a question the search passes over.
enum class search_direction { forward, backward, no_match_found };
// What the search makes of a question reached.
enum class filter_result { show, skipped, no_match };
// What a question gives back to the review.
enum class question_result {
    back_to_options,  // ESC
    next,             // Space
    previous,         // F3
    skipped,          // the question does not match the examine mode
    no_match,         // the search ended without a question to show
};

// The session status notices.
constexpr int notice_first_question = 2, notice_last_question = 3;

// The buffers, allocated once for the whole run.
extern course::item_buffer items;
extern help::help_buffer help_text;
extern passage::passage_view passage_text;

// The review's state: the examine mode; the passage whose item file is loaded
// (1..4) and the current question's position in it (0..9) and header line; how
// many questions reached since the last one shown had an answer equal to, or
// different from, their key; the search direction, which outlives the option
// selection; how often the option selection has been entered; and the passage
// file in the passage buffer (0 before the first).
extern examine_mode mode;
extern int current_passage;
extern int question_index;
extern int question_line;
extern int correct_run;
extern int incorrect_run;
extern search_direction direction;
extern int option_passes;
extern int loaded_passage;

// The windows, made once at start.
void make_windows();

// Reads the item file of passage 1..4 and puts "skipped" into its slot 2, the
// explanation shown for a question without a recorded choice.
void enter_passage(int passage);

// A new review from the option selection: the examine mode, the first question
// of the starting passage, the runs at 0.
void begin_review(examine_mode chosen_mode, int start_passage);

// Decides whether the question reached (its number and key, from its header) is
// shown, passed over, or ends the search; keeps the "S E A R C H I N G" overlay
// up while questions are passed over, and takes it down when one is shown.
filter_result search_filter(int question_number, int key);

// Tells the search that a passage was drawn into the passage window; drawn under
// the overlay, it is drawn again when the overlay comes down.
void passage_shown();

// A session status notice in window 3 until Space or ESC; gives back the
// character of the key that closed it.
std::uint8_t session_status(int notice);

// The screens the question loop drives: the question screen, and the notice at
// either end of the test.
struct loop_screens {
    question_result (*question)(int question_line);
    std::uint8_t (*notice)(int notice);
};

// Presents questions from the current one on, moving as each one's result says,
// until ESC at a question or a notice, or a search that found nothing.
void question_loop(const loop_screens& screens);

// The whole program: start-up, then option selection and review until ESC at
// the option selection ends it.
[[noreturn]] void run();

}  // namespace explain
