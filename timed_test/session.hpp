// rtest, the timed test: forty questions on four passages under a clock that
// carries over from one run to the next. The driver opens at the first question
// never reached, walks forward as answers are given and back with F3, and after
// the last question offers a review from question 1.
#pragma once

#include <cstdint>

namespace timed_test {

// Where the walk stands: the item file in the item buffer (1..4), the
// question's place in it (0..9) and its header line.
extern std::int16_t current_file;
extern std::int16_t current_position;
extern std::int16_t question_line;

// The whole program: start-up, the introduction, the questions. Returns the
// exit status (exit_status) when the test ends by itself.
int run();

}  // namespace timed_test
