// Video memory to terminal bytes; see presenter.hpp. Rows and columns are
// 0-based here and 1-based on the wire.
//
// The view's presented cells are a model of the terminal: every sequence sent
// updates it the way the terminal updates its screen, so the cell diff that ends
// every frame brings each cell that still differs up to date, whatever came
// before it. Erasing (ECH, and the lines a scroll frees) fills cells with blanks
// in the current SGR colours (background colour erase). Terminals differ on
// whether erased cells also take blink, reverse or underline, so an erase stands
// for blanks of the current attribute only when the attribute has none of them
// that would show: no blink, and on a monochrome display no reverse or underline.
#include "platform/presenter.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/cp437.hpp"
#include "platform/video.hpp"

namespace platform {

namespace {

// PC colour number (0..7: black, blue, green, cyan, red, magenta, brown, grey) to
// the ANSI colour number (black, red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> ansi_colour = {0, 4, 2, 6, 1, 5, 3, 7};

void append_number(int value, std::string& out) {
    char digits[12];
    int length = 0;
    unsigned magnitude = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0 && length < 11);
    while (length > 0) out.push_back(digits[--length]);
}

// The visible rendition of an attribute on a monochrome display: the PC's
// monochrome adapter knows only these.
struct mono_rendition {
    bool bold, underline, reverse, invisible, blink;
    bool operator==(const mono_rendition&) const = default;
};

mono_rendition mono_of(int attribute) {
    int foreground = attribute & 0x07, background = (attribute >> 4) & 0x07;
    mono_rendition r{};
    r.blink = (attribute & 0x80) != 0;
    if (foreground == 0 && background == 7) {
        r.reverse = true;
    } else if (foreground == 0 && background == 0) {
        r.invisible = true;
    } else {
        r.underline = foreground == 1;
    }
    r.bold = (attribute & 0x08) != 0 && !r.invisible;
    return r;
}

void append_mono(int from, int to, std::string& out) {
    mono_rendition target = mono_of(to);
    if (from >= 0 && mono_of(from) == target) return;
    // SGR: reset, then the renditions that are on.
    out += "\x1b[0";
    if (target.bold) out += ";1";
    if (target.underline) out += ";4";
    if (target.blink) out += ";5";
    if (target.reverse) out += ";7";
    if (target.invisible) out += ";8";
    out += 'm';
}

void append_colour(int from, int to, std::string& out) {
    int foreground = to & 0x0F, background = (to >> 4) & 0x07;
    bool blink = (to & 0x80) != 0;
    bool known = from >= 0;
    bool same_foreground = known && (from & 0x0F) == foreground;
    bool same_background = known && ((from >> 4) & 0x07) == background;
    bool same_blink = known && ((from & 0x80) != 0) == blink;
    if (same_foreground && same_background && same_blink) return;
    // SGR: 30-37 / 90-97 foreground, 40-47 background, 5 / 25 blink.
    out += "\x1b[";
    bool first = true;
    auto parameter = [&](int value) {
        if (!first) out += ';';
        append_number(value, out);
        first = false;
    };
    if (!known) parameter(0);
    if (!same_foreground)
        parameter(foreground < 8 ? 30 + ansi_colour[foreground] : 90 + ansi_colour[foreground - 8]);
    if (!same_background) parameter(40 + ansi_colour[background]);
    if (!same_blink && (known || blink)) parameter(blink ? 5 : 25);
    out += 'm';
}

// CUP to (row, column), 0-based.
void append_cup(int row, int column, std::string& out) {
    out += "\x1b[";
    append_number(row + 1, out);
    out += ';';
    append_number(column + 1, out);
    out += 'H';
}

// CUP to (row, column), or the shorter CUF when the cursor is on that row to the left.
void append_move(int row, int column, terminal_view& view, std::string& out) {
    if (view.cursor_row == row && view.cursor_column == column) return;
    if (view.cursor_row == row && view.cursor_column >= 0 && view.cursor_column < column) {
        int gap = column - view.cursor_column;
        out += "\x1b[";
        if (gap > 1) append_number(gap, out);
        out += 'C';
    } else {
        append_cup(row, column, out);
    }
    view.cursor_row = row;
    view.cursor_column = column;
}

int digit_count(int value) {
    int count = 1;
    while (value >= 10) {
        value /= 10;
        ++count;
    }
    return count;
}

// Bytes of CUF by gap columns (CSI C alone for one).
int forward_cost(int gap) { return gap <= 0 ? 0 : gap == 1 ? 3 : 3 + digit_count(gap); }

// Whether erased cells look like blanks of this attribute; see the head of the file.
bool erasable(int attribute, bool monochrome) {
    if ((attribute & 0x80) != 0) return false;
    if (!monochrome) return true;
    mono_rendition r = mono_of(attribute);
    return !r.reverse && !r.underline;
}

// Characters that show as a blank.
bool is_blank(std::uint8_t character) { return character == ' ' || character == 0; }

// The byte offset of a cell.
std::size_t cell_at(int row, int column) { return static_cast<std::size_t>(row * row_bytes + column * 2); }

// The cells of one frame and what the terminal shows, row by row.
struct frame_cells {
    const frame_request& request;
    terminal_view& view;
    bool repaint;  // the terminal was just erased: every cell is to be drawn
    int columns;

