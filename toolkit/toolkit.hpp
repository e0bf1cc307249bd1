// The text-window toolkit every program is built on: eleven numbered windows drawn
// straight into video memory, in-band colour markup, key reading, the printer check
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

struct window_record {
    std::int16_t top = 0, bottom = 0, left = 0, right = 0;
    std::int16_t cursor_row = 0, cursor_column = 0;
    std::unique_ptr<std::uint8_t[]> save_buffer;  // the cells covered while shown
    std::string_view title;                       // caller-owned; must outlive the window
    bool border = false;
    bool shown = false;
};

// Program-wide state.
extern std::array<window_record, window_count> windows;
extern std::uint8_t* screen_base;
extern int markup_mode;           // 0 plain, 1 inverse, 2 yellow
extern bool tilde_flag;           // set by `~` where the escape is on
extern bool tilde_escape_enabled;  // the `~` escape: on only in rskill
extern int scroll_top, scroll_left, scroll_bottom, scroll_right;
// The printer wait that check_printer calls; each program may supply its own.
extern void (*printer_wait)();

// Start-up steps: platform start, cursor shape 0,0, the video-mode check, screen_base.
void start_up();

void make_window(int w, std::string_view title, int top, int left, int bottom, int right,
                 int border_flag);
void show_window(int w, int style = 1);
void hide_window(int w, int release);
void clear_window(int w);
int window_xy(int w, int row, int column);
void window_puts(int w, std::string_view text, int attribute);
// window_xy, then window_puts: text at an interior row and column.
void window_puts_at(int w, int row, int column, std::string_view text, int attribute);
int window_putchar(int w, std::uint8_t character, int attribute);
key_code window_getche(int w);
key_code window_getchx(int w);
void draw_border(int w, int style);
void draw_title(int w);

void put_string_at(int row, int column, std::string_view text, int attribute);
void put_char_at(int row, int column, std::uint8_t character, int attribute);
void clear_screen();
int get_video_mode();
void set_cursor(int row, int column);
void set_cursor_shape(int start_line, int end_line);
key_code read_key();
int find_char(std::string_view text, char character);
// The printer check's messages go into window 9 with this line under them; a
// print that fails after the check says so the same way.
constexpr std::string_view continue_line = "<Space Bar to Continue>";
int check_printer();
void scroll_region(int direction);

[[noreturn]] void fatal(int code, std::string_view tag);
// fatal, with one more line after its own on standard error that says in plain
// words what is wrong.
[[noreturn]] void fatal(int code, std::string_view tag, std::string_view note);

}  // namespace toolkit
