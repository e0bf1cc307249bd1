// The timed test's screen as data: its windows, the question screen with five
// boxes (SKIP and the four choices), and the clock's place.
#pragma once

#include <array>
#include <string_view>

#include "shared/course.hpp"
#include "shared/screens/question_screen.hpp"

namespace timed_test {

constexpr std::array<toolkit::window_spec, 3> windows = {{
    question_screen::frame_window(" VEL READING - [Test Mode] "),
    question_screen::question_window,
    question_screen::session_status_window(toolkit::window::session_status, 16),
}};

constexpr std::array<toolkit::mark_place, 5> box_places = {{{22, 2}, {22, 8}, {22, 14}, {22, 20}, {22, 26}}};
constexpr std::string_view answer_box_row =
    " [ ]   [ ]   [ ]   [ ]   [ ]  :                                     \n";
static_assert(answer_box_row.size() == 31 + 37 + 1);

constexpr question_screen::description test_screen = {
    windows,
    "vel_r.hlp",
    {24, 0, " <ESC> EXIT :  <F1> HELP :  <F3> PREVIOUS :  <F7> TIME :  <F8> STATUS", toolkit::attribute::normal},
    {toolkit::window::frame, question_screen::box_row, 0, answer_box_row, toolkit::attribute::normal},
    {"PASSAGE| Line", 23, 34},
    {"%2d", true, false},
    course::test_passage_files,
    question_screen::no_passage::fails,
    {box_places, &letters::letter_set_row::test_letter_row, &letters::letter_set_row::test_keys},
};
static_assert(question_screen::fits(test_screen));

// The clock's place in the frame window and the cells it takes.
constexpr int clock_row = 0, clock_column = 55;
constexpr std::string_view clock_blanks = "                ";
static_assert(toolkit::fits_window(windows, {toolkit::window::frame, clock_row, clock_column, clock_blanks, 0}));

}  // namespace timed_test
