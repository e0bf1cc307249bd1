// Signals as the rest of the platform layer sees them: the handlers only set
// flags, and the code that was waiting looks at them when the wait is cut short.
#pragma once

namespace platform {

// True once per resize since the last call; the terminal's size is read again.
bool take_resize();

// The first of SIGHUP, SIGTERM, SIGINT and SIGQUIT that arrived, or 0.
int pending_stop_signal();

}  // namespace platform
