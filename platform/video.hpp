// The PC text display that the toolkit assumes, stood in on a Linux terminal.
//
// Video memory is 25 rows of 80 cells; each cell is two bytes, the code page 437
// character and the PC attribute (low nibble foreground, bits 4-6 background,
// bit 7 blink). The cell at (row r, column c) is at byte offset r * 160 + c * 2.
// The BIOS video services (mode, cursor, cursor shape, scroll) work on that memory;
// nothing reaches the terminal until a frame is presented (see terminal.hpp).
#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr int screen_rows = 25;
constexpr int screen_columns = 80;
constexpr int row_bytes = screen_columns * 2;
constexpr int video_bytes = screen_rows * row_bytes;

// Video modes that the start-up check knows.
constexpr int mode_colour_text = 3;
constexpr int mode_mono_text = 7;
// What get_video_mode answers when the display cannot show 80 x 25 text
// (standard input or output is not a terminal, or the terminal is too small).
constexpr int mode_unusable = 1;

// Start of video memory: video_bytes bytes that stay valid for the whole run.
std::uint8_t* video_memory();

// BIOS get video mode: 3 colour, 7 monochrome, mode_unusable otherwise.
int get_video_mode();
// When the mode is unusable, one line that says why in plain words (the size
// needed and the size found, or that there is no terminal); empty otherwise.
std::string unusable_display_note();
// BIOS set video mode: mode 3 clears video memory (attribute 7 blanks) and
// shows colour from then on, unless the display is monochrome.
void set_video_mode(int mode);

// BIOS set cursor position (page 0); rows 0..24, columns 0..79.
void set_cursor(int row, int column);
// BIOS set cursor type: start and end scan lines; bit 5 of start hides the cursor.
void set_cursor_shape(int start_line, int end_line);

// BIOS scroll up (function 6) or down (function 7) of a rectangle by a number of
// lines, filling freed lines with blanks of the fill attribute; 0 lines clears it.
// The rectangle is clipped to the screen.
void scroll_up(int lines, int top, int left, int bottom, int right, std::uint8_t fill_attribute);
void scroll_down(int lines, int top, int left, int bottom, int right, std::uint8_t fill_attribute);

}  // namespace platform
