// The text-window toolkit over the platform's video memory, keyboard and printer.
//
// Model: the screen's `cells` point at 25 rows of 80 two-byte cells (character, then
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
#include "toolkit/exit_status.hpp"

namespace toolkit {

namespace {

// The screen: the toolkit's one piece of state, as the display is one.
screen_state screen;

constexpr std::uint8_t blank = ' ';
constexpr std::uint8_t degree_sign = 248;  // what `~1` shows where the escape is on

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
window_record& window_at(window w, std::string_view tag) {
    const int number = window_number(w);
    if (number < 0 || number >= window_count) fatal(error_too_many_windows, tag);
    return screen.windows[static_cast<std::size_t>(number)];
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
void copy_rectangle(window_record& record, copy_direction direction) {
    const std::size_t width = static_cast<std::size_t>(record.right - record.left + 1);
    const std::size_t bytes = record.save_bytes;
    if (screen.cells == nullptr || !record.save_buffer) return;
    for (int row = record.top; row <= record.bottom; ++row) {
        for (int column = record.left; column <= record.right; ++column) {
            const std::size_t index = (static_cast<std::size_t>(row - record.top) * width +
                                       static_cast<std::size_t>(column - record.left)) * 2;
            const long offset = cell_offset(row, column);
            if (offset < 0 || index + 2 > bytes) continue;
            std::uint8_t* cell = screen.cells + offset;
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
void require_shown(window w, std::string_view tag) {
    if (!window_at(w, tag).shown) fatal(error_not_active, tag);
}

// The window a key reader reads through, shown, with the hardware cursor at its cursor.
window_record& ready_for_key(window w, std::string_view tag) {
    require_shown(w, tag);
    window_record& record = window_at(w, tag);
    window_xy(w, record.cursor_row, record.cursor_column);
    return record;
}

// After a key with a character: a cursor below the last interior row (after a
// newline there) comes back onto it, and the hardware cursor follows.
void finish_key(window w, window_record& record) {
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
    reset_screen();
}

// One video memory serves both the colour and the monochrome mode here.
void reset_screen() {
    for (window_record& record : screen.windows) record = window_record{};
    screen.cells = platform::video_memory();
    screen.mode = markup::plain;
    screen.tilde_pending = false;
    screen.tilde_escape = false;
}

const screen_state& screen_view() { return screen; }
const window_record& window_state(window w) { return window_at(w, "WINDOW_STATE"); }
bool window_shown(window w) { return window_state(w).shown; }
std::uint8_t* screen_cells() { return screen.cells; }
markup markup_mode() { return screen.mode; }
void set_tilde_escape(bool on) {
    screen.tilde_escape = on;
    screen.tilde_pending = false;
}

void make_window(const window_spec& spec) { make_window(spec.id, spec.title, spec.place, spec.frame); }

void make_windows(std::span<const window_spec> windows) {
    for (const window_spec& spec : windows) make_window(spec);
}

void make_window(window w, std::string_view title, const rectangle& place, border frame) {
    constexpr std::string_view tag = "MAKE_WINDOW";
    const int number = window_number(w);
    const int top = place.top, left = place.left, bottom = place.bottom, right = place.right;
    if (number > 10 || number < 0) fatal(error_too_many_windows, tag);
    if (top > 24 || top < 0 || left > 78 || left < 0) fatal(error_range, tag);
    // A rectangle turned inside out cannot fit either.
    if (bottom > 24 || right > 79 || bottom < top || right < left) fatal(error_wont_fit, tag);
    const std::size_t bytes =
        static_cast<std::size_t>(bottom - top + 1) * static_cast<std::size_t>(right - left + 1) * 2;
    std::unique_ptr<std::uint8_t[]> buffer(new (std::nothrow) std::uint8_t[bytes]);
    if (!buffer) fatal(error_memory, tag);

    window_record& record = window_at(w, tag);
    record.top = static_cast<std::int16_t>(top);
    record.bottom = static_cast<std::int16_t>(bottom);
    record.left = static_cast<std::int16_t>(left);
    record.right = static_cast<std::int16_t>(right);
    record.save_buffer = std::move(buffer);
    record.save_bytes = bytes;
    record.title = title;
    record.border = frame == border::framed;
    record.shown = false;
    record.cursor_row = 0;
    record.cursor_column = 0;
}

// A window without a save buffer (never made, or released) cannot be shown: it
// ends the program with "window not active".
void show_window(window w, frame_style style) {
    constexpr std::string_view tag = "SHOW_WINDOW";
    window_record& record = window_at(w, tag);
    if (!record.shown) {
        if (!record.save_buffer) fatal(error_not_active, tag);
        copy_rectangle(record, copy_direction::save);
        record.shown = true;
    }
    if (record.border) draw_border(w, style);
    draw_title(w);
    set_cursor(record.top + record.cursor_row + 1, record.left + record.cursor_column + 1);
}

void hide_window(window w, on_hide what) {
    window_record& record = window_at(w, "HIDE_WINDOW");
    record.cursor_row = 0;
    record.cursor_column = 0;
    if (record.shown) {
        if (record.save_buffer) copy_rectangle(record, copy_direction::restore);
        record.shown = false;
    }
    if (what == on_hide::release) {
        record.save_buffer.reset();
        record.save_bytes = 0;
    }
}

void clear_window(window w) {
    window_record& record = window_at(w, "CLEAR_WINDOW");
    for (int row = record.top + 1; row <= record.bottom - 1; ++row)
        for (int column = record.left + 1; column <= record.right - 1; ++column)
            put_char_at(row, column, blank, attribute::normal);
    record.cursor_row = 0;
    record.cursor_column = 0;
}

// Rows and columns beyond the interior are accepted (later writes there are
// dropped); values beyond 16 bits are held at the 16-bit limit.
void window_xy(window w, int row, int column) {
    constexpr std::string_view tag = "WINDOW_XY";
    window_record& record = window_at(w, tag);
    if (row < 0 || record.top >= record.bottom - 1 || column < 0 ||
        record.left >= record.right - 1)
        fatal(error_range, tag);
    record.cursor_row = to_int16(row);
    record.cursor_column = to_int16(column);
    set_cursor(record.top + record.cursor_row + 1, record.left + record.cursor_column + 1);
}

void window_puts(window w, std::string_view text, int attribute) {
    require_shown(w, "WINDOW_PUTS");
    for (const char character : text) window_putchar(w, static_cast<std::uint8_t>(character), attribute);
}

void window_puts_at(window w, int row, int column, std::string_view text, int attribute) {
    window_xy(w, row, column);
    window_puts(w, text, attribute);
}

void window_putchar(window w, std::uint8_t character, int attribute) {
    constexpr std::string_view tag = "WINDOW_PUTCHAR";
    require_shown(w, tag);
    window_record& record = window_at(w, tag);
    switch (character) {
        case '{': screen.mode = markup::inverse; return;
        case '}': screen.mode = markup::plain; return;
        case '@': screen.mode = markup::yellow; return;
        default: break;
    }
    if (screen.tilde_escape) {
        if (character == '~') {
            screen.tilde_pending = true;
            return;
        }
        if (screen.tilde_pending && character == '1') {
            character = degree_sign;
            screen.tilde_pending = false;
        }
    }
    if (screen.mode == markup::inverse) attribute = attribute::inverse;
    else if (screen.mode == markup::yellow) attribute = attribute::yellow;

    const int row = record.top + record.cursor_row + 1;
    const int column = record.left + record.cursor_column + 1;
    if (column >= record.right || row >= record.bottom) return;
    if (character == '\n') {
        record.cursor_column = 0;
        record.cursor_row = to_int16(record.cursor_row + 1);
    } else {
        put_char_at(row, column, character, attribute);
        record.cursor_column = to_int16(record.cursor_column + 1);
    }
    window_xy(w, record.cursor_row, record.cursor_column);
}

key_code window_getche(window w) {
    window_record& record = ready_for_key(w, "WINDOW_GETCHE");
    const key_code key = read_key();
    if (platform::key_char(key) == 0) return key;
    finish_key(w, record);
    return key;
}

key_code window_getchx(window w) {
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

void draw_border(window w, frame_style style) {
    const window_record& record = window_at(w, "DRAW_BORDER");
    const int number = static_cast<int>(style);
    const border_style& look = border_styles[number >= 1 && number <= 4 ? static_cast<std::size_t>(number) : 0];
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
void draw_title(window w) {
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
    if (offset < 0 || screen.cells == nullptr) return;
    screen.cells[offset] = character;
    screen.cells[offset + 1] = static_cast<std::uint8_t>(attribute);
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
constexpr window printer_window = window::message;

// The text, shortened in its middle to fit `width` columns.
std::string fitted(std::string_view text, std::size_t width) {
    if (text.size() <= width) return std::string(text);
    constexpr std::string_view gap = "...";
    const std::size_t head = (width - gap.size()) / 2;
    const std::size_t tail = width - gap.size() - head;
    return std::string(text.substr(0, head)) + std::string(gap) + std::string(text.substr(text.size() - tail));
}

void show_not_selected_with_reason(std::string_view message, const std::string& reason, void (*wait)()) {
    window_record& record = window_at(printer_window, "CHECK_PRINTER");
    const printer_window_place own = {record.top, record.left, record.bottom, record.right};
    const std::string_view title = record.title;
    const bool border = record.border;
    const bool shown = record.shown;
    hide_window(printer_window, on_hide::keep);
    make_window(printer_window, title, {reason_place.top, reason_place.left, reason_place.bottom, reason_place.right},
                border ? border::framed : border::none);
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
    if (wait != nullptr) wait();
    hide_window(printer_window, on_hide::keep);
    make_window(printer_window, title, {own.top, own.left, own.bottom, own.right}, border ? border::framed : border::none);
    if (shown) show_window(printer_window);
}

}  // namespace

// Busy is tested before selected; the messages go into window 9, which the
// caller has made and shown.
printer_state check_printer(void (*wait)()) {
    const std::uint8_t status = platform::printer_status();
    std::string_view message;
    if ((status & platform::printer_not_busy) == 0) message = "     PRINTER BUSY";
    else if ((status & platform::printer_selected) == 0) message = " PRINTER NOT SELECTED";
    else return printer_state::ready;
    if (const std::string reason = platform::printer_reason();
        !reason.empty() && (status & platform::printer_not_busy) != 0) {
        show_not_selected_with_reason(message, reason, wait);
        return printer_state::not_ready;
    }
    clear_window(printer_window);
    window_xy(printer_window, 1, 2);
    window_puts(printer_window, message, attribute::red);
    window_xy(printer_window, 2, 2);
    window_puts(printer_window, continue_line, attribute::red);
    if (wait != nullptr) wait();
    return printer_state::not_ready;
}

void scroll_region(const rectangle& place, scroll direction) {
    if (direction == scroll::up)
        platform::scroll_up(1, place.top, place.left, place.bottom, place.right, attribute::fill);
    else
        platform::scroll_down(1, place.top, place.left, place.bottom, place.right, attribute::fill);
}

void draw_texts(std::span<const window_text> texts) {
    for (const window_text& text : texts) window_puts_at(text.w, text.row, text.column, text.text, text.colour);
}

void draw_texts(std::span<const screen_text> texts) {
    for (const screen_text& text : texts) put_string_at(text.row, text.column, text.text, text.colour);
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
    platform::fail_with_lines(lines, exit_code(suite_exit::failed), note);
}

}  // namespace toolkit
