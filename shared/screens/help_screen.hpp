// The help window. A page is shown in the help window over whatever is on the
// screen until Space is pressed, and the screen beneath comes back exactly.
// Each kind of program has the window in its own place.
#pragma once

#include "shared/help.hpp"
#include "toolkit/toolkit.hpp"

namespace help {

// The help window as each kind of program makes it (frame included).
constexpr toolkit::window_spec menu_help_window = {toolkit::window::help, "", {3, 7, 23, 73}, toolkit::border::framed};
constexpr toolkit::window_spec mode_help_window = {toolkit::window::help, "", {3, 4, 24, 77}, toolkit::border::framed};
constexpr toolkit::window_spec score_help_window = {toolkit::window::help, "", {1, 1, 23, 77}, toolkit::border::framed};
static_assert(toolkit::fits_screen(menu_help_window.place) && toolkit::fits_screen(mode_help_window.place) &&
              toolkit::fits_screen(score_help_window.place));
// The frame style of the mode programs' help window: single line, inverse.
constexpr toolkit::frame_style mode_help_style = toolkit::frame_style::inverse;

// The menus' help: makes the window at menu_help_window, shows page 0, waits
// for Space, and hides and releases the window again.
void show_help(const help_buffer& buffer);

// The mode programs' help: one page in the window, which the program made once
// at start (mode_help_window); the window is hidden, not released.
void show_help_page(const help_buffer& buffer, int page);

// The score report's help: page 0, F9 for page 1 and Space back to page 0,
// Space on page 0 to close; the window made once at start (score_help_window).
void show_score_help(const help_buffer& buffer);

}  // namespace help
