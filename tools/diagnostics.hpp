// What velcourse tells an author: one message per fault, with the place in the
// file, in the form compilers use so editors can jump to it.
#pragma once

#include <string>
#include <vector>

namespace velcourse {

enum class severity { warning, error };

struct diagnostic {
    std::string file;  // the path as the user named it (directory + "/" + file name)
    int line = 0;      // from 1; 0 when the fault is the file as a whole
    int column = 0;    // from 1; 0 when the fault is the line as a whole
    severity level = severity::error;
    std::string message;
};

// "FILE:LINE:COLUMN: error: message" (or "warning:"); LINE and COLUMN are left out
// when they are 0.
std::string format(const diagnostic& d);

// True when any diagnostic is an error.
bool has_error(const std::vector<diagnostic>& diagnostics);

}  // namespace velcourse
