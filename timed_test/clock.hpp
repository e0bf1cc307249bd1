// The timed test's clock, its status window and the rule for the mode status it
// writes. The student has 35 minutes in all, carried from one run to the next as
// the seconds left in the student record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shared/record.hpp"
#include "timed_test/state.hpp"

namespace timed_test {

// The status window's messages.
enum class status_message { counts, test_completed, first_question, last_question, time_expired };
// How the status window closed: Space, or ESC at the last-question message.
enum class status_end { closed, leave };

// "TIME LEFT: mm:ss\n", minutes at least two columns wide.
std::string clock_text(int seconds);

// The deadline from now and the seconds left in the record.
void start_clock(test_state& state);
// Moves the deadline on, so time spent loading costs the student nothing.
void add_load_time(test_clock& clock, int seconds);
// Reads the wall clock; shows the time left, or ends the test when it has run
// out (the record is written and "-TIME EXPIRED-" shown). True on a time-out.
bool clock_tick(test_state& state);
// F7: the clock display off or on.
void toggle_clock(test_clock& clock);
// F8: the status window with the time left and the three counts.
void show_time_status(test_state& state);
// The status window with one message, until Space (or, for the last-question
// message, until Space to review or ESC to leave: then the window stays up for
// the program's last frame).
status_end show_status(const test_state& state, status_message message, std::string_view clock = {});

// The three counts of the status window.
struct answer_counts {
    int viewed = 0;    // answered or skipped
    int answered = 0;  // codes 1..5
    int skipped = 0;   // code 9
};
answer_counts count_answers(const record::student_record& record);

// rtest's rule for the mode status: 4 once question 40 has a code or the time
// has run out, 1 before.
std::int16_t test_status(const record::student_record& record, bool expired);

// Writes the record with the status by the rule.
void write_record(const test_state& state);
// Writes the record as leaving now would: the seconds left by the clock, the
// status by the rule. Called after every answer and when the terminal goes away,
// both only once the clock has started.
void save_progress(test_state& state);

}  // namespace timed_test
