// rtutor, the tutorial: the forty questions of the practice test in order, two
// tries each, from the first question without a first try. Every first try is
// the student's answer and is saved in the record at once, with the status the
// tutorial would leave if it ended then, so no way of ending loses one.
#pragma once

#include <cstdint>

#include "shared/record.hpp"
#include "shared/screens/two_try_screen.hpp"
#include "toolkit/exit_status.hpp"

namespace tutor {

// What the tutorial keeps while it runs.
struct tutorial_state {
    record::student_record record;     // the student record, saved after every first try
    two_try::teaching_state teaching;  // the question screen's: passage, help, item file, counts
    int current_passage = 1;           // the passage whose item file is loaded (1..4)
    int question_index = 0;            // the question's place in that file (0..9)
    int question_line = 0;             // its header line
};

// The tutorial's mode status: in progress while question 40 has no code.
std::int16_t tutorial_status(const record::student_record& record);

// The question at question_line, both tries; the first is kept in the record
// and the record saved.
two_try::question_end ask_question(tutorial_state& state);

// The whole program; ends by itself (ESC, or after the last question).
toolkit::suite_exit run_tutorial();

}  // namespace tutor
