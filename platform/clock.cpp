// The time of day in whole seconds. Both readings come from the one real-time
// clock, so a wait of milliseconds_to_next_second() ends in the next second of
// time_of_day_seconds() (the coarse clock behind time() can lag a tick behind).
#include "platform/clock.hpp"

#include <ctime>

namespace platform {

namespace {

timespec now() {
    timespec reading{};
    clock_gettime(CLOCK_REALTIME, &reading);
    return reading;
}

}  // namespace

std::int64_t time_of_day_seconds() { return static_cast<std::int64_t>(now().tv_sec); }

int milliseconds_to_next_second() {
    const long into_second_ms = now().tv_nsec / 1'000'000;
    return static_cast<int>(1000 - into_second_ms);
}

}  // namespace platform
