// velcourse build: compiles course sources (prose, questions, help pages and the
// logo, in the format of course-format.md) into the files the programs read.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/diagnostics.hpp"
#include "tools/shown.hpp"

namespace velcourse {

constexpr std::string_view build_usage = "usage: velcourse build [--quiet] SRC OUT\n";

// A line broken into rows of at most width visible columns (see shown.hpp)
// and at most max_bytes bytes (markup and "~1" take bytes but fewer columns); the
// first row is prefixed with first_prefix, the others with next_prefix, and both
// prefixes count. A word too wide for a row stands alone on its row (the caller
// reports it).
std::vector<std::string> wrap(std::string_view text, int width, int max_bytes, std::string_view first_prefix,
                              std::string_view next_prefix, bool skill);

// What a build wrote.
struct build_summary {
    int files = 0;       // every file written
    int questions = 0;   // in the item files written
    int passages = 0;    // passage files written
    int help_files = 0;
    bool answer_key = false;
    bool logo = false;
};

// Compiles every source under src into a directory of the build's own, checks
// that as `velcourse check` does, and only when neither finds an error moves the
// files into out (made when it is not there; a link to a directory is built
// into), each replacing the file or link of its name; the rest of out is left
// alone. An out that is a student's run directory is refused. Every fault comes
// back as a diagnostic at the source file, line and column it came from, the
// check's too (a fault of a compiled file that no source line made stays at that
// file, named as in out); a build with an error leaves out as it was. What was
// written goes to *summary when it is given.
std::vector<diagnostic> build_course(const std::string& src, const std::string& out,
                                     build_summary* summary = nullptr);

// `velcourse build [--quiet] SRC OUT`, given the arguments after "build": builds,
// writes every diagnostic to err and, when the course is built without error and
// not --quiet, one line saying what was built to out. Returns the exit status: 0,
// 1 when there is an error, 2 for a usage error.
int build_command(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err);

}  // namespace velcourse
