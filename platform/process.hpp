// Starting the suite's programs. Programs are found only in the directory of the
// running program's own executable (never the current directory, which holds the
// course data, and never PATH); a name's ".exe" suffix is dropped.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace platform {

// How a program started with wait ended.
struct child_end {
    bool started = false;  // false: it could not be started (errno tells why)
    int exit_status = 0;   // its exit status (0..255) when it exited
    int signal = 0;        // the signal that ended it; 0 when it exited
};

// Starts the program with exactly these arguments (argument 0 first) and waits
// for it. The frame is presented before and repainted fully after.
child_end run_and_wait(std::string_view program, std::span<const std::string_view> arguments);

// Starts the program with exactly these arguments (argument 0 first) and waits
// for it, as run_and_wait does. Returns its exit status (0..255), 128 + the
// signal that ended it, or -1 with errno set when it could not be started.
int spawn_wait(std::string_view program, std::span<const std::string_view> arguments);

// The path of a file of the suite beside the running program (a program or the
// print service's module), or empty (errno set) when the name is not a plain
// file name or the program's own place cannot be told.
std::string beside_program(std::string_view name);

// Replaces the running program by another with these arguments; returns -1 with
// errno set only when that failed.
int replace_program(std::string_view program, std::span<const std::string_view> arguments);

}  // namespace platform
