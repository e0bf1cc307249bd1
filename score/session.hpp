// rscore, the score report: the forty recorded answers of the timed test scored
// against the answer key file, the totals and a table by topic on one screen,
// and on F9 the same report printed. ESC ends it; it writes no file.
#pragma once

#include "shared/screens/help_screen.hpp"
#include "shared/scoring.hpp"

namespace score {

// What rscore ends with whenever it ends by itself.
constexpr int exit_status = -99;

// Made once at start.
extern help::help_buffer help_text;
extern scoring::answer_key key;
extern scoring::topic_tally tally;

// Reads keys until Space (rscore's printer wait, and its messages' close).
void wait_for_space();

// The totals in window 0, drawn once.
void draw_summary();

// The topic table and the key line, drawn each time the screen is entered; then
// keys until F9 (returns) or ESC (ends the program).
void score_screen();

[[noreturn]] void run();

}  // namespace score
