// The run: who owns the terminal, how frames reach it, and how a program ends.
//
// The outermost program of a run owns the terminal: it switches it to raw mode
// (no echo, no signal characters) and the alternate screen, and restores it on
// every way out. Programs it starts, with wait or by replacement, find the same
// video memory and the last presented frame in an inherited shared mapping, so
// each starts on exactly the screen its parent left.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Sets up the run for this program; every program calls it first. Taking the
// terminal happens only when standard input and output are terminals. Registers
// the end-of-program path, so std::exit presents the last frame and, in the
// owner, restores the terminal.
void start();

// True when this process owns the terminal (it started the run, or replaced the
// program that did).
bool owns_terminal();

// Sends the cells and the cursor that changed since the last frame, in one write.
// Called by the keyboard, sleep and exit; a program need not call it itself.
void present();

// Marks the terminal's cursor and colour as unknown and the whole frame as not
// shown, so the next frame repaints fully (after a resize or a program hand-over).
void invalidate_terminal();

// Presents the frame, then sleeps until the time of day reaches the whole second
// `second`, acting on signals meanwhile. Keys typed stay queued for later reads.
void sleep_until_second(std::int64_t second);

// Registers what must be saved before the program ends on SIGHUP or SIGTERM
// (the record, as ESC would write it): save is called with context, the
// program's state. Called once; nullptr removes it.
void on_hangup(void (*save)(void*), void* context);

// Ends the program after a failure: the lines go to standard output where they
// stay readable after the program has ended (the owner writes them after
// restoring the terminal; a program inside a run writes them on the shared
// screen at the cursor, scrolling as a PC's console does). Then exits with status.
// A note, when given, follows the lines on standard error.
[[noreturn]] void fail_with_lines(std::string_view lines, int status, std::string_view note = {});

// Acts on signals that arrived since the last call: a resize repaints the next
// frame; SIGHUP, SIGTERM, SIGINT and SIGQUIT end the program through hang_up().
// Called by every wait that a signal cuts short.
void handle_pending_signals();

// Ends the program because its terminal went away or it was told to stop: runs
// the registered save, restores the terminal in the owner, and ends.
[[noreturn]] void hang_up();

// Sleeps, presenting the frame first.
void sleep_milliseconds(int milliseconds);

}  // namespace platform
