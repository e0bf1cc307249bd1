// Signals as the rest of the platform layer sees them: the handlers only set
// flags and write a byte to a pipe. Every wait also polls the pipe's reading
// end, so a signal that comes just before a wait begins still ends the wait.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <csignal>

namespace platform {

// The signals a program answers by saving its work and ending (a hang-up, a
// request to end, an interrupt, a quit): one that ends so has ended as it meant to.
constexpr std::array<int, 4> stop_signals = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};

constexpr bool is_stop_signal(int signal_number) {
    return std::find(stop_signals.begin(), stop_signals.end(), signal_number) != stop_signals.end();
}

// True once per resize since the last call; the terminal's size is read again.
bool take_resize();

// The first of the stop signals that arrived, or 0.
int pending_stop_signal();

// The reading end of the signal pipe (-1 before start()), to poll beside what a
// wait waits for; it is readable when a signal came since the last drain.
int signal_wakeup_descriptor();

// Empties the signal pipe; the flags keep what came.
void drain_signal_wakeup();

// Acts on a stop (SIGTSTP) or a continue (SIGCONT) that came to the owner of the
// terminal: it gives the terminal back and stops; continued, it takes the
// terminal again and has the run repaint whole. A program the owner waits for
// (child, when given) is stopped and continued with it.
void take_suspend(pid_t child = -1);

}  // namespace platform
