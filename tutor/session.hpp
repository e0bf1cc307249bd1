// rtutor, the tutorial: the forty questions of the practice test in order, two
// tries each, from the first question without a first try. Every first try is
// the student's answer and is saved in the record at once, with the status the
// tutorial would leave if it ended then, so no way of ending loses one.
#pragma once

#include <cstdint>

namespace tutor {

// What rtutor ends with whenever it ends by itself.
constexpr int exit_status = -99;

// Position in the course: the passage whose item file is loaded (1..4), the
// question's place in it (0..9) and its header line.
extern int current_passage;
extern int question_index;
extern int question_line;

// The tutorial's mode status: in progress while question 40 has no code.
std::int16_t tutorial_status();

[[noreturn]] void run_tutorial();

}  // namespace tutor
