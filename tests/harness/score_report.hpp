// The printed score report for 33 right of 40 (Prose Fiction 8, Humanities 10,
// Social Studies 9, Natural Sciences 6) for the student "Ann Lee", byte for
// byte: the unit tests' and the end-to-end tests' one copy of it.
#pragma once

#include <string>

namespace score_fixture {

inline const std::string thirty_three_report =
    "      VEL READING - [Score & Analysis]\n"
    "\n"
    "STUDENT: Ann Lee\n"
    "\n"
    "\n"
    "   Total Questions      = 40\n"
    "   Questions Correct    = 33\n"
    "   Questions Incorrect  =  7\n"
    "   Percent Correct      = 82.5\n"
    "\n"
    "     TOPIC                         QUESTIONS   CORRECT  PERCENT\n"
    "  Prose Fiction                        10         8      80.0\n"
    "  Humanities                           10        10     100.0\n"
    "  Social Studies                       10         9      90.0\n"
    "  Natural Sciences                     10         6      60.0\n"
    "\n";

}  // namespace score_fixture
