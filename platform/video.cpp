// The BIOS video services over the run's video memory. Nothing here touches the
// terminal: the next frame shows what changed (terminal.cpp). A scroll is also
// recorded in the run's state, so that the next frame can have the terminal
// scroll the same rows instead of redrawing them.
#include "platform/video.hpp"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/display.hpp"
#include "platform/run_state.hpp"
#include "platform/terminfo.hpp"

namespace platform {

namespace {

constexpr std::uint8_t blank = ' ';

void fill_row(std::uint8_t* row, int left, int right, std::uint8_t attribute) {
    for (int column = left; column <= right; ++column) {
        row[column * 2] = blank;
        row[column * 2 + 1] = attribute;
    }
}

struct rectangle {
    int top, left, bottom, right;
    bool empty() const { return top > bottom || left > right; }
};

rectangle clipped(int top, int left, int bottom, int right) {
    return {std::max(top, 0), std::max(left, 0), std::min(bottom, screen_rows - 1),
            std::min(right, screen_columns - 1)};
}

// Records a scroll for the next frame (lines 0: a clear). Scrolls of the same
// rows in the same direction add up; anything else leaves no usable hint.
void note_scroll(int lines, rectangle r) {
    run_state& s = state();
    if (s.scroll_mixed != 0) return;
    int height = r.bottom - r.top + 1;
    bool same = s.scroll_lines != 0 && s.scroll_top == r.top && s.scroll_bottom == r.bottom &&
                (s.scroll_lines > 0) == (lines > 0);
    long long total = static_cast<long long>(lines) + (same ? s.scroll_lines : 0);
    if (lines == 0 || (s.scroll_lines != 0 && !same) || total <= -height || total >= height) {
        s.scroll_mixed = 1;
        s.scroll_lines = 0;
        return;
    }
    s.scroll_top = r.top;
    s.scroll_bottom = r.bottom;
    s.scroll_lines = static_cast<std::int32_t>(total);
}

// Moves rows of a rectangle by lines (up when positive) and fills what comes free.
void scroll(int lines, rectangle r, std::uint8_t fill_attribute) {
    if (r.empty()) return;
    std::uint8_t* cells = video_memory();
    int height = r.bottom - r.top + 1;
    std::size_t width_bytes = static_cast<std::size_t>(r.right - r.left + 1) * 2;
    int count = std::abs(lines);
    // Scrolling by 0 lines, or by the height or more, clears the rectangle.
    bool clears = count == 0 || count >= height;
    note_scroll(clears ? 0 : lines, r);
    if (clears) {
        for (int row = r.top; row <= r.bottom; ++row)
            fill_row(cells + row * row_bytes, r.left, r.right, fill_attribute);
        return;
    }
    if (lines > 0) {
        for (int row = r.top; row + count <= r.bottom; ++row)
            std::memmove(cells + row * row_bytes + r.left * 2,
                         cells + (row + count) * row_bytes + r.left * 2, width_bytes);
        for (int row = r.bottom - count + 1; row <= r.bottom; ++row)
            fill_row(cells + row * row_bytes, r.left, r.right, fill_attribute);
    } else {
        for (int row = r.bottom; row - count >= r.top; --row)
            std::memmove(cells + row * row_bytes + r.left * 2,
                         cells + (row - count) * row_bytes + r.left * 2, width_bytes);
        for (int row = r.top; row < r.top + count; ++row)
            fill_row(cells + row * row_bytes, r.left, r.right, fill_attribute);
    }
}

}  // namespace

std::uint8_t* video_memory() { return state().cells.data(); }

bool display_monochrome() {
    static const bool monochrome = [] {
        const char* no_color = std::getenv("NO_COLOR");
        if (no_color != nullptr && *no_color != '\0') return true;
        // A terminal we know nothing about is taken to have colour, as most do.
        const char* term = std::getenv("TERM");
        std::optional<int> colours = term ? terminal_colours(term) : std::nullopt;
        return colours.has_value() && *colours < 8;
    }();
    return monochrome;
}

int get_video_mode() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return mode_unusable;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return mode_unusable;
    if (size.ws_row < screen_rows || size.ws_col < screen_columns) return mode_unusable;
    return display_monochrome() ? mode_mono_text : mode_colour_text;
}

std::string unusable_display_note() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        return "VEL needs a terminal of at least 80 x 25 characters; its input and output are not a terminal.\n";
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0)
        return "VEL needs a terminal of at least 80 x 25 characters; this one does not say its size.\n";
    if (size.ws_row >= screen_rows && size.ws_col >= screen_columns) return {};
    return "VEL needs a terminal of at least 80 x 25 characters; this one is " + std::to_string(size.ws_col) + " x " +
           std::to_string(size.ws_row) + ".\n";
}

void set_video_mode(int mode) {
    run_state& s = state();
    s.video_mode = mode;
    scroll_up(0, 0, 0, screen_rows - 1, screen_columns - 1, 7);
    s.cursor_row = s.cursor_column = 0;
}

void set_cursor(int row, int column) {
    state().cursor_row = row;
    state().cursor_column = column;
}

void set_cursor_shape(int start_line, int end_line) {
    state().cursor_start = start_line;
    state().cursor_end = end_line;
}

void scroll_up(int lines, int top, int left, int bottom, int right, std::uint8_t fill_attribute) {
    scroll(std::max(lines, 0), clipped(top, left, bottom, right), fill_attribute);
}

void scroll_down(int lines, int top, int left, int bottom, int right, std::uint8_t fill_attribute) {
    scroll(-std::max(lines, 0), clipped(top, left, bottom, right), fill_attribute);
}

}  // namespace platform
