// velcourse questions: a compiled course's questions and choices as a student
// reads them, for pretesting: with each passage before its questions, or without
// the passages, to see what a reader who has not read them can still answer. The
// keys and the explanations are never printed.
#pragma once

#include <cstdio>
#include <string_view>
#include <vector>

namespace velcourse {

constexpr std::string_view questions_usage = "usage: velcourse questions DIR [--no-passages]\n";

// `velcourse questions DIR [--no-passages]`, given the arguments after
// "questions". DIR is checked as `velcourse check` checks it; a course with an
// error is refused with the check's errors on err. Otherwise writes to out, in
// the order a student meets them, the practice test's passages and questions and
// then the skill builders', each passage (its title and text, left out with
// --no-passages) under a heading that names its file, each question under one
// that names its number, its text as shown on screen (no markup; "~1" in the
// skill builders as the degree sign). Returns the exit status: 0, 1 when the
// course has an error or a file cannot be read, 2 for a usage error.
int questions(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err);

}  // namespace velcourse
