// What the timed test keeps while it runs: one value, passed to the functions
// that use it, and to the hangup save.
#pragma once

#include <cstdint>

#include "shared/course.hpp"
#include "shared/record.hpp"
#include "shared/screens/question_screen.hpp"

namespace timed_test {

// The test's clock, in whole wall-clock seconds.
struct test_clock {
    std::int64_t deadline = 0;   // the second at which the time runs out
    std::int64_t last_tick = 0;  // the second the last tick read
    bool shown = true;           // the display is on (F7 turns it off and on)
    bool expired = false;        // the time has run out
};

struct test_state {
    record::student_record record;         // answers go in at once; saved after each
    course::item_file items;               // the item file of the questions being walked
    question_screen::screen_state screen;  // the passage shown and the help file
    test_clock clock;
    int current_file = 1;                  // the item file loaded (1..4)
    int current_position = 0;              // the question's place in it (0..9)
    int question_line = 0;                 // its header line
};

}  // namespace timed_test
