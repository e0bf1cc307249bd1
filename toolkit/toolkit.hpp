// The text-window toolkit every program is built on: eleven windows named by
// their roles, drawn straight into video memory, screens described as tables of
// windows and fixed texts, in-band colour markup, key reading, the printer check
// and the single failure exit `fatal`.
//
// Coordinates: the screen is rows 0..24 by columns 0..79. A window's rectangle
// (top..bottom, left..right) includes its frame lines; its interior, where all
// window text goes, is rows top+1..bottom-1 and columns left+1..right-1, and every
// row and column a caller passes to a window is interior-relative.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "platform/keyboard.hpp"

namespace toolkit {

using key_code = platform::key_code;

constexpr int window_count = 11;

// Attributes the suite uses.
namespace attribute {
constexpr std::uint8_t fill = 0, red = 4, normal = 7, cyan = 3, light_green = 10, light_red = 12,
                       light_magenta = 13, yellow = 14, inverse = 112;
}

// Character codes of the keys the programs tell apart by character.
namespace key_character {
constexpr std::uint8_t backspace = 8, enter = 13, escape = 27, space = 32;
}

// A letter in lower case, any other character as it is: letter keys count in
// either case.
constexpr char lower_case(std::uint8_t character) {
    if (character >= 'A' && character <= 'Z') return static_cast<char>(character - 'A' + 'a');
    return static_cast<char>(character);
}

// Error codes, indexes into the error table.
enum error_code : int {
    error_record_zero = 0,
    error_too_many_windows = 1,
    error_range = 2,
    error_wont_fit = 3,
    error_memory = 4,
    error_video_mode = 5,
    error_not_active = 6,
    error_open = 7,
    error_io = 8,
};

constexpr std::array<std::string_view, 9> error_texts = {
    "RECORD ZERO NOT USED",
    "too many windows",
    "range error",
    "window won't fit",
    "can't allocate enough memory to run program",
    "video must be in 80 column text mode",
    "window not active",
    "can't open file",
    "I/O error",
};

// How many times fatal writes its line.
constexpr int fatal_line_count = 23;

// The eleven windows, named by their roles. A number serves more than one role
// only where the roles never meet in one program.
enum class window : int {
    frame = 0,            // the whole screen: title, fixed texts, the answer rows
    question = 1,         // the question text
    name_field = 1,       // setup: the student's name as it is typed
    explanation = 2,      // explanations, made anew as tall as their lines
    notice = 3,           // the review's -FIRST QUESTION- / -LAST QUESTION- notice
    help = 4,             // help pages
    full_passage = 4,     // the paged full view of the passage (the help window's place)
    choice_box = 5,       // the review's MY CHOICE | BEST ANSWER box
    session_status = 6,   // the session status window
    passage = 7,          // the six-line passage window
    options = 8,          // the review's option selection
    message = 9,          // printing and the printer's messages
    progress = 9,         // setup's CLEARING / UPDATING words over the dialog
    search_overlay = 9,   // the review's S E A R C H I N G cover
    spare = 10,
};
constexpr int window_number(window w) { return static_cast<int>(w); }

// Whether a window has a frame.
enum class border { none, framed };
// How show_window draws the frame: its line characters and attribute.
enum class frame_style : int { single = 1, double_line = 2, inverse = 3, double_sides = 4 };
// What hide_window does with the save buffer: keep it for the next show, or free it.
enum class on_hide { keep, release };
// The in-band markup state: `{` inverse, `@` yellow, `}` back to plain.
enum class markup : std::uint8_t { plain, inverse, yellow };
// A scroll of a rectangle by one line.
enum class scroll { up, down };
// The printer check's outcome.
enum class printer_state { ready, not_ready };

// A rectangle of screen rows top..bottom and columns left..right, both ends included.
struct rectangle {
    int top, left, bottom, right;
};

// One window of a screen: its role, title, rectangle (frame included) and frame.
struct window_spec {
    window id;
    std::string_view title;
    rectangle place;
    border frame;
};

// A fixed text at an interior row and column of a window.
struct window_text {
    window w;
    int row, column;
    std::string_view text;
    std::uint8_t colour;
};

// A fixed text at a screen row and column, outside any window (the key legends).
struct screen_text {
    int row, column;
    std::string_view text;
    std::uint8_t colour;
};

// The rules make_window applies, for a screen table's compile-time check: a
// window that passes them is made without "range error" or "window won't fit".
constexpr bool fits_screen(const rectangle& place) {
    return place.top >= 0 && place.top <= 24 && place.left >= 0 && place.left <= 78 && place.bottom <= 24 &&
           place.right <= 79 && place.bottom >= place.top && place.right >= place.left;
}
constexpr bool fits_screen(std::span<const window_spec> windows) {
    for (const window_spec& spec : windows)
        if (!fits_screen(spec.place) || window_number(spec.id) < 0 || window_number(spec.id) >= window_count)
            return false;
    return true;
}
// The cells a fixed text takes on its row: its characters up to a line end.
constexpr int text_cells(std::string_view text) {
    const std::size_t end = text.find('\n');
    return static_cast<int>(end == std::string_view::npos ? text.size() : end);
}
// A window text lies inside the interior of its window in the table.
constexpr bool fits_window(std::span<const window_spec> windows, const window_text& text) {
    for (const window_spec& spec : windows) {
        if (spec.id != text.w) continue;
        const int rows = spec.place.bottom - spec.place.top - 1, columns = spec.place.right - spec.place.left - 1;
        return text.row >= 0 && text.row < rows && text.column >= 0 && text.column + text_cells(text.text) <= columns;
    }
    return false;
}
constexpr bool fits_windows(std::span<const window_spec> windows, std::span<const window_text> texts) {
    for (const window_text& text : texts)
        if (!fits_window(windows, text)) return false;
    return true;
}
constexpr bool fits_screen(std::span<const screen_text> texts) {
    for (const screen_text& text : texts)
        if (text.row < 0 || text.row > 24 || text.column < 0 || text.column + text_cells(text.text) > 80) return false;
    return true;
}

struct window_record {
    std::int16_t top = 0, bottom = 0, left = 0, right = 0;
    std::int16_t cursor_row = 0, cursor_column = 0;
    std::unique_ptr<std::uint8_t[]> save_buffer;  // the cells covered while shown
    std::size_t save_bytes = 0;                   // its size, 0 when it has none
    std::string_view title;                       // caller-owned; must outlive the window
    bool border = false;
    bool shown = false;
};

// The screen as the toolkit keeps it: the one piece of program-wide state, as
// the display itself is one. Its fields are read through the calls below.
struct screen_state {
    std::array<window_record, window_count> windows;
    std::uint8_t* cells = nullptr;  // video memory: 25 rows of 80 two-byte cells
    markup mode = markup::plain;    // in-band markup, program-wide like the PC's
    bool tilde_pending = false;     // a `~` was written where the escape is on
    bool tilde_escape = false;      // the `~` escape: on only in the skill builders
};

// Start-up steps: platform start, cursor shape 0,0, the video-mode check, then
// reset_screen.
void start_up();
// The screen state as at start: no window made, markup plain, the `~` escape
// off, the cells at video memory.
void reset_screen();

// Read-only views of the screen state.
const screen_state& screen_view();
const window_record& window_state(window w);
bool window_shown(window w);
std::uint8_t* screen_cells();
markup markup_mode();
void set_tilde_escape(bool on);

void make_window(window w, std::string_view title, const rectangle& place, border frame);
void make_window(const window_spec& spec);
// Makes every window of a screen table.
void make_windows(std::span<const window_spec> windows);
void show_window(window w, frame_style style = frame_style::single);
void hide_window(window w, on_hide what);
void clear_window(window w);
void window_xy(window w, int row, int column);
void window_puts(window w, std::string_view text, int attribute);
// window_xy, then window_puts: text at an interior row and column.
void window_puts_at(window w, int row, int column, std::string_view text, int attribute);
void window_putchar(window w, std::uint8_t character, int attribute);
key_code window_getche(window w);
key_code window_getchx(window w);
void draw_border(window w, frame_style style);
void draw_title(window w);
// Writes a screen table's fixed texts.
void draw_texts(std::span<const window_text> texts);
void draw_texts(std::span<const screen_text> texts);

void put_string_at(int row, int column, std::string_view text, int attribute);
void put_char_at(int row, int column, std::uint8_t character, int attribute);
void clear_screen();
int get_video_mode();
void set_cursor(int row, int column);
void set_cursor_shape(int start_line, int end_line);
key_code read_key();
int find_char(std::string_view text, char character);
// The printer check's messages go into the message window with this line under
// them; a print that fails after the check says so the same way.
constexpr std::string_view continue_line = "<Space Bar to Continue>";
// Checks the printer; a message about it waits through `wait` (the caller's
// "until Space") before the check returns not_ready.
printer_state check_printer(void (*wait)());
// Scrolls the cells of a rectangle one line, filling with attribute 0.
void scroll_region(const rectangle& place, scroll direction);

[[noreturn]] void fatal(int code, std::string_view tag);
// fatal, with one more line after its own on standard error that says in plain
// words what is wrong.
[[noreturn]] void fatal(int code, std::string_view tag, std::string_view note);

}  // namespace toolkit
