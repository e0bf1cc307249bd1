// rsetup: starts a new student. After a No/Yes confirmation it takes the
// student's name and writes a fresh student record with it; No or ESC leaves the
// old record as it was.
#pragma once

#include "toolkit/exit_status.hpp"

namespace setup {

// The longest name; the 22nd character finishes it at once.
constexpr int name_limit = 22;

// The answer to the No/Yes confirmation.
enum class clear_answer { no, yes };

// The No/Yes confirmation on the frame window: Left, Right and Space move the
// X, Enter or n/y take it; ESC does nothing here.
clear_answer ask_clear();

// The whole program after the start-up steps: the dialog, then the record
// written or left alone. rsetup always ends by itself.
toolkit::suite_exit run();

}  // namespace setup
