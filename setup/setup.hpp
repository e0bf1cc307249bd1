// rsetup: starts a new student. After a No/Yes confirmation it takes the
// student's name and writes a fresh student record with it; No or ESC leaves the
// old record as it was.
#pragma once

#include <cstdint>

namespace setup {

// What rsetup ends with whenever it ends by itself.
constexpr int exit_status = -99;
// The longest name; the 22nd character finishes it at once.
constexpr int name_limit = 22;

// The No/Yes confirmation on window 0: 0 for No, 1 for Yes.
int ask_clear();

// The status rule of rsetup: a fresh record is in no mode.
std::int16_t fresh_status();

// The whole program after the start-up steps: the dialog, then the record
// written or left alone. Returns the exit status (always exit_status).
int run();

}  // namespace setup
