// The passage window and its full view. The window shows lines
// first_shown..last_shown; a scroll moves its interior one row with the
// display's own scroll and writes only the one line that comes in.
#include "shared/screens/passage_screen.hpp"

#include <algorithm>
#include <string>

#include "platform/keyboard.hpp"

namespace passage {

namespace {

using toolkit::window;

constexpr int legend_row = 19;  // the full view's interior row for its key legend
constexpr std::string_view full_view_legend = " <Pg Up> :  <Pg Dn> :  <End> ";
constexpr int first_text_line = 2, window_rows = 6;

// Draws one full-view page: lines first..last, then the key legend.
void draw_full_view_page(const passage_buffer& buffer, const full_view_page& page) {
    toolkit::clear_window(window::full_passage);
    toolkit::window_xy(window::full_passage, 0, 0);
    for (int line = std::max(page.first, 1); line <= std::min(page.last, passage_max_line); ++line)
        toolkit::window_puts(window::full_passage, shown_line(buffer, line), toolkit::attribute::cyan);
    toolkit::window_puts_at(window::full_passage, legend_row, 0, full_view_legend, toolkit::attribute::normal);
}

}  // namespace

void make_passage_windows() {
    toolkit::make_windows(passage_windows);
    toolkit::show_window(window::passage);
}

void show_passage(passage_view& view) {
    view.lines = static_cast<std::int16_t>(text_line_count(view.text));
    view.first_shown = first_text_line;
    view.last_shown = first_text_line + window_rows - 1;
    toolkit::clear_window(window::passage);
    toolkit::window_xy(window::passage, 0, 0);
    for (int line = view.first_shown; line <= view.last_shown; ++line)
        toolkit::window_puts(window::passage, shown_line(view.text, line), toolkit::attribute::cyan);
}

void scroll_passage_up(passage_view& view) {
    // Line lines + 1, the last text line, is already on the bottom row.
    if (view.last_shown > view.lines) return;
    toolkit::scroll_region(passage_interior, toolkit::scroll::up);
    ++view.first_shown;
    ++view.last_shown;
    toolkit::window_puts_at(window::passage, window_rows - 1, 0, shown_line(view.text, view.last_shown),
                            toolkit::attribute::cyan);
}

void scroll_passage_down(passage_view& view) {
    // Line 1 is already on the top row.
    if (view.first_shown <= 1) return;
    toolkit::scroll_region(passage_interior, toolkit::scroll::down);
    --view.first_shown;
    --view.last_shown;
    toolkit::window_puts_at(window::passage, 0, 0, shown_line(view.text, view.first_shown), toolkit::attribute::cyan);
}

void show_full_passage(const passage_buffer& buffer) {
    const int end = text_line_count(buffer) + 1;
    full_view_page page;
    toolkit::show_window(window::full_passage);
    draw_full_view_page(buffer, page);
    for (;;) {
        const std::uint8_t scan = platform::key_scan(toolkit::window_getche(window::frame));
        if (scan == platform::scan::end) break;
        if (scan == platform::scan::page_up)
            page = full_view_step(page, full_view_key::next_page, end);
        else if (scan == platform::scan::page_down)
            page = full_view_step(page, full_view_key::previous_page, end);
        else
            continue;
        draw_full_view_page(buffer, page);
    }
    toolkit::hide_window(window::full_passage, toolkit::on_hide::keep);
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
