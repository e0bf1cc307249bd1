// The question screen of the timed test and its answer sheet: the passage in
// its window, the question number, the student's name, the question text, and a
// row of five boxes (SKIP and the four choices) with an X mark that the student
// moves and confirms. The answer is recorded at once in the record in memory.
#pragma once

#include "timed_test/state.hpp"

namespace timed_test {

// How a question ended.
enum class answer_end {
    answered,  // an answer code was recorded: 1..4, or 9 for SKIP
    previous,  // F3
    leave,     // ESC, or the time ran out
};

// Puts the question at the walk's place on the screen and takes its answer.
answer_end test_question(test_state& state);

}  // namespace timed_test
