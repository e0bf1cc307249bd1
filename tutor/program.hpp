// The two teaching programs, the tutorial rtutor and the skill builders rskill,
// share one question screen and one status window. What differs between them is
// data: this description of the running program.
#pragma once

#include <span>
#include <string_view>

namespace tutor {

// The status window's shape and text places (interior rows and columns).
struct status_layout {
    int top;                          // window 6's top frame row; its bottom is row 24
    std::string_view correct_heading;  // row 0
    std::string_view topic_heading;    // row 1
    const char* topic_format;          // topic name, questions, try 1, try 2
    bool one_area_row;                 // only the area's row (on row 3), else topics 1..4 on rows 3..6
    int message_row, key_row;
    int space_column, escape_column;   // where "<SPACE BAR> CONTINUE" / "<ESC> EXIT" stand
    bool last_closes_with_escape;      // "-LAST QUESTION- " waits for ESC, not Space
};

struct program_description {
    std::string_view title;
    std::string_view help_file;
    std::span<const std::string_view> passage_files;
    status_layout status;
    bool shows_name;
    bool tilde_escape;
    // Keeps the first try of a question (its number and the choice 1..4); null
    // where nothing is recorded.
    void (*record_first_try)(int question_number, int choice);
};

// The program running; set once at start.
extern const program_description* program;
// The topic area whose row a one-row status window shows (rskill's first argument).
extern int status_area;

}  // namespace tutor