    bool changed(int row, int column) const {
        std::size_t at = cell_at(row, column);
        return repaint || view.presented[at] != request.cells[at] ||
               view.presented[at + 1] != request.cells[at + 1];
    }
    bool blank_of(int row, int column, std::uint8_t attribute) const {
        std::size_t at = cell_at(row, column);
        return is_blank(request.cells[at]) && request.cells[at + 1] == attribute;
    }
};

// The shortest run worth erasing; below it writing the blanks is never longer.
constexpr int shortest_erase = 9;

// At a changed blank: when the blanks of its attribute from there on, up to the
// last changed one, are cheaper erased with ECH than written, erases them and
// answers how many cells that covered; otherwise answers 0.
int erase_run(const frame_cells& f, int row, int column, std::string& out) {
    std::size_t start = cell_at(row, column);
    std::uint8_t attribute = f.request.cells[start + 1];
    if (!erasable(attribute, f.request.monochrome)) return 0;
    int last_changed = column;
    // What writing them would cost: one byte a changed blank, CUF over unchanged ones.
    int write_cost = 0, cursor = column;
    for (int c = column; c < f.columns && f.blank_of(row, c, attribute); ++c) {
        if (!f.changed(row, c)) continue;
        write_cost += forward_cost(c - cursor) + 1;
        cursor = c + 1;
        last_changed = c;
    }
    int count = last_changed - column + 1;
    if (count < shortest_erase) return 0;
    int next = last_changed + 1;
    while (next < f.columns && !f.changed(row, next)) ++next;
    bool more = next < f.columns;
    int erase_cost = 3 + digit_count(count) + (more ? forward_cost(next - column) : 0);
    if (more) write_cost += forward_cost(next - cursor);
    if (erase_cost >= write_cost) return 0;
    append_move(row, column, f.view, out);
    append_attribute_change(f.view.attribute, attribute, f.request.monochrome, out);
    f.view.attribute = attribute;
    out += "\x1b[";  // ECH: the cursor stays where it is
    append_number(count, out);
    out += 'X';
    for (int c = column; c <= last_changed; ++c) {
        std::size_t at = cell_at(row, c);
        f.view.presented[at] = f.request.cells[at];
        f.view.presented[at + 1] = attribute;
    }
    return count;
}

// A short stretch of unchanged cells between the cursor and the next change, in
// the colour already set, is cheaper written again than stepped over with CUF
// (one byte a cell against three or four): writes it when that is so.
void rewrite_gap(const frame_cells& f, int row, int column, std::string& out) {
    const terminal_view& view = f.view;
    if (view.cursor_row != row || view.cursor_column < 0 || view.cursor_column >= column) return;
    int gap = column - view.cursor_column;
    if (gap > 4) return;
    std::size_t cost = 0;
    for (int c = view.cursor_column; c < column; ++c) {
        std::size_t at = cell_at(row, c);
        if (f.request.cells[at + 1] != view.attribute) return;
        cost += cp437_glyph(f.request.cells[at]).size();
    }
    if (cost > static_cast<std::size_t>(forward_cost(gap))) return;
    for (int c = view.cursor_column; c < column; ++c) out += cp437_glyph(f.request.cells[cell_at(row, c)]);
    f.view.cursor_column = column;
}

// Writes every cell that differs from what the view shows, then places the cursor.
void draw_cells(const frame_request& request, terminal_view& view, bool repaint, std::string& out) {
    int rows = std::clamp(request.terminal_rows, 0, screen_rows);
    int columns = std::clamp(request.terminal_columns, 0, screen_columns);
    frame_cells f{request, view, repaint, columns};
    for (int row = 0; row < rows; ++row) {
        int column = 0;
        while (column < columns) {
            if (!f.changed(row, column)) {
                ++column;
                continue;
            }
            std::size_t at = cell_at(row, column);
            std::uint8_t character = request.cells[at], attribute = request.cells[at + 1];
            if (is_blank(character)) {
                if (int erased = erase_run(f, row, column, out); erased > 0) {
                    column += erased;
                    continue;
                }
            }
            rewrite_gap(f, row, column, out);
            append_move(row, column, view, out);
            append_attribute_change(view.attribute, attribute, request.monochrome, out);
            view.attribute = attribute;
            out += cp437_glyph(character);
            view.presented[at] = character;
            view.presented[at + 1] = attribute;
            // After the last column the terminal's cursor waits to wrap: its place is
            // not to be trusted, so the next cell is reached with CUP.
            if (column + 1 >= screen_columns || column + 1 >= request.terminal_columns)
                view.cursor_row = view.cursor_column = -1;
            else
                view.cursor_column = column + 1;
            ++column;
        }
    }
    view.valid = true;
    bool cursor_fits = request.cursor_row >= 0 && request.cursor_row < rows &&
                       request.cursor_column >= 0 && request.cursor_column < columns;
    bool show = request.cursor_visible && cursor_fits;
    if (show) {
        append_move(request.cursor_row, request.cursor_column, view, out);
        if (!view.cursor_visible) out += "\x1b[?25h";  // DECTCEM on
    } else if (view.cursor_visible) {
        out += "\x1b[?25l";
    }
    view.cursor_visible = show;
}

// Whether the frame's scroll hint can be played on the terminal as it stands.
bool scroll_fits(const frame_request& request, const terminal_view& view) {
    if (!view.valid || request.scroll_lines == 0 || request.terminal_columns <= 0) return false;
    int rows = std::clamp(request.terminal_rows, 0, screen_rows);
    if (request.scroll_top < 0 || request.scroll_bottom >= rows || request.scroll_top >= request.scroll_bottom)
        return false;
    int height = request.scroll_bottom - request.scroll_top + 1;
    return request.scroll_lines > -height && request.scroll_lines < height;
}

// The attribute to erase the freed rows with: the one most common among the
// blanks that video memory holds there, so they need no redraw. Ties, and rows
// without such blanks, keep the terminal's current attribute where it can erase.
int erase_attribute(const frame_request& request, const terminal_view& view, int first_row, int last_row) {
    std::array<int, 256> blanks{};
    int columns = std::clamp(request.terminal_columns, 0, screen_columns);
    for (int row = first_row; row <= last_row; ++row)
        for (int column = 0; column < columns; ++column) {
            std::size_t at = cell_at(row, column);
            if (is_blank(request.cells[at])) ++blanks[request.cells[at + 1]];
        }
    int best = view.attribute >= 0 && view.attribute < 256 && erasable(view.attribute, request.monochrome)
                   ? view.attribute
                   : 7;
    for (int attribute = 0; attribute < 256; ++attribute)
        if (blanks[attribute] > blanks[best] && erasable(attribute, request.monochrome)) best = attribute;
    return best;
}

// Scrolls the hinted rows on the terminal and in the view: the terminal moves
// the whole width of those rows, and the rows it frees are blanks of the erase
// attribute.
void scroll_terminal(const frame_request& request, terminal_view& view, std::string& out) {
    int top = request.scroll_top, bottom = request.scroll_bottom;
    int lines = std::abs(request.scroll_lines);
    bool up = request.scroll_lines > 0;
    int freed_first = up ? bottom - lines + 1 : top, freed_last = up ? bottom : top + lines - 1;
    int erase = erase_attribute(request, view, freed_first, freed_last);
    append_attribute_change(view.attribute, erase, request.monochrome, out);
    view.attribute = erase;
    // DECSTBM to the rows, SU or SD, DECSTBM back to the whole screen; each
    // DECSTBM puts the cursor home.
    out += "\x1b[";
    append_number(top + 1, out);
    out += ';';
    append_number(bottom + 1, out);
    out += 'r';
    out += "\x1b[";
    if (lines > 1) append_number(lines, out);
    out += up ? 'S' : 'T';
    out += "\x1b[r";
    view.cursor_row = view.cursor_column = 0;
    std::uint8_t* cells = view.presented.data();
    if (up) {
        std::copy(cells + cell_at(top + lines, 0), cells + cell_at(bottom + 1, 0), cells + cell_at(top, 0));
    } else {
        std::copy_backward(cells + cell_at(top, 0), cells + cell_at(bottom + 1 - lines, 0),
                           cells + cell_at(bottom + 1, 0));
    }
    for (int row = freed_first; row <= freed_last; ++row)
        for (int column = 0; column < screen_columns; ++column) {
            cells[cell_at(row, column)] = ' ';
            cells[cell_at(row, column) + 1] = static_cast<std::uint8_t>(erase);
        }
    // On a wider terminal the freed rows go on past column 80 in the erase
    // colour: SGR 0 and EL there give them back the plain blanks the repaint left.
    if (request.terminal_columns > screen_columns) {
        out += "\x1b[0m";
        view.attribute = -1;
        for (int row = freed_first; row <= freed_last; ++row) {
            append_cup(row, screen_columns, out);
            out += "\x1b[K";  // EL: to the end of the row
        }
        view.cursor_row = view.cursor_column = -1;
    }
}

}  // namespace

