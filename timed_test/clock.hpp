// The timed test's clock, its status window and the rule for the mode status it
// writes. The student has 35 minutes in all, carried from one run to the next as
// the seconds left in the student record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace timed_test {

// What rtest ends with whenever it ends by itself.
constexpr int exit_status = -99;

// Clock state: the wall-clock second at which the time runs out, the second
// read by the last tick, the display switch (+1 shown, -1 hidden) and whether
// the time has run out.
extern std::int64_t deadline;
extern std::int64_t last_tick;
extern std::int16_t clock_shown;
extern std::int16_t time_expired;

// Status window messages.
enum status_message : int {
    message_counts = 0,
    message_test_completed = 1,
    message_first_question = 2,
    message_last_question = 3,
    message_time_expired = 4,
};

// "TIME LEFT: mm:ss\n", minutes at least two columns wide.
std::string clock_text(int seconds);

// The deadline from now and the seconds left in the record.
void start_clock();
// Moves the deadline on, so time spent loading costs the student nothing.
void add_load_time(int seconds);
// Reads the wall clock; shows the time left, or ends the test when it has run
// out (the record is written and "-TIME EXPIRED-" shown). True on a time-out.
bool clock_tick();
// F7: the clock display off or on.
void toggle_clock();
// F8: the status window with the time left and the three counts.
void show_time_status();
// The status window with one message, until Space (or, for the last-question
// message, until Space to review or ESC to leave).
void show_status(int message, std::string_view clock = {});

// The three counts of the status window.
struct answer_counts {
    int viewed = 0;    // answered or skipped
    int answered = 0;  // codes 1..5
    int skipped = 0;   // code 9
};
answer_counts count_answers();

// rtest's rule for the mode status: 4 once question 40 has a code or the time
// has run out, 1 before.
std::int16_t test_status();

// Writes the record as leaving now would: the seconds left by the clock, the
// status by the rule. Called after every answer and when the terminal goes away,
// both only once the clock has started.
void save_progress();

// Writes the record and ends the program (ESC).
[[noreturn]] void leave_test();

}  // namespace timed_test
