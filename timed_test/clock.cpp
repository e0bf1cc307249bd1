// The test's clock is a deadline in whole wall-clock seconds: the seconds left
// are the deadline less the time of the last tick. It is read only while the
// answer sheet waits for a key, and the sheet sleeps until the next whole second
// rather than asking again and again, so an idle test uses no processor time.
// The time spent in a help page, the status window or the full passage view is
// counted all the same: the first tick after it sees the deadline as it stands.
#include "timed_test/clock.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "shared/record.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"

namespace timed_test {

std::int64_t deadline = 0;
std::int64_t last_tick = 0;
std::int16_t clock_shown = 1;
std::int16_t time_expired = 0;

namespace {

namespace attribute = toolkit::attribute;

// The clock's place: window 0's interior row 0, column 55 (row 1, column 56).
constexpr int clock_row = 0, clock_column = 55;
constexpr std::string_view clock_label = "TIME LEFT:";
constexpr std::string_view clock_blanks = "                ";  // the 16 cells it takes
constexpr int status_window = 6;

struct message_row {
    std::string_view text;     // at interior (1, 0)
    std::string_view closing;  // at interior row 6
    int closing_column;
};
constexpr std::array<message_row, 5> message_rows = {{
    {"", "<SPACE BAR> CONTINUE", 15},
    {"                 -TEST COMPLETED- ", "<SPACE BAR> CONTINUE", 15},
    {"                 -FIRST QUESTION- ", "<SPACE BAR> CONTINUE", 15},
    {"                  -LAST QUESTION- ", "<SPACE BAR> REVIEW TEST :  <ESC> EXIT", 7},
    {"                  -TIME EXPIRED-  ", "<SPACE BAR> CONTINUE", 15},
}};
constexpr std::array<std::string_view, 3> count_labels = {
    " Questions viewed    ", " Questions answered  ", " Questions skipped   "};

// Seconds held to the record's 16 bits (a clock set back by days would overflow).
std::int16_t as_seconds(std::int64_t seconds) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(seconds, -32768, 32767));
}

void write_clock_place(std::string_view text, int attribute) {
    toolkit::window_xy(0, clock_row, clock_column);
    toolkit::window_puts(0, text, attribute);
}

std::string count_line(std::string_view label, int count) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*s   %2d", static_cast<int>(label.size()), label.data(), count);
    return text;
}

}  // namespace

std::string clock_text(int seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*s %2d%s%02d\n", static_cast<int>(clock_label.size()),
                  clock_label.data(), seconds / 60, ":", seconds % 60);
    return text;
}

void start_clock() {
    last_tick = platform::time_of_day_seconds();
    deadline = last_tick + record::seconds_left;
}

void add_load_time(int seconds) { deadline += seconds; }

bool clock_tick() {
    last_tick = platform::time_of_day_seconds();
    if (last_tick > deadline) {
        time_expired = 1;
        record::write_scores(test_status);
        show_status(message_time_expired);
        return true;
    }
    record::seconds_left = as_seconds(deadline - last_tick);
    if (clock_shown == 1) write_clock_place(clock_text(record::seconds_left), attribute::light_red);
    return false;
}

void toggle_clock() {
    clock_shown = static_cast<std::int16_t>(-clock_shown);
    if (clock_shown != 1) write_clock_place(clock_blanks, attribute::normal);
}

void show_time_status() {
    record::seconds_left = as_seconds(deadline - last_tick);
    show_status(message_counts, clock_text(record::seconds_left));
}

void show_status(int message, std::string_view clock) {
    const message_row& row = message_rows[static_cast<std::size_t>(std::clamp(message, 0, 4))];
    toolkit::show_window(status_window, 2);
    // The window opens over the question; its interior is cleared so that only
    // the message shows.
    toolkit::clear_window(status_window);
    if (message == message_counts) {
        toolkit::window_xy(status_window, 1, 17);
        toolkit::window_puts(status_window, clock, attribute::light_red);
        const answer_counts counts = count_answers();
        const std::array<int, 3> values = {counts.viewed, counts.answered, counts.skipped};
        for (std::size_t i = 0; i < values.size(); ++i) {
            toolkit::window_xy(status_window, 2 + static_cast<int>(i), 14);
            toolkit::window_puts(status_window, count_line(count_labels[i], values[i]),
                                 attribute::light_magenta);
        }
    } else {
        toolkit::window_xy(status_window, 1, 0);
        toolkit::window_puts(status_window, row.text, attribute::light_red);
    }
    toolkit::window_xy(status_window, 6, row.closing_column);
    toolkit::window_puts(status_window, row.closing, attribute::normal);
    for (;;) {
        const std::uint8_t character = platform::key_char(toolkit::window_getche(0));
        if (character == toolkit::key_character::space) break;
        if (character == toolkit::key_character::escape && message == message_last_question) leave_test();
    }
    toolkit::hide_window(status_window, 0);
}

answer_counts count_answers() {
    answer_counts counts;
    for (const std::int16_t code : record::answer_codes) {
        if (code >= 1 && code <= 5) ++counts.answered;
        if (code == record::answer_skipped) ++counts.skipped;
    }
    counts.viewed = counts.answered + counts.skipped;
    return counts;
}

std::int16_t test_status() {
    if (time_expired == 1) return record::status_test_completed;
    return record::answer_codes.back() == record::answer_none ? record::status_test_in_progress
                                                              : record::status_test_completed;
}

void save_progress() {
    if (time_expired == 0)
        record::seconds_left = as_seconds(std::max<std::int64_t>(deadline - platform::time_of_day_seconds(), 0));
    record::write_scores(test_status);
}

[[noreturn]] void leave_test() {
    record::write_scores(test_status);
    std::exit(exit_status);
}

}  // namespace timed_test
