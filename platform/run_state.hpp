// The state of a run that outlives each program: video memory, the frame the
// terminal shows, the cursor, the mode, and keyboard bytes not yet taken.
//
// The outermost program creates it in an anonymous shared memory file and names
// the file descriptor in the environment; every program it starts, with wait or by
// replacement, maps the same file. A program started alone creates its own.
// Only plain bytes and integers live here: programs of different builds may meet,
// so the magic and the size are checked before a mapping is trusted.
#pragma once

#include <array>
#include <cstdint>

#include "platform/video.hpp"

namespace platform {

constexpr std::uint32_t run_state_magic = 0x56454C31;  // "VEL1"
constexpr char run_state_variable[] = "VEL_RUN_FD";

// Keyboard bytes read from the terminal but not yet decoded into keys.
constexpr int input_capacity = 512;
// Room for the terminal settings the owner restores at the end (a struct termios).
constexpr int saved_settings_capacity = 128;

struct run_state {
    std::uint32_t magic;
    std::uint32_t size;          // sizeof(run_state) of the program that made it
    std::int32_t owner_pid;      // the process that owns the terminal
    std::int32_t video_mode;     // the mode last set (0 until a program sets one)
    std::array<std::uint8_t, video_bytes> cells;      // video memory
    std::array<std::uint8_t, video_bytes> presented;  // what the terminal shows
    std::int32_t presented_valid;  // 0: the next frame repaints everything
    std::int32_t cursor_row, cursor_column;            // hardware cursor
    std::int32_t cursor_start, cursor_end;             // cursor shape (scan lines)
    // Where the terminal's cursor stands (-1: unknown) and whether it shows.
    std::int32_t presented_cursor_row, presented_cursor_column, presented_cursor_visible;
    std::int32_t input_length;                         // bytes in input
    std::int64_t input_first_ms;                       // when input[0] arrived (monotonic ms)
    std::array<std::uint8_t, input_capacity> input;
    // The terminal side of the run, kept by the owner and read by every program.
    std::int32_t terminal_taken;       // raw mode and the alternate screen are on
    std::int32_t terminal_rows, terminal_columns;      // its size as last seen
    std::int32_t presented_attribute;  // the SGR state the terminal has (-1: unknown)
    std::int32_t saved_settings_valid;
    std::array<std::uint8_t, saved_settings_capacity> saved_settings;
    // How video memory scrolled since the last frame, for the terminal to scroll
    // the same way: rows scroll_top..scroll_bottom by scroll_lines (up when
    // positive, down when negative; 0: no scroll). scroll_mixed is set when other
    // scrolls or clears came as well, so no one scroll describes the change.
    std::int32_t scroll_top, scroll_bottom, scroll_lines, scroll_mixed;
    // The time the run spent stopped (SIGTSTP until SIGCONT), which the clock
    // leaves out: the seconds of earlier stops, and when the present stop began
    // (0: not stopped). Read and written whole (atomic_ref), by every program.
    std::int64_t stopped_seconds, stopped_since;
};

// The run's state; valid after start() (terminal.hpp), or a process-local copy
// when no run could be shared.
run_state& state();

// How this program came by its run state.
enum class run_origin {
    created,    // this program starts the run (it may own the terminal)
    inherited,  // a parent of the run handed it over
    local,      // no shared memory could be made; the state is this process's own
};

// Maps the run's state named in the environment, or creates it and names it there
// for the programs this one starts. Called once, by start().
run_origin open_run_state();

}  // namespace platform
