// The review's question screen: the question's passage in its window, the
// question number, the student's name and the topic, the question text with the
// best answer's letter in inverse video, and a box with the student's recorded
// choice beside the best answer, green when they agree and red when they do not.
// F5 opens the explanation of the student's choice (when it was not the best
// answer) above the explanation of the best answer.
#pragma once

#include <string_view>

#include "explain/session.hpp"

namespace explain {

// Where the explanations of a question are in the item buffer, and how many
// interior rows the explanation window needs for them.
struct explanation_layout {
    int best_start = 0, best_end = -1;  // the best answer's block (empty when end < start)
    bool my_choice_shown = false;       // the recorded choice is not the best answer
    int my_start = 0, my_end = -1;      // the student's block; slot 2 ("skipped") for no choice
    int height = 0;
};

// The layout for the question whose header is at question_line, with answer code
// `code` recorded for it.
explanation_layout layout_explanation(std::string_view header, int question_line, int code);

// Presents the current question, unless the search passes over it, and takes
// its keys.
question_result show_question(review_state& state);

}  // namespace explain
