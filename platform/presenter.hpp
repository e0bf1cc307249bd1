// Turning video memory into terminal output. A frame compares the cells with the
// frame the terminal already shows and writes only the cells that changed: the
// cursor move (CUP, or CUF along a row) is skipped when the next changed cell
// follows the last one written, and colour (SGR) is sent only when it changes.
// A long run of blanks of one colour is erased (ECH) instead of written. When
// video memory scrolled a block of rows since the last frame, the terminal may
// scroll those rows itself (DECSTBM, SU / SD) before the cells that still differ
// are written; that frame is sent only when it is the shorter one.
// The result is one buffer, sent with one write by the caller.
//
// This is a pure function over plain data so that it can be tested byte for byte.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

// What the terminal is known to show; updated as the frame is built.
struct terminal_view {
    std::span<std::uint8_t> presented;  // video_bytes: the cells the terminal shows
    bool valid;                         // false: presented means nothing, repaint all
    int cursor_row, cursor_column;      // the terminal's cursor (-1: unknown)
    bool cursor_visible;
    int attribute;                      // the terminal's SGR state as a PC attribute (-1: unknown)
};

// What this frame should show.
struct frame_request {
    std::span<const std::uint8_t> cells;  // video_bytes of video memory
    int cursor_row, cursor_column;        // the hardware cursor
    bool cursor_visible;
    bool monochrome;                      // no colour codes at all
    int terminal_rows, terminal_columns;  // cells outside them are not drawn
    // Rows scroll_top..scroll_bottom of video memory moved by scroll_lines since
    // the last frame (up when positive, down when negative; 0: no such hint).
    int scroll_top = 0, scroll_bottom = 0, scroll_lines = 0;
};

// Appends the bytes that bring the terminal from view to request to out, and
// updates view to match.
void build_frame(const frame_request& request, terminal_view& view, std::string& out);

// The SGR sequence that switches the terminal from one PC attribute to another
// (from -1: from an unknown state), or nothing when they look the same.
void append_attribute_change(int from, int to, bool monochrome, std::string& out);

}  // namespace platform
