// rexplain, the explanation review: the forty questions of the timed test again,
// each with the student's recorded choice beside the best answer. The student
// chooses which questions to see (all, the correct ones or the incorrect ones)
// and where to start (question 1, 11, 21 or 31); the review then steps forward
// and back over the chosen questions, searching past the ones that do not match,
// until ESC returns to the choice. ESC there ends the program. It writes no file.
#pragma once

#include "shared/course.hpp"
#include "shared/record.hpp"
#include "shared/screens/question_screen.hpp"
#include "toolkit/exit_status.hpp"

namespace explain {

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
// The session status notices at either end of the test, and how one closed.
enum class notice_kind { first_question, last_question };
enum class notice_end { go_on, leave };  // Space, ESC

// What the review keeps while it runs.
struct review_state {
    record::student_record record;         // read at start; the review writes no file
    course::item_file items;               // the loaded passage's item file, "skipped" in slot 2
    question_screen::screen_state screen;  // the passage shown and the help file
    examine_mode mode = examine_mode::all;
    int current_passage = 1;               // the passage whose item file is loaded (1..4)
    int question_index = 0;                // the current question's place in it (0..9)
    int question_line = 0;                 // its header line
    // How many questions reached since the last one shown had an answer equal
    // to, or different from, their key.
    int correct_run = 0, incorrect_run = 0;
    // The search direction, which outlives the option selection.
    search_direction direction = search_direction::forward;
    int option_passes = 0;                 // how often the option selection has been entered
    // A passage was drawn while the search's cover was up, so the screen the
    // cover gives back shows another passage, or the same one at another place.
    bool passage_under_overlay = false;
};

// Reads the item file of passage 1..4 and puts "skipped" into its slot 2, the
// explanation shown for a question without a recorded choice.
void enter_passage(review_state& state, int passage);

// A new review from the option selection: the examine mode, the first question
// of the starting passage, the runs at 0.
void begin_review(review_state& state, examine_mode chosen_mode, int start_passage);

// Decides whether the question reached (its number and key, from its header) is
// shown, passed over, or ends the search; keeps the "S E A R C H I N G" overlay
// up while questions are passed over, and takes it down when one is shown.
filter_result search_filter(review_state& state, int question_number, int key);

// Tells the search that a passage was drawn into the passage window; drawn under
// the overlay, it is drawn again when the overlay comes down.
void passage_shown(review_state& state);

// A session status notice until Space or ESC.
notice_end show_notice(notice_kind shown);

// The screens the question loop drives: the question screen, and the notice at
// either end of the test; each is given the context along (the review's own
// screens need none, a scripted stand-in keeps its script there).
struct loop_screens {
    question_result (*question)(review_state& state, void* context);
    notice_end (*notice)(notice_kind shown, void* context);
    void* context = nullptr;
};

// Presents questions from the current one on, moving as each one's result says,
// until ESC at a question or a notice, or a search that found nothing.
void question_loop(review_state& state, const loop_screens& screens);

// The whole program: start-up, then option selection and review until ESC at
// the option selection ends it.
toolkit::suite_exit run();

}  // namespace explain
