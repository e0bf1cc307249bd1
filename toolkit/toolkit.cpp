// The text-window toolkit over the platform's video memory, keyboard and printer.
//
// Model: `screen_base` points at 25 rows of 80 two-byte cells (character, then
// attribute); the cell at (row r, column c) is at byte r * 160 + c * 2. Every
// drawing operation writes cells there one by one through put_char_at, which
// drops anything outside the 4000 bytes, so no rectangle, cursor or text can
// write outside video memory. The platform (BIOS-like services) is used only for
// the mode query, the hardware cursor, clearing and scrolling, keys and the
// printer status byte.
//
// A window's save buffer holds its whole rectangle, frame included, row by row,
// two bytes per cell. Its size is remembered beside the table so that a restore
// never reads past the buffer, whatever the record's fields hold by then.
#include "toolkit/toolkit.hpp"

#include <array>
#include <limits>
#include <new>
#include <string>

#include "platform/printer.hpp"
#include "platform/terminal.hpp"
#include "platform/video.hpp"

namespace toolkit {

std::array<window_record, window_count> windows;
std::uint8_t* screen_base = nullptr;
int markup_mode = 0;
bool tilde_flag = false;
bool tilde_escape_enabled = false;
int scroll_top = 0, scroll_left = 0, scroll_bottom = 0, scroll_right = 0;

namespace {

void no_printer_wait() {}

}  // namespace

void (*printer_wait)() = no_printer_wait;

namespace {

constexpr std::uint8_t blank = ' ';
constexpr std::uint8_t degree_sign = 248;  // what `~1` shows where the escape is on

// Byte size of each window's save buffer, 0 when it has none.
std::array<std::size_t, window_count> save_bytes{};

// One frame style: its line and corner characters and its attribute.
struct border_style {
    std::uint8_t vertical, horizontal, top_left, top_right, bottom_left, bottom_right;
    std::uint8_t attribute;
};

// Styles 1..4; row 0 stands in for any other style number.
constexpr std::array<border_style, 5> border_styles = {{
    {179, 196, 218, 191, 192, 217, attribute::normal},
    {179, 196, 218, 191, 192, 217, attribute::normal},
    {186, 205, 201, 187, 200, 188, attribute::normal},
    {179, 196, 218, 191, 192, 217, attribute::inverse},
    {186, 196, 214, 183, 211, 189, attribute::normal},
}};

// The window record for w; a number outside 0..10 ends the program with
// "too many windows" and the operation's tag, so no table access goes astray.
window_record& window_at(int w, std::string_view tag) {
    if (w < 0 || w >= window_count) fatal(error_too_many_windows, tag);
    return windows[static_cast<std::size_t>(w)];
}

std::int16_t to_int16(int value) {
    if (value > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
    if (value < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
    return static_cast<std::int16_t>(value);
}

// Byte offset of a cell in video memory, or -1 when it lies off the screen.
long cell_offset(long row, long column) {
    if (row < 0 || row >= platform::screen_rows || column < 0 || column >= platform::screen_columns)
        return -1;
    return row * platform::row_bytes + column * 2;
}

enum class copy_direction {
    save,     // cells into the save buffer, and their characters blanked
    restore,  // the save buffer back over the cells
};

// Copies between the window's rectangle and its save buffer, cell by cell.
void copy_rectangle(int w, window_record& record, copy_direction direction) {
    const std::size_t width = static_cast<std::size_t>(record.right - record.left + 1);
    const std::size_t bytes = save_bytes[static_cast<std::size_t>(w)];
    if (screen_base == nullptr || !record.save_buffer) return;
    for (int row = record.top; row <= record.bottom; ++row) {
        for (int column = record.left; column <= record.right; ++column) {
            const std::size_t index = (static_cast<std::size_t>(row - record.top) * width +
                                       static_cast<std::size_t>(column - record.left)) * 2;
            const long offset = cell_offset(row, column);
            if (offset < 0 || index + 2 > bytes) continue;
            std::uint8_t* cell = screen_base + offset;
            std::uint8_t* saved = record.save_buffer.get() + index;
            if (direction == copy_direction::save) {
                saved[0] = cell[0];
                saved[1] = cell[1];
                cell[0] = blank;
            } else {
                cell[0] = saved[0];
                cell[1] = saved[1];
            }
        }
    }
}

// Fails with "window not active" unless w is shown.
void require_shown(int w, std::string_view tag) {
    if (!window_at(w, tag).shown) fatal(error_not_active, tag);
}

// The window a key reader reads through, shown, with the hardware cursor at its cursor.
window_record& ready_for_key(int w, std::string_view tag) {
    require_shown(w, tag);
    window_record& record = windows[static_cast<std::size_t>(w)];
    window_xy(w, record.cursor_row, record.cursor_column);
    return record;
}

// After a key with a character: a cursor below the last interior row (after a
// newline there) comes back onto it, and the hardware cursor follows.
void finish_key(int w, window_record& record) {
    if (record.cursor_row < 0) record.cursor_row = 0;
    if (record.top + record.cursor_row > record.bottom - 2)
        record.cursor_row = to_int16(record.cursor_row - 1);
    window_xy(w, record.cursor_row, record.cursor_column);
}

// Writes one echo cell, attribute 7, at the window cursor.
void put_at_cursor(const window_record& record, std::uint8_t character) {
    put_char_at(record.top + record.cursor_row + 1, record.left + record.cursor_column + 1, character,
                attribute::normal);
}

}  // namespace

void start_up() {
    platform::start();
    set_cursor_shape(0, 0);
    const int mode = get_video_mode();
    if (mode != 2 && mode != platform::mode_colour_text && mode != platform::mode_mono_text)
        fatal(error_video_mode, "MAIN", platform::unusable_display_note());
    // One video memory serves both the colour and the monochrome mode here.
    screen_base = platform::video_memory();
}

void make_window(int w, std::string_view title, int top, int left, int bottom, int right,
                 int border_flag) {
    constexpr std::string_view tag = "MAKE_WINDOW";
    if (w > 10 || w < 0) fatal(error_too_many_windows, tag);
    if (top > 24 || top < 0 || left > 78 || left < 0) fatal(error_range, tag);
    // A rectangle turned inside out cannot fit either.
    if (bottom > 24 || right > 79 || bottom < top || right < left) fatal(error_wont_fit, tag);
    const std::size_t bytes =
        static_cast<std::size_t>(bottom - top + 1) * static_cast<std::size_t>(right - left + 1) * 2;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[bytes]);
    if (!buffer) fatal(error_memory, tag);

    window_record& record = windows[static_cast<std::size_t>(w)];
    record.top = static_cast<std::int16_t>(top);
    record.bottom = static_cast<std::int16_t>(bottom);
    record.left = static_cast<std::int16_t>(left);
    record.right = static_cast<std::int16_t>(right);
    record.save_buffer = std::move(buffer);
    save_bytes[static_cast<std::size_t>(w)] = bytes;
    record.title = title;
    record.border = border_flag != 0;
    record.shown = false;
    record.cursor_row = 0;
    record.cursor_column = 0;
}

// A window without a save buffer (never made, or released) cannot be shown: it
// ends the program with "window not active".
void show_window(int w, int style) {
    constexpr std::string_view tag = "SHOW_WINDOW";
    window_record& record = window_at(w, tag);
    if (!record.shown) {
        if (!record.save_buffer) fatal(error_not_active, tag);
        copy_rectangle(w, record, copy_direction::save);
        record.shown = true;
    }
    if (record.border) draw_border(w, style);
    draw_title(w);
    set_cursor(record.top + record.cursor_row + 1, record.left + record.cursor_column + 1);
}

void hide_window(int w, int release) {
    window_record& record = window_at(w, "HIDE_WINDOW");
    record.cursor_row = 0;
    record.cursor_column = 0;
    if (record.shown) {
        if (record.save_buffer) copy_rectangle(w, record, copy_direction::restore);
        record.shown = false;
    }
    if (release == 1) {
        record.save_buffer.reset();
        save_bytes[static_cast<std::size_t>(w)] = 0;
    }
}

void clear_window(int w) {
    window_record& record = window_at(w, "CLEAR_WINDOW");
    for (int row = record.top + 1; row <= record.bottom - 1; ++row)
        for (int column = record.left + 1; column <= record.right - 1; ++column)
            put_char_at(row, column, blank, attribute::normal);
    record.cursor_row = 0;
    record.cursor_column = 0;
}

// Rows and columns beyond the interior are accepted (later writes there are
// dropped); values beyond 16 bits are held at the 16-bit limit.
int window_xy(int w, int row, int column) {
    constexpr std::string_view tag = "WINDOW_XY";
    window_record& record = window_at(w, tag);
    if (row < 0 || record.top >= record.bottom - 1 || column < 0 ||
        record.left >= record.right - 1)
        fatal(error_range, tag);
    record.cursor_row = to_int16(row);
    record.cursor_column = to_int16(column);
    set_cursor(record.top + record.cursor_row + 1, record.left + record.cursor_column + 1);
    return 1;
}

void window_puts(int w, std::string_view text, int attribute) {
    require_shown(w, "WINDOW_PUTS");
    for (const char character : text) window_putchar(w, static_cast<std::uint8_t>(character), attribute);
}

void window_puts_at(int w, int row, int column, std::string_view text, int attribute) {
    window_xy(w, row, column);
    window_puts(w, text, attribute);
}

int window_putchar(int w, std::uint8_t character, int attribute) {
    constexpr std::string_view tag = "WINDOW_PUTCHAR";
    require_shown(w, tag);
    window_record& record = windows[static_cast<std::size_t>(w)];
    switch (character) {
        case '{': markup_mode = 1; return 1;
        case '}': markup_mode = 0; return 1;
        case '@': markup_mode = 2; return 1;
        default: break;
    }
    if (tilde_escape_enabled) {
        if (character == '~') {
            tilde_flag = true;
            return 1;
        }
        if (tilde_flag && character == '1') {
            character = degree_sign;
            tilde_flag = false;
        }
    }
    if (markup_mode == 1) attribute = attribute::inverse;
    else if (markup_mode == 2) attribute = attribute::yellow;

    const int row = record.top + record.cursor_row + 1;
    const int column = record.left + record.cursor_column + 1;
    if (column >= record.right || row >= record.bottom) return 1;
    if (character == '\n') {
        record.cursor_column = 0;
        record.cursor_row = to_int16(record.cursor_row + 1);
    } else {
        put_char_at(row, column, character, attribute);
        record.cursor_column = to_int16(record.cursor_column + 1);
    }
    window_xy(w, record.cursor_row, record.cursor_column);
    return 1;
}

key_code window_getche(int w) {
    window_record& record = ready_for_key(w, "WINDOW_GETCHE");
    const key_code key = read_key();
    if (platform::key_char(key) == 0) return key;
    finish_key(w, record);
    return key;
}

key_code window_getchx(int w) {
    window_record& record = ready_for_key(w, "WINDOW_GETCHX");
    const key_code key = read_key();
    const std::uint8_t character = platform::key_char(key);
    if (character == 0) return key;
    if (character == 8) {
        if (record.cursor_column > 0) record.cursor_column = to_int16(record.cursor_column - 1);
        window_xy(w, record.cursor_row, record.cursor_column);
        put_at_cursor(record, blank);
    } else if (character != 13 && record.left + record.cursor_column < record.right - 1) {
        // The echo goes straight into video memory: no markup, no `~` escape.
        put_at_cursor(record, character);
        record.cursor_column = to_int16(record.cursor_column + 1);
    }
    finish_key(w, record);
    return key;
}

void draw_border(int w, int style) {
    const window_record& record = window_at(w, "DRAW_BORDER");
    const border_style& look =
        border_styles[style >= 1 && style <= 4 ? static_cast<std::size_t>(style) : 0];
    for (int row = record.top + 1; row <= record.bottom - 1; ++row) {
        put_char_at(row, record.left, look.vertical, look.attribute);
        put_char_at(row, record.right, look.vertical, look.attribute);
    }
    for (int column = record.left + 1; column <= record.right - 1; ++column) {
        put_char_at(record.top, column, look.horizontal, look.attribute);
        put_char_at(record.bottom, column, look.horizontal, look.attribute);
    }
    put_char_at(record.top, record.left, look.top_left, look.attribute);
    put_char_at(record.top, record.right, look.top_right, look.attribute);
    put_char_at(record.bottom, record.left, look.bottom_left, look.attribute);
    put_char_at(record.bottom, record.right, look.bottom_right, look.attribute);
}

// The title is centred on the top frame line; one too long to fit is not drawn.
void draw_title(int w) {
    const window_record& record = window_at(w, "DRAW_TITLE");
    constexpr long longest = platform::screen_columns * 4;  // far past any rectangle
    const long length = record.title.size() > static_cast<std::size_t>(longest)
                            ? longest
                            : static_cast<long>(record.title.size());
    const long offset = (record.right - record.left - length) / 2;
    if (offset >= 0) put_string_at(record.top, static_cast<int>(record.left + offset), record.title, attribute::normal);
}

// Cells run on into the next row past column 79; cells before the first or past
// the last cell of the screen are dropped.
void put_string_at(int row, int column, std::string_view text, int attribute) {
    long cell = static_cast<long>(row) * platform::screen_columns + column;
    constexpr long cell_count = platform::screen_rows * platform::screen_columns;
    for (const char character : text) {
        if (cell >= cell_count) break;
        if (cell >= 0)
            put_char_at(static_cast<int>(cell / platform::screen_columns),
                        static_cast<int>(cell % platform::screen_columns),
                        static_cast<std::uint8_t>(character), attribute);
        ++cell;
    }
}

void put_char_at(int row, int column, std::uint8_t character, int attribute) {
    const long offset = cell_offset(row, column);
    if (offset < 0 || screen_base == nullptr) return;
    screen_base[offset] = character;
    screen_base[offset + 1] = static_cast<std::uint8_t>(attribute);
}

void clear_screen() { platform::scroll_up(0, 0, 0, 24, 79, attribute::normal); }

int get_video_mode() { return platform::get_video_mode(); }

void set_cursor(int row, int column) { platform::set_cursor(row, column); }

void set_cursor_shape(int start_line, int end_line) { platform::set_cursor_shape(start_line, end_line); }

key_code read_key() { return platform::read_key(); }

// A zero byte ends the text, so a 0 character is never found.
int find_char(std::string_view text, char character) {
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\0') return 0;
        if (text[index] == character) return static_cast<int>(index + 1);
    }
    return 0;
}

namespace {

// A printer not selected for a reason the platform can name: window 9 takes a
// wider place for this one message, to hold the reason and what to do about
// it, and gets its own place back afterwards.
struct printer_window_place {
    int top, left, bottom, right;
};
constexpr printer_window_place reason_place = {17, 4, 23, 74};
constexpr int printer_window = 9;

// The text, shortened in its middle to fit `width` columns.
std::string fitted(std::string_view text, std::size_t width) {
    if (text.size() <= width) return std::string(text);
    constexpr std::string_view gap = "...";
    const std::size_t head = (width - gap.size()) / 2;
    const std::size_t tail = width - gap.size() - head;
    return std::string(text.substr(0, head)) + std::string(gap) + std::string(text.substr(text.size() - tail));
}

void show_not_selected_with_reason(std::string_view message, const std::string& reason) {
    window_record& record = windows[printer_window];
    const printer_window_place own = {record.top, record.left, record.bottom, record.right};
    const std::string_view title = record.title;
    const bool border = record.border;
    const bool shown = record.shown;
    hide_window(printer_window, 0);
    make_window(printer_window, title, reason_place.top, reason_place.left, reason_place.bottom, reason_place.right,
                border ? 1 : 0);
    show_window(printer_window);
    // The interior less the two columns before the text and one blank after it.
    const std::size_t width = static_cast<std::size_t>(reason_place.right - reason_place.left - 1 - 3);
    const std::array<std::string, 4> lines = {std::string(message), fitted(reason, width),
                                              std::string(platform::printer_choice_hint),
                                              std::string(continue_line)};
    // The message's own leading blank goes in column 1, so its words line up
    // with the lines under it.
    for (std::size_t line = 0; line < lines.size(); ++line) {
        window_xy(printer_window, static_cast<int>(line) + 1, line == 0 ? 1 : 2);
        window_puts(printer_window, lines[line], attribute::red);
    }
    if (printer_wait != nullptr) printer_wait();
    hide_window(printer_window, 0);
    make_window(printer_window, title, own.top, own.left, own.bottom, own.right, border ? 1 : 0);
    if (shown) show_window(printer_window);
}

}  // namespace

// Busy is tested before selected; the messages go into window 9, which the
// caller has made and shown.
int check_printer() {
    const std::uint8_t status = platform::printer_status();
    std::string_view message;
    if ((status & platform::printer_not_busy) == 0) message = "     PRINTER BUSY";
    else if ((status & platform::printer_selected) == 0) message = " PRINTER NOT SELECTED";
    else return 0;
    if (const std::string reason = platform::printer_reason();
        !reason.empty() && (status & platform::printer_not_busy) != 0) {
        show_not_selected_with_reason(message, reason);
        return -1;
    }
    clear_window(printer_window);
    window_xy(printer_window, 1, 2);
    window_puts(printer_window, message, attribute::red);
    window_xy(printer_window, 2, 2);
    window_puts(printer_window, continue_line, attribute::red);
    if (printer_wait != nullptr) printer_wait();
    return -1;
}

void scroll_region(int direction) {
    if (direction == 6)
        platform::scroll_up(1, scroll_top, scroll_left, scroll_bottom, scroll_right, attribute::fill);
    else
        platform::scroll_down(1, scroll_top, scroll_left, scroll_bottom, scroll_right, attribute::fill);
}

// The error text is looked up only for codes in the table; any other code is
// named by its number.
void fatal(int code, std::string_view tag) { fatal(code, tag, {}); }

void fatal(int code, std::string_view tag, std::string_view note) {
    clear_screen();
    std::string text;
    if (code >= 0 && code < static_cast<int>(error_texts.size()))
        text = error_texts[static_cast<std::size_t>(code)];
    else
        text = "error " + std::to_string(code);
    std::string line = "ERROR : ";
    line += text;
    line += ' ';
    line += tag;
    line += '\n';
    std::string lines;
    lines.reserve(line.size() * fatal_line_count);
    for (int count = 0; count < fatal_line_count; ++count) lines += line;
    platform::fail_with_lines(lines, 99, note);
}

}  // namespace toolkit
