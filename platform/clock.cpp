// The time of day in whole seconds.
#include "platform/clock.hpp"

#include <ctime>

namespace platform {

std::int64_t time_of_day_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

}  // namespace platform
