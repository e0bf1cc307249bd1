// The tutorial's screen as data: its windows, its question screen and its
// status window's layout, for the two-try screen it shares with the skill
// builders.
#pragma once

#include <array>

#include "shared/course.hpp"
#include "shared/screens/two_try_screen.hpp"

namespace tutor {

constexpr std::array<toolkit::window_spec, 3> windows = {{
    question_screen::frame_window(" VEL READING - [Tutorial Mode] "),
    question_screen::question_window,
    question_screen::session_status_window(toolkit::window::session_status, 13),
}};

constexpr two_try::program_description tutorial = {
    two_try::teaching_screen(windows, "vel_rt.hlp", true, course::test_passage_files),
    {"                                  CORRECT", "  TOPIC           QUESTIONS    try 1   try 2",
     " %s   %2d        %2d      %2d", false, 8, 9, 15, 20, true},
    false,
};
static_assert(question_screen::fits(tutorial.screen));

}  // namespace tutor
