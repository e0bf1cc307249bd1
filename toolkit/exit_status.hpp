// The suite's exit statuses: how each program tells the one that started it
// how it ended. A program's driver returns one to main; only the failure path
// (fatal) ends a program from below.
#pragma once

namespace toolkit {

enum class suite_exit : int {
    ended = -99,            // the program ended by itself (ESC, the end of its work); 157 to the shell
    failed = 99,            // the failure path: its lines are on the screen
    left_at_credits = -88,  // ESC at rstart's credits; 168 to the shell
};

constexpr int exit_code(suite_exit status) { return static_cast<int>(status); }

}  // namespace toolkit
