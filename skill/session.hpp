// rskill, the skill builders: the exercise sets first..last of one topic area,
// each question with the tutorial's two tries, marks and explanations. It has
// no student record: it shows no name, records nothing and writes no file, and
// every start begins at the first question of the first set.
#pragma once

#include <span>
#include <string_view>

namespace skill {

constexpr int exit_status = -99;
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

[[noreturn]] void run(std::span<const char* const> args);

}  // namespace skill
