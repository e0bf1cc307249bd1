// velcourse build: compiles course sources (prose, questions, help pages and the
// logo, in the format of course-format.md) into the files the programs read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/diagnostics.hpp"
#include "tools/shown.hpp"

namespace velcourse {

// A line broken into rows of at most width visible columns (see shown.hpp)
// and at most max_bytes bytes (markup and "~1" take bytes but fewer columns); the
// first row is prefixed with first_prefix, the others with next_prefix, and both
// prefixes count. A word too wide for a row stands alone on its row (the caller
// reports it).
std::vector<std::string> wrap(std::string_view text, int width, int max_bytes, std::string_view first_prefix,
                              std::string_view next_prefix, bool skill);

// Compiles every source under src into out. Source faults come back as diagnostics;
// the files of a source with an error are not written. Returns the diagnostics.
std::vector<diagnostic> build_course(const std::string& src, const std::string& out);

}  // namespace velcourse
