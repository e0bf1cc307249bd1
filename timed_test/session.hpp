// rtest, the timed test: forty questions on four passages under a clock that
// carries over from one run to the next. The driver opens at the first question
// never reached, walks forward as answers are given and back with F3, and after
// the last question offers a review from question 1.
#pragma once

#include "toolkit/exit_status.hpp"

namespace timed_test {

// The whole program: start-up, the introduction, the questions. It ends by
// itself: ESC, the time out, ESC after the last question, or a test found
// complete at start.
toolkit::suite_exit run();

}  // namespace timed_test
