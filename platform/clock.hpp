// The time of day in whole seconds.
#pragma once

#include <cstdint>

namespace platform {

// Seconds since the epoch, as the PC run-time library's time() gives them.
std::int64_t time_of_day_seconds();

}  // namespace platform
