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

#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "shared/screens/program_files.hpp"
#include "timed_test/screen.hpp"
#include "toolkit/toolkit.hpp"

namespace timed_test {

namespace {

using toolkit::window;
namespace attribute = toolkit::attribute;

constexpr std::string_view clock_label = "TIME LEFT:";

// The status window's rows for each message, in status_message's order.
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
    toolkit::window_puts_at(window::frame, clock_row, clock_column, text, attribute);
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

void start_clock(test_state& state) {
    state.clock.last_tick = platform::time_of_day_seconds();
    state.clock.deadline = state.clock.last_tick + state.record.seconds_left;
}

void add_load_time(test_clock& clock, int seconds) { clock.deadline += seconds; }

bool clock_tick(test_state& state) {
    test_clock& clock = state.clock;
    clock.last_tick = platform::time_of_day_seconds();
    if (clock.last_tick > clock.deadline) {
        clock.expired = true;
        write_record(state);
        show_status(state, status_message::time_expired);
        return true;
    }
    state.record.seconds_left = as_seconds(clock.deadline - clock.last_tick);
    if (clock.shown) write_clock_place(clock_text(state.record.seconds_left), attribute::light_red);
    return false;
}

void toggle_clock(test_clock& clock) {
    clock.shown = !clock.shown;
    if (!clock.shown) write_clock_place(clock_blanks, attribute::normal);
}

void show_time_status(test_state& state) {
    state.record.seconds_left = as_seconds(state.clock.deadline - state.clock.last_tick);
    show_status(state, status_message::counts, clock_text(state.record.seconds_left));
}

status_end show_status(const test_state& state, status_message message, std::string_view clock) {
    const message_row& row = message_rows[static_cast<std::size_t>(message)];
    toolkit::show_window(window::session_status, toolkit::frame_style::double_line);
    // The window opens over the question; its interior is cleared so that only
    // the message shows.
    toolkit::clear_window(window::session_status);
    if (message == status_message::counts) {
        toolkit::window_puts_at(window::session_status, 1, 17, clock, attribute::light_red);
        const answer_counts counts = count_answers(state.record);
        const std::array<int, 3> values = {counts.viewed, counts.answered, counts.skipped};
        for (std::size_t i = 0; i < values.size(); ++i)
            toolkit::window_puts_at(window::session_status, 2 + static_cast<int>(i), 14,
                                    count_line(count_labels[i], values[i]), attribute::light_magenta);
    } else {
        toolkit::window_puts_at(window::session_status, 1, 0, row.text, attribute::light_red);
    }
    toolkit::window_puts_at(window::session_status, 6, row.closing_column, row.closing, attribute::normal);
    for (;;) {
        const std::uint8_t character = platform::key_char(toolkit::window_getche(window::frame));
        if (character == toolkit::key_character::space) break;
        if (character == toolkit::key_character::escape && message == status_message::last_question)
            return status_end::leave;
    }
    toolkit::hide_window(window::session_status, toolkit::on_hide::keep);
    return status_end::closed;
}

answer_counts count_answers(const record::student_record& record) {
    answer_counts counts;
    for (const std::int16_t code : record.answer_codes) {
        if (code >= 1 && code <= 5) ++counts.answered;
        if (code == record::answer_skipped) ++counts.skipped;
    }
    counts.viewed = counts.answered + counts.skipped;
    return counts;
}

std::int16_t test_status(const record::student_record& record, bool expired) {
    if (expired) return record::status_test_completed;
    return record.answer_codes.back() == record::answer_none ? record::status_test_in_progress
                                                             : record::status_test_completed;
}

void write_record(const test_state& state) {
    program_files::write_record(state.record, test_status(state.record, state.clock.expired));
}

void save_progress(test_state& state) {
    if (!state.clock.expired)
        state.record.seconds_left =
            as_seconds(std::max<std::int64_t>(state.clock.deadline - platform::time_of_day_seconds(), 0));
    write_record(state);
}

}  // namespace timed_test
