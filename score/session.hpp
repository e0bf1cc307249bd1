// rscore, the score report: the forty recorded answers of the timed test scored
// against the answer key file, the totals and a table by topic on one screen,
// and on F9 the same report printed. ESC ends it; it writes no file.
//
// Its state is one score_state, read and tallied once at start and passed to
// the screen and the report.
#pragma once

#include <array>

#include "shared/record.hpp"
#include "shared/screens/help_screen.hpp"
#include "shared/scoring.hpp"
#include "toolkit/exit_status.hpp"
#include "toolkit/toolkit.hpp"

namespace score {

// What rscore keeps from start-up until it ends.
struct score_state {
    help::help_buffer help_text;    // "vel_rs.hlp", shown before the score screen
    record::student_record record;  // its answers are scored; its name heads the screen and the report
    scoring::answer_key key;        // "ar_vel.dat": each question's key and topic
    scoring::topic_tally tally;     // the record's answers against the key, made once at start
};

// The score screen's windows, all made at start: the frame, the help window
// (which show_score_help shows first) and the printing window.
constexpr std::array<toolkit::window_spec, 3> score_windows = {{
    {toolkit::window::frame, " VEL READING - [Score & Analysis] ", {0, 0, 24, 78}, toolkit::border::framed},
    help::score_help_window,
    {toolkit::window::message, "", {19, 25, 23, 55}, toolkit::border::framed},
}};

// What the student did at the score screen.
enum class score_key {
    print,  // F9
    leave,  // ESC
};

// Reads keys until Space (rscore's printer wait, and its messages' close).
void wait_for_space();

// The totals on the frame window, drawn once.
void draw_summary(const score_state& state);

// The topic table and the key line, drawn each time the screen is entered; then
// keys until F9 or ESC.
score_key score_screen(const score_state& state);

// The whole program: start-up, the help, then the score screen and prints until
// ESC. Returns rscore's exit status.
toolkit::suite_exit run();

}  // namespace score
