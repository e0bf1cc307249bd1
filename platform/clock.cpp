// The time of day in whole seconds. Both readings come from the one real-time
// clock, so a wait of milliseconds_to_next_second() ends in the next second of
// time_of_day_seconds() (the coarse clock behind time() can lag a tick behind).
// Time the run spent stopped is left out, so a timed test carries on after a
// stop where it was; while a stop is being ended the clock stands still.
#include "platform/clock.hpp"

#include <atomic>
#include <ctime>

#include "platform/run_state.hpp"

namespace platform {

namespace {

timespec now() {
    timespec reading{};
    clock_gettime(CLOCK_REALTIME, &reading);
    return reading;
}

}  // namespace

std::int64_t real_time_seconds() { return static_cast<std::int64_t>(now().tv_sec); }

std::int64_t time_of_day_seconds() {
    run_state& s = state();
    const std::int64_t since = std::atomic_ref<std::int64_t>(s.stopped_since).load();
    const std::int64_t stopped = std::atomic_ref<std::int64_t>(s.stopped_seconds).load();
    const std::int64_t real = real_time_seconds();
    return (since != 0 ? since : real) - stopped;
}

int milliseconds_to_next_second() {
    const long into_second_ms = now().tv_nsec / 1'000'000;
    return static_cast<int>(1000 - into_second_ms);
}

}  // namespace platform
