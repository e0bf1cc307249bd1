// The skill builders' screen as data: their windows, their question screen and
// their status window's layout, for the two-try screen they share with the
// tutorial.
#pragma once

#include <array>

#include "shared/course.hpp"
#include "shared/screens/two_try_screen.hpp"

namespace skill {

constexpr std::array<toolkit::window_spec, 3> windows = {{
    question_screen::frame_window(" VEL READING - [Skill Builders] "),
    question_screen::question_window,
    question_screen::session_status_window(toolkit::window::session_status, 16),
}};

// No student record: the header shows no name.
constexpr two_try::program_description skill_builder = {
    two_try::teaching_screen(windows, "vel_rts.hlp", false, course::skill_passage_files),
    {"                                    CORRECT", "  TOPIC             QUESTIONS    try 1   try 2",
     " %s     %2d        %2d      %2d", true, 5, 6, 14, 14, false},
    true,
};
static_assert(question_screen::fits(skill_builder.screen));

}  // namespace skill
