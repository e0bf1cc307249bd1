// Diagnostics in the form compilers use: FILE:LINE:COLUMN: error: message.
#include "tools/diagnostics.hpp"

namespace velcourse {

std::string format(const diagnostic& d) {
    std::string text = d.file;
    if (d.line > 0) {
        text += ':' + std::to_string(d.line);
        if (d.column > 0) text += ':' + std::to_string(d.column);
    }
    text += d.level == severity::error ? ": error: " : ": warning: ";
    text += d.message;
    return text;
}

bool has_error(const std::vector<diagnostic>& diagnostics) {
    for (const diagnostic& d : diagnostics)
        if (d.level == severity::error) return true;
    return false;
}

}  // namespace velcourse
