// velcourse check: validates a course directory in its final form (the files the
// programs read), rule by rule, and reports every fault it finds.
#pragma once

#include <string>
#include <vector>

#include "tools/diagnostics.hpp"

namespace velcourse {

// Checks every course file of the directory: the practice-test and skill-builder item
// files and passages, the six help files, "ar_vel.dat" and the logo "vellogo.pic".
// dir is used as given in the diagnostics' file names.
std::vector<diagnostic> check_course(const std::string& dir);

}  // namespace velcourse
