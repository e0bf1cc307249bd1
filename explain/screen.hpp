// The review's screen as data: the question screen with the review's keys where
// the other programs have their boxes, and the review's own windows: the choice
// box, the notices, the option selection and the search's cover.
#pragma once

#include <array>
#include <string_view>

#include "shared/course.hpp"
#include "shared/screens/question_screen.hpp"

namespace explain {

constexpr std::array<toolkit::window_spec, 6> windows = {{
    question_screen::frame_window(" VEL READING - [Explanation Mode] "),
    question_screen::question_window,
    {toolkit::window::choice_box, " MY CHOICE | BEST ANSWER ", {20, 24, 22, 53}, toolkit::border::framed},
    question_screen::session_status_window(toolkit::window::notice, 17),
    {toolkit::window::options, " OPTION SELECTION ", {10, 18, 24, 59}, toolkit::border::framed},
    {toolkit::window::search_overlay, "", {1, 1, 23, 77}, toolkit::border::none},
}};

constexpr std::string_view question_keys =
    " <SPACE BAR> CONTINUE :  <F3> PREVIOUS :  <F5> EXPLANATION :  <F6> CHOICES\n";

constexpr question_screen::description review_screen = {
    windows,
    "vel_rx.hlp",
    {24, 0, "  <ESC> OPTIONS :  <F1> HELP :", toolkit::attribute::normal},
    {toolkit::window::frame, question_screen::box_row, 0, question_keys, toolkit::attribute::normal},
    {"PASSAGE| Line", 24, 32},
    {" %2d ", true, true},
    course::test_passage_files,
    question_screen::no_passage::keeps_shown,
    {},
};
static_assert(question_screen::fits(review_screen));

// The explanation window's bottom frame row, above the choice box; its
// interior ends on the row above.
constexpr int explanation_bottom = 19;

}  // namespace explain
