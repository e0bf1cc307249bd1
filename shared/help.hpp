// Help files and the help window. A help file's first line is a page table (the
// first and last line of pages 0..8); lines 2..49 are the text. A page is shown in
// window 4 over whatever is on the screen until Space is pressed, and the screen
// beneath comes back exactly.
#pragma once

#include <string_view>

#include "shared/course_format.hpp"
#include "shared/lines.hpp"

namespace help {

constexpr int help_slot_bytes = course_format::help_slot_bytes;
constexpr int help_slot_count = course_format::help_slot_count;
constexpr int help_max_line = course_format::help_max_line;
using help_buffer = course_lines::line_buffer<help_slot_bytes, help_slot_count>;

// Window 4's rectangle as each kind of program has it (frame included).
struct window_rectangle {
    int top, left, bottom, right;
};
constexpr window_rectangle menu_help_window{3, 7, 23, 73};
constexpr window_rectangle mode_help_window{3, 4, 24, 77};
constexpr window_rectangle score_help_window{1, 1, 23, 77};
// The frame style of the mode programs' help window: single line, inverse.
constexpr int mode_help_style = 3;

// Loads a help file (lines 1..49); fails through fatal with "HELP_FILE".
void help_file(help_buffer& buffer, std::string_view name);

// Page p's first and last line from the page table (0 for a page outside 0..8).
int page_first(const help_buffer& buffer, int page);
int page_last(const help_buffer& buffer, int page);

// The menus' help: makes window 4 at menu_help_window, shows page 0, waits for
// Space, and hides and releases the window again.
void show_help(const help_buffer& buffer);

// The mode programs' help: one page in window 4, which the program made once at
// start (mode_help_window); the window is hidden, not released.
void show_help_page(const help_buffer& buffer, int page);

// The score report's help: page 0, F9 for page 1 and Space back to page 0, Space
// on page 0 to close; window 4 made once at start (score_help_window).
void show_score_help(const help_buffer& buffer);

}  // namespace help
