// The state of a run that outlives each program: video memory, the frame the
// terminal shows, the cursor, the mode, and keyboard bytes not yet taken.
//
// The outermost program creates it in an anonymous shared memory file and names
// the file descriptor in the environment; every program it starts, with wait or by
// replacement, maps the same file. A program started alone creates its own.
// Only plain bytes and integers live here: programs of different builds may meet.
#pragma once

#include <array>
#include <cstdint>

#include "platform/video.hpp"

namespace platform {

constexpr std::uint32_t run_state_magic = 0x56454C31;  // "VEL1"
constexpr char run_state_variable[] = "VEL_RUN_FD";

// Keyboard bytes read from the terminal but not yet decoded into keys.
constexpr int input_capacity = 512;

struct run_state {
    std::uint32_t magic;
    std::uint32_t size;          // sizeof(run_state) of the program that made it
    std::int32_t owner_pid;      // the process that owns the terminal
    std::int32_t video_mode;     // as get_video_mode answers
    std::array<std::uint8_t, video_bytes> cells;      // video memory
    std::array<std::uint8_t, video_bytes> presented;  // what the terminal shows
    std::int32_t presented_valid;  // 0: the next frame repaints everything
    std::int32_t cursor_row, cursor_column;            // hardware cursor
    std::int32_t cursor_start, cursor_end;             // cursor shape (scan lines)
    std::int32_t presented_cursor_row, presented_cursor_column, presented_cursor_visible;
    std::int32_t input_length;                         // bytes in input
    std::int64_t input_first_ms;                       // when input[0] arrived (monotonic ms)
    std::array<std::uint8_t, input_capacity> input;
};

// The run's state; valid after start() (terminal.hpp), or a process-local copy
// when no run could be shared.
run_state& state();

}  // namespace platform
