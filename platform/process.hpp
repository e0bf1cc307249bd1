// Starting the suite's programs. Programs are found only in the directory of the
// running program's own executable (never the current directory, which holds the
// course data, and never PATH); a name's ".exe" suffix is dropped.
#pragma once

#include <span>
#include <string_view>

namespace platform {

// Starts the program with exactly these arguments (argument 0 first) and waits
// for it. Returns its exit status (0..255), or -1 with errno set when it could
// not be started. The frame is presented before and repainted fully after.
int spawn_wait(std::string_view program, std::span<const std::string_view> arguments);

// Replaces the running program by another with these arguments; returns -1 with
// errno set only when that failed.
int replace_program(std::string_view program, std::span<const std::string_view> arguments);

}  // namespace platform
