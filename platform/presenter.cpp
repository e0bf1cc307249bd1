// Video memory to terminal bytes; see presenter.hpp. Rows and columns are
// 0-based here and 1-based on the wire.
#include "platform/presenter.hpp"

#include <algorithm>
#include <array>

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

// CUP to (row, column), or the shorter CUF when the cursor is on that row to the left.
void append_move(int row, int column, terminal_view& view, std::string& out) {
    if (view.cursor_row == row && view.cursor_column == column) return;
    if (view.cursor_row == row && view.cursor_column >= 0 && view.cursor_column < column) {
        int gap = column - view.cursor_column;
        out += "\x1b[";
        if (gap > 1) append_number(gap, out);
        out += 'C';
    } else {
        out += "\x1b[";
        append_number(row + 1, out);
        out += ';';
        append_number(column + 1, out);
        out += 'H';
    }
    view.cursor_row = row;
    view.cursor_column = column;
}

}  // namespace

void append_attribute_change(int from, int to, bool monochrome, std::string& out) {
    if (monochrome)
        append_mono(from, to, out);
    else
        append_colour(from, to, out);
}

void build_frame(const frame_request& request, terminal_view& view, std::string& out) {
    int rows = std::clamp(request.terminal_rows, 0, screen_rows);
    int columns = std::clamp(request.terminal_columns, 0, screen_columns);
    bool repaint = !view.valid;
    if (repaint) {
        // SGR 0, ED 2: start from an empty screen so nothing of an earlier layout stays
        // in the cells we do not draw (outside 80 x 25 on a larger terminal).
        out += "\x1b[0m\x1b[2J";
        view.attribute = -1;
        view.cursor_row = view.cursor_column = -1;
    }
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            std::size_t at = static_cast<std::size_t>(row * row_bytes + column * 2);
            std::uint8_t character = request.cells[at], attribute = request.cells[at + 1];
            if (!repaint && view.presented[at] == character && view.presented[at + 1] == attribute)
                continue;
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

}  // namespace platform
