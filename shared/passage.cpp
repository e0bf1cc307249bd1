// Passage files and the passage window. Slot 1 begins with N, the number of text
// lines; lines 2..N+1 are the text, so the passage's last line is N + 1. The
// six-line window (window 7) shows lines first_shown..last_shown; a scroll moves
// its interior one row with the display's own scroll and writes only the one line
// that comes in. The full view (window 4) shows pages of 19 lines over the whole
// question screen and gives it back exactly when it closes.
//
// The buffer holds lines 1..98, so N is read as at most 97. Every row past the
// passage's last line, or for a line the file did not have, is an empty row: a
// short passage never shows lines of one loaded before it.
#include "shared/passage.hpp"

#include <algorithm>
#include <string>

#include "toolkit/toolkit.hpp"

namespace passage {

std::int16_t passage_lines = 0;
std::int16_t first_shown = 0;
std::int16_t last_shown = 0;

namespace {

constexpr int passage_window = 7;
constexpr int full_view_window = 4;
constexpr int page_lines = 19;
constexpr int legend_row = 19;  // the full view's interior row for its key legend
constexpr std::string_view full_view_legend = " <Pg Up> :  <Pg Dn> :  <End> ";
constexpr std::string_view empty_row = "\n";
constexpr int most_text_lines = passage_max_line - 1;

// N of the loaded passage, held to what the buffer can hold.
int text_line_count(const passage_buffer& buffer) {
    return std::clamp(course_lines::number_at(course_lines::line_at(buffer, 1), 0), 0, most_text_lines);
}

// Draws one full-view page: lines first..last, then the key legend.
void draw_full_view_page(const passage_buffer& buffer, const full_view_page& page) {
    toolkit::clear_window(full_view_window);
    toolkit::window_xy(full_view_window, 0, 0);
    for (int line = std::max(page.first, 1); line <= std::min(page.last, passage_max_line); ++line)
        toolkit::window_puts(full_view_window, shown_line(buffer, line), toolkit::attribute::cyan);
    toolkit::window_xy(full_view_window, legend_row, 0);
    toolkit::window_puts(full_view_window, full_view_legend, toolkit::attribute::normal);
}

}  // namespace

void make_passage_windows() {
    toolkit::make_window(passage_window, "", 2, 3, 9, 75, 1);
    toolkit::show_window(passage_window, 1);
    toolkit::make_window(full_view_window, "", 3, 4, 24, 77, 1);
    // The scroll rectangle is the passage window's interior.
    toolkit::scroll_top = 3;
    toolkit::scroll_left = 4;
    toolkit::scroll_bottom = 8;
    toolkit::scroll_right = 74;
}

void par_file(passage_buffer& buffer, std::string_view name) {
    const course_lines::load_result result = course_lines::load(name, buffer, passage_max_line);
    if (result.end == course_lines::load_end::open_error) toolkit::fatal(toolkit::error_open, "PAR_FILE");
    if (result.end == course_lines::load_end::read_error) toolkit::fatal(toolkit::error_io, "PAR_FILE");
}

std::string_view shown_line(const passage_buffer& buffer, int line) {
    if (line < 1 || line > text_line_count(buffer) + 1) return empty_row;
    const std::string_view text = course_lines::line_at(buffer, line);
    return text.empty() ? empty_row : text;
}

void show_passage(const passage_buffer& buffer) {
    passage_lines = static_cast<std::int16_t>(text_line_count(buffer));
    first_shown = 2;
    last_shown = 7;
    toolkit::clear_window(passage_window);
    toolkit::window_xy(passage_window, 0, 0);
    for (int line = first_shown; line <= last_shown; ++line)
        toolkit::window_puts(passage_window, shown_line(buffer, line), toolkit::attribute::cyan);
}

void scroll_passage_up(const passage_buffer& buffer) {
    // Line passage_lines + 1, the last text line, is already on the bottom row.
    if (last_shown > passage_lines) return;
    toolkit::scroll_region(6);
    ++first_shown;
    ++last_shown;
    toolkit::window_xy(passage_window, 5, 0);
    toolkit::window_puts(passage_window, shown_line(buffer, last_shown), toolkit::attribute::cyan);
}

void scroll_passage_down(const passage_buffer& buffer) {
    // Line 1 is already on the top row.
    if (first_shown <= 1) return;
    toolkit::scroll_region(7);
    --first_shown;
    --last_shown;
    toolkit::window_xy(passage_window, 0, 0);
    toolkit::window_puts(passage_window, shown_line(buffer, first_shown), toolkit::attribute::cyan);
}

full_view_page full_view_step(const full_view_page& page, full_view_key key, int end) {
    full_view_page next = page;
    if (key == full_view_key::next_page) {
        // On the last page already: the same page again.
        if (next.at_end) return next;
        next.first += page_lines;
        next.last += page_lines;
        if (next.last >= end) {
            next.saved = next.last;
            next.last = end;
            next.at_end = true;
        }
        return next;
    }
    next.first -= page_lines;
    next.last -= page_lines;
    if (next.at_end) {
        next.last = next.saved - page_lines;
        next.at_end = false;
    } else if (next.first < 1) {
        next.first = 1;
        next.last = page_lines;
    }
    return next;
}

void show_full_passage(const passage_buffer& buffer) {
    const int end = text_line_count(buffer) + 1;
    full_view_page page;
    toolkit::show_window(full_view_window, 1);
    draw_full_view_page(buffer, page);
    for (;;) {
        const std::uint8_t scan = platform::key_scan(toolkit::window_getche(0));
        if (scan == platform::scan::end) break;
        if (scan == platform::scan::page_up)
            page = full_view_step(page, full_view_key::next_page, end);
        else if (scan == platform::scan::page_down)
            page = full_view_step(page, full_view_key::previous_page, end);
        else
            continue;
        draw_full_view_page(buffer, page);
    }
    toolkit::hide_window(full_view_window, 0);
}

void passage_legend(std::string_view lead_text, int row, int column) {
    std::string legend(lead_text);
    legend += " <";
    legend += static_cast<char>(24);
    legend += "> <";
    legend += static_cast<char>(25);
    legend += ">, Full <Home>";
    toolkit::put_string_at(row, column, legend, toolkit::attribute::normal);
}

}  // namespace passage
