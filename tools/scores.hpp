// velcourse scores: the class view for teachers. Each run directory (one per
// student) is scored as the score report scores it, from its record and an
// answer key, and shown as one line of a table or of comma-separated values.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>
#include <vector>

namespace velcourse {

constexpr std::string_view scores_usage = "usage: velcourse scores [--csv] [--course COURSE_DIR] DIR...\n";

// The most bytes an answer key may have here: a course's key is about a hundred.
constexpr std::size_t most_key_bytes = 1024;

// `velcourse scores [--csv] [--course COURSE_DIR] DIR...`, given the arguments
// after "scores". Writes a header and one line per DIR, in the order given, to
// out; every DIR that cannot be scored is reported on err with the path and what
// is wrong, and left out. Returns the exit status: 0, 1 when a DIR was left out
// (or the course's key cannot be used), 2 for a usage error.
int scores(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err);

}  // namespace velcourse
