// The time of day in whole seconds, and where the next whole second begins.
#pragma once

#include <cstdint>

namespace platform {

// Seconds since the epoch, as the PC run-time library's time() gives them, less
// the time the run spent stopped (SIGTSTP until SIGCONT).
std::int64_t time_of_day_seconds();

// Seconds since the epoch, stops included.
std::int64_t real_time_seconds();

// Milliseconds until time_of_day_seconds() next changes (1..1000), so a program
// that shows a clock can sleep until exactly then instead of polling.
int milliseconds_to_next_second();

}  // namespace platform
