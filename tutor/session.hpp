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
    two_try::walk walk{course::test_item_files, 4};  // over the practice test's four item files
};

// The tutorial's mode status: in progress while question 40 has no code.
std::int16_t tutorial_status(const record::student_record& record);

// The question at question_line, both tries; the first is kept in the record
// and the record saved.
two_try::question_end ask_question(tutorial_state& state);

// The whole program; ends by itself (ESC, or after the last question).
toolkit::suite_exit run_tutorial();

}  // namespace tutor
