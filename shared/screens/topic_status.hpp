// The session status window of the teaching programs (the tutorial and the skill
// builders): questions shown and answered right on the first and on the second
// try, per topic, for this run only, with one of three messages and the key
// that closes it. Each program lays the window out its own way (a layout).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace topic_status {

// The window's text places (interior rows and columns). The window itself is
// the session status window of the program's screen table.
struct layout {
    std::string_view correct_heading;  // row 0
    std::string_view topic_heading;    // row 1
    const char* topic_format;          // topic name, questions, try 1, try 2
    bool one_area_row;                 // only the area's row (on row 3), else topics 1..4 on rows 3..6
    int message_row, key_row;
    int space_column, escape_column;   // where "<SPACE BAR> CONTINUE" / "<ESC> EXIT" stand
    bool last_closes_with_escape;      // "-LAST QUESTION- " waits for ESC, not Space
};

// Counts by topic 1..4 (index 0 is never shown); a topic outside 1..4 counts
// in no row.
struct counters {
    std::array<std::int16_t, 5> questions{}, try_1{}, try_2{};
};

void count_shown(counters& counts, int topic);
void count_correct(counters& counts, int topic, int attempt);

// One topic's row of counts in the layout's format.
std::string topic_row(const layout& status, const counters& counts, int topic);

// The message the window shows under the counts.
enum class message { none, test_completed, last_question };

// Shows the window with the message until its closing key, then hides it.
// `area` is the topic whose row a one-row layout shows.
void show_status(const layout& status, const counters& counts, int area, message shown);

}  // namespace topic_status
