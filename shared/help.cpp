// Help files and the help window. Slot 1 is the page table: page p's first line
// number at offset 3p, its last at offset 27 + 3p. A page is written line by line
// into window 4 from its top left, each line's own line end taking the cursor to
// the next row, so rows the window does not have are dropped by the toolkit's
// clipping. Line numbers outside the buffer (1..49) read as empty lines, and a
// first line past the last shows an empty window.
#include "shared/help.hpp"

#include <algorithm>

#include "toolkit/toolkit.hpp"

namespace help {

namespace {

constexpr int help_window = 4;
constexpr int page_count = 9;

// Writes lines first..last of the buffer into window 4 from its top left.
void write_page(const help_buffer& buffer, int first, int last) {
    toolkit::clear_window(help_window);
    toolkit::window_xy(help_window, 0, 0);
    for (int line = std::max(first, 1); line <= std::min(last, help_max_line); ++line)
        toolkit::window_puts(help_window, course_lines::line_at(buffer, line), toolkit::attribute::normal);
}

void write_page(const help_buffer& buffer, int page) {
    write_page(buffer, page_first(buffer, page), page_last(buffer, page));
}

// Waits, through window 0, for a key whose character is Space.
void wait_for_space() {
    while (platform::key_char(toolkit::window_getche(0)) != toolkit::key_character::space) {
    }
}

int page_number(const help_buffer& buffer, int page, int base) {
    if (page < 0 || page >= page_count) return 0;
    return course_lines::number_at(course_lines::line_at(buffer, 1),
                                   static_cast<std::size_t>(base + 3 * page));
}

}  // namespace

void help_file(help_buffer& buffer, std::string_view name) {
    const course_lines::load_result result = course_lines::load(name, buffer, help_max_line);
    if (result.end == course_lines::load_end::open_error) toolkit::fatal(toolkit::error_open, "HELP_FILE");
    if (result.end == course_lines::load_end::read_error) toolkit::fatal(toolkit::error_io, "HELP_FILE");
}

int page_first(const help_buffer& buffer, int page) { return page_number(buffer, page, 0); }
int page_last(const help_buffer& buffer, int page) { return page_number(buffer, page, 27); }

void show_help(const help_buffer& buffer) {
    toolkit::make_window(help_window, "", menu_help_window.top, menu_help_window.left,
                         menu_help_window.bottom, menu_help_window.right, 1);
    toolkit::show_window(help_window);
    write_page(buffer, 0);
    wait_for_space();
    toolkit::hide_window(help_window, 1);
}

void show_help_page(const help_buffer& buffer, int page) {
    toolkit::show_window(help_window, mode_help_style);
    write_page(buffer, page);
    wait_for_space();
    toolkit::hide_window(help_window, 0);
}

void show_score_help(const help_buffer& buffer) {
    toolkit::show_window(help_window);
    write_page(buffer, 0);
    for (;;) {
        const toolkit::key_code key = toolkit::window_getche(0);
        if (platform::key_char(key) == toolkit::key_character::space) break;
        if (platform::key_scan(key) == platform::scan::f9) {
            write_page(buffer, 1);
            wait_for_space();
            write_page(buffer, 0);
        }
    }
    toolkit::hide_window(help_window, 0);
}

}  // namespace help
