// The passage window and the full view. The six-line window keeps a stretch of
// the passage beside each question and scrolls one line per key; the full view
// shows it in pages of 19 lines over the whole question screen and gives the
// screen back exactly when it closes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "shared/passage.hpp"
#include "toolkit/toolkit.hpp"

namespace passage {

// A passage on the screen: its text as loaded and where the window stands in it.
struct passage_view {
    passage_buffer text{};          // the passage as loaded
    std::int16_t lines = 0;         // N of the passage the window shows
    std::int16_t first_shown = 0;   // the line on the window's top row
    std::int16_t last_shown = 0;    // the line on its bottom row
};

// The two windows every question screen has for its passage. The full view
// takes the help window's place.
constexpr std::array<toolkit::window_spec, 2> passage_windows = {{
    {toolkit::window::passage, "", {2, 3, 9, 75}, toolkit::border::framed},
    {toolkit::window::full_passage, "", {3, 4, 24, 77}, toolkit::border::framed},
}};
static_assert(toolkit::fits_screen(passage_windows));
// The course format's passage width is this window's.
static_assert(passage_windows[0].place.right - passage_windows[0].place.left - 1 == course_format::passage_window_columns);
// The passage window's interior: the rectangle its scrolls move.
constexpr toolkit::rectangle passage_interior = {3, 4, 8, 74};

// Makes both windows and shows the passage window.
void make_passage_windows();

// Draws the loaded passage from its first text line.
void show_passage(passage_view& view);
// Up arrow: the text moves up one line, the next line comes in at the bottom.
void scroll_passage_up(passage_view& view);
// Down arrow: the text moves down one line, the previous line comes in at the top.
void scroll_passage_down(passage_view& view);
// The paged full view; returns when End is pressed.
void show_full_passage(const passage_buffer& buffer);
// The key legend "<lead> <↑> <↓>, Full <Home>" at a screen row and column.
void passage_legend(std::string_view lead_text, int row, int column);

}  // namespace passage