void append_attribute_change(int from, int to, bool monochrome, std::string& out) {
    if (monochrome)
        append_mono(from, to, out);
    else
        append_colour(from, to, out);
}

void build_frame(const frame_request& request, terminal_view& view, std::string& out) {
    if (request.cells.size() < video_bytes || view.presented.size() < video_bytes) return;
    if (!view.valid) {
        // SGR 0, ED 2: start from an empty screen so nothing of an earlier layout stays
        // in the cells we do not draw (outside 80 x 25 on a larger terminal).
        out += "\x1b[0m\x1b[2J";
        view.attribute = -1;
        view.cursor_row = view.cursor_column = -1;
        draw_cells(request, view, true, out);
        return;
    }
    if (!scroll_fits(request, view)) {
        draw_cells(request, view, false, out);
        return;
    }
    // Both ways, each on its own copy of the view; the shorter is kept.
    std::array<std::uint8_t, video_bytes> plain_cells, scrolled_cells;
    std::copy(view.presented.begin(), view.presented.begin() + video_bytes, plain_cells.begin());
    scrolled_cells = plain_cells;
    terminal_view plain = view, scrolled = view;
    plain.presented = plain_cells;
    scrolled.presented = scrolled_cells;
    std::size_t plain_start = out.size();
    draw_cells(request, plain, false, out);
    std::string scrolled_out;
    scroll_terminal(request, scrolled, scrolled_out);
    draw_cells(request, scrolled, false, scrolled_out);
    const terminal_view* chosen = &plain;
    if (scrolled_out.size() < out.size() - plain_start) {
        out.resize(plain_start);
        out += scrolled_out;
        chosen = &scrolled;
    }
    std::copy(chosen->presented.begin(), chosen->presented.end(), view.presented.begin());
    view.valid = chosen->valid;
    view.cursor_row = chosen->cursor_row;
    view.cursor_column = chosen->cursor_column;
    view.cursor_visible = chosen->cursor_visible;
    view.attribute = chosen->attribute;
}

}  // namespace platform
