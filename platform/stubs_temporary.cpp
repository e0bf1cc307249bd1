// Placeholder bodies until the real platform pieces land; removed then.
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <ctime>

#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "platform/printer.hpp"
#include "platform/process.hpp"
#include "platform/run_state.hpp"
#include "platform/terminal.hpp"
#include "platform/video.hpp"

namespace platform {
std::uint8_t* video_memory() { return state().cells.data(); }
int get_video_mode() { return mode_unusable; }
void set_video_mode(int) {}
void set_cursor(int row, int column) { state().cursor_row = row; state().cursor_column = column; }
void set_cursor_shape(int start_line, int end_line) { state().cursor_start = start_line; state().cursor_end = end_line; }
void scroll_up(int, int, int, int, int, std::uint8_t) {}
void scroll_down(int, int, int, int, int, std::uint8_t) {}
void start() {}
bool owns_terminal() { return false; }
void present() {}
void invalidate_terminal() {}
void on_hangup(void (*)()) {}
void fail_with_lines(std::string_view lines, int status) {
    std::fwrite(lines.data(), 1, lines.size(), stdout);
    std::fflush(stdout);
    std::exit(status);
}
void sleep_milliseconds(int) {}
decode_result decode_key(std::span<const std::uint8_t>, bool) { return {decode_kind::not_sequence, 0, 1}; }
key_code read_key() { return make_key(scan::escape, 27); }
bool key_waiting() { return false; }
int spawn_wait(std::string_view, std::span<const std::string_view>) { errno = ENOENT; return -1; }
int replace_program(std::string_view, std::span<const std::string_view>) { errno = ENOENT; return -1; }
std::int64_t time_of_day_seconds() { return std::time(nullptr); }
namespace { std::uint8_t printer_byte = printer_not_busy | printer_selected; }
std::uint8_t printer_status() { return printer_byte; }
void set_printer_status(std::uint8_t status) { printer_byte = status; }
}  // namespace platform
namespace platform {
void handle_pending_signals() {}
void hang_up() { std::exit(1); }
}  // namespace platform
