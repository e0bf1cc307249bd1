// The question screen of the timed test, the review, the tutorial and the skill
// builders. All four have one frame: the program's title on row 0, the student's
// name and the topic on the frame's first interior row, the passage in its
// six-line window with the question number under it, the question text in its
// window, a row of answer boxes under a row of choice letters (the review has
// its keys there), and a key legend on row 24. What differs between the
// programs is data, a description of each one's screen; the routines here
// draw it and take the keys every question screen shares: F1 help, F8 status,
// and the passage's Up, Down and Home.
//
// Rows and columns are the frame window's interior ones (shifted one down and
// one right of the screen's), except the key legend's, which are the screen's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "shared/course.hpp"
#include "shared/letters.hpp"
#include "shared/screens/help_screen.hpp"
#include "shared/screens/passage_screen.hpp"
#include "toolkit/marks.hpp"
#include "toolkit/toolkit.hpp"

namespace question_screen {

// The frame window with a program's title, and the question window: the two
// windows every question screen has besides the passage's.
constexpr toolkit::window_spec frame_window(std::string_view title) {
    return {toolkit::window::frame, title, {0, 0, 24, 78}, toolkit::border::none};
}
constexpr toolkit::window_spec question_window = {toolkit::window::question, "", {10, 2, 22, 76},
                                                  toolkit::border::none};
// The session status window each program opens over the lower screen: as wide
// in every program, from its own top row down to the last row.
constexpr toolkit::window_spec session_status_window(toolkit::window role, int top) {
    return {role, " SESSION STATUS ", {top, 10, 24, 62}, toolkit::border::framed};
}

// The frame window's rows for the header, the choice letters and the boxes.
constexpr int name_row = 0, number_row = 9, letter_row = 21, box_row = 22;

// The header's fields: which a program shows, and how it writes the number.
struct header_fields {
    const char* number_format;  // printf format of the question number
    bool student;               // "STUDENT: " and the name
    bool topic;                 // "TOPIC: " and the topic's name
};

// The answer boxes on box_row: where each box's X goes, and which texts of the
// question's letter set (shared/letters.hpp) label and choose them.
struct answer_boxes {
    std::span<const toolkit::mark_place> places;
    std::string_view letters::letter_set_row::*letter_row;  // the letters over the boxes
    std::string_view letters::letter_set_row::*keys;        // the keys of box 0, 1, ...
};

// The passage window's legend: its lead text and screen place.
struct legend_place {
    std::string_view lead;
    int row, column;
};

// What a question whose passage number is 0 or below does with the passage.
enum class no_passage {
    fails,        // reads the passage file of that number, which ends the program
    keeps_shown,  // leaves the passage on screen as it is
};

// One program's question screen.
struct description {
    std::span<const toolkit::window_spec> windows;  // made at start, besides the passage's two
    std::string_view help_file;
    toolkit::screen_text key_legend;                // on row 24
    toolkit::window_text answer_row;                // on box_row: the boxes, or the review's keys
    legend_place passage_legend;
    header_fields header;
    std::span<const std::string_view> passage_files;  // by passage number
    no_passage missing_passage;
    answer_boxes boxes;  // none in the review
};

// The passage legend's cells besides its lead: " <↑> <↓>, Full <Home>".
constexpr int passage_legend_tail = 21;

// A description whose windows fit the screen and whose fixed texts, letter rows
// and boxes lie inside their windows: checked at compile time beside each one.
constexpr bool fits(const description& screen) {
    if (!toolkit::fits_screen(screen.windows) || !toolkit::fits_window(screen.windows, screen.answer_row) ||
        !toolkit::fits_screen(std::span(&screen.key_legend, 1)))
        return false;
    // The legend as one text: its lead, shifted right by the cells that follow it.
    const legend_place& legend = screen.passage_legend;
    const std::array<toolkit::screen_text, 1> legend_text = {
        {{legend.row, legend.column + passage_legend_tail, legend.lead, toolkit::attribute::normal}}};
    if (!toolkit::fits_screen(legend_text)) return false;
    for (const toolkit::mark_place& place : screen.boxes.places)
        if (!toolkit::fits_window(screen.windows, {toolkit::window::frame, place.row, place.column, "X", 0}))
            return false;
    if (screen.boxes.letter_row == nullptr) return true;
    for (const letters::letter_set_row& set : letters::letter_sets)
        if (!toolkit::fits_window(screen.windows, {toolkit::window::frame, letter_row, 0, set.*screen.boxes.letter_row, 0}))
            return false;
    return true;
}

// What a question screen keeps from one question to the next.
struct screen_state {
    passage::passage_view passage{};  // the passage in its window and where the window stands
    int passage_number = -1;          // the passage loaded; -1 before the first
    help::help_buffer help{};         // the program's help file
};

// Makes the description's windows and the passage's two, and shows the passage window.
void make_windows(const description& screen);
// The screen at start: cleared, the cursor home, the windows made.
void open_screen(const description& screen);
// The frame, the question window, the passage window and the fixed texts.
void draw_frame(const description& screen);

// Loads and shows passage `number` unless it is the one on screen; true when it did.
bool show_passage(screen_state& state, const description& screen, int number);
// The header's fields for the question whose header line this is.
void draw_header(const description& screen, std::string_view student_name, std::string_view header);
// Lines first..last of an item file into a window at its cursor, inside the file only.
void put_item_lines(toolkit::window w, const course::item_file& items, int first, int last, int colour);
// The question text (the lines after its header) into the cleared question window.
void draw_question_text(const course::item_file& items, int question_line);
// The letters of a letter set over the boxes.
void draw_letter_row(const description& screen, int letter_set);
// The boxes as the mark moves among them: letters of the set choose, ESC leaves.
toolkit::mark_boxes mark_boxes(const description& screen, int letter_set, int blocked = -1);

// What take_screen_key made of a function or arrow key.
enum class screen_key {
    handled,  // F1, Home, Up or Down: done
    status,   // F8: the program shows its status window
    other,    // not a key every question screen takes
};
// F1 shows help page 1, Home the full passage, Up and Down scroll the passage.
// A scroll would move the rows of an explanation window that reaches into the
// passage window with the passage's, so the passage keys first close such a
// window (explanation_open says whether one is up, and is cleared).
screen_key take_screen_key(screen_state& state, std::uint8_t scan_code, bool& explanation_open);

// Makes and shows the explanation window, cleared, with its cursor at the top
// left. The title must outlive the window, which keeps only a view of it.
void open_explanation(std::string_view title, const toolkit::rectangle& place);
// Hides the explanation window and releases it: it is made anew at each opening.
void close_explanation();

}  // namespace question_screen
