// The help window. A page is written line by line into the window from its top
// left, each line's own line end taking the cursor to the next row, so rows the
// window does not have are dropped by the toolkit's clipping. Line numbers
// outside the buffer (1..49) read as empty lines, and a first line past the last
// shows an empty window.
#include "shared/screens/help_screen.hpp"

#include <algorithm>

#include "platform/keyboard.hpp"

namespace help {

namespace {

using toolkit::window;

// Writes lines first..last of the buffer into the help window from its top left.
void write_page(const help_buffer& buffer, int page) {
    const int first = page_first(buffer, page), last = page_last(buffer, page);
    toolkit::clear_window(window::help);
    toolkit::window_xy(window::help, 0, 0);
    for (int line = std::max(first, 1); line <= std::min(last, help_max_line); ++line)
        toolkit::window_puts(window::help, course_lines::line_at(buffer, line), toolkit::attribute::normal);
}

// Waits, through the frame window, for a key whose character is Space.
void wait_for_space() {
    while (platform::key_char(toolkit::window_getche(window::frame)) != toolkit::key_character::space) {
    }
}

}  // namespace

void show_help(const help_buffer& buffer) {
    toolkit::make_window(menu_help_window);
    toolkit::show_window(window::help);
    write_page(buffer, 0);
    wait_for_space();
    toolkit::hide_window(window::help, toolkit::on_hide::release);
}

void show_help_page(const help_buffer& buffer, int page) {
    toolkit::show_window(window::help, mode_help_style);
    write_page(buffer, page);
    wait_for_space();
    toolkit::hide_window(window::help, toolkit::on_hide::keep);
}

void show_score_help(const help_buffer& buffer) {
    toolkit::show_window(window::help);
    write_page(buffer, 0);
    for (;;) {
        const toolkit::key_code key = toolkit::window_getche(window::frame);
        if (platform::key_char(key) == toolkit::key_character::space) break;
        if (platform::key_scan(key) == platform::scan::f9) {
            write_page(buffer, 1);
            wait_for_space();
            write_page(buffer, 0);
        }
    }
    toolkit::hide_window(window::help, toolkit::on_hide::keep);
}

}  // namespace help
