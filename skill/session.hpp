// rskill, the skill builders: the exercise sets first..last of one topic area,
// each question with the tutorial's two tries, marks and explanations. It has
// no student record: it shows no name, records nothing and writes no file, and
// every start begins at the first question of the first set.
#pragma once

#include <span>
#include <string_view>

#include "shared/screens/two_try_screen.hpp"
#include "toolkit/exit_status.hpp"

namespace skill {

constexpr int first_set_number = 1, last_set_number = 8;

// The command line: area 1..4, first set, last set (1..8, first <= last).
struct arguments {
    int area = 0, first = 0, last = 0;
};
// The arguments after the program name, or the message that says what is wrong.
struct parsed_arguments {
    bool ok = false;
    arguments values;
    std::string_view problem;
};
parsed_arguments parse_arguments(std::span<const char* const> args);

// What the skill builders keep while they run.
struct skill_state {
    two_try::teaching_state teaching;  // the question screen's: passage, help, item file, counts
    two_try::walk walk{course::skill_item_files};  // over the sets FIRST..LAST
};

// The whole program. A command line that is not three numbers in range is
// refused with one line on standard error before the screen is touched: failed.
toolkit::suite_exit run(std::span<const char* const> args);

}  // namespace skill
