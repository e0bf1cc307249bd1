// The files velcourse reads: paths in a directory, and a file's bytes and lines
// as the programs' readers take them (CR LF folded to LF). Every file is opened
// without waiting and only when it is a regular file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velcourse {

// name in dir: "dir/name", or name alone for an empty dir.
std::string join(const std::string& dir, std::string_view name);

// True when path is a regular file (links followed).
bool file_exists(const std::string& path);

// The bytes of a file with CR LF folded to LF. Of a file far larger than any
// course file only the first part is read, which a check then reports. found
// says whether it could be opened; whole, when given, whether it was read
// without an error.
std::string read_folded(const std::string& path, bool& found, bool* whole = nullptr);

struct text_file {
    bool found = false;
    bool whole = false;              // read without an error
    std::vector<std::string> lines;  // lines[0] is line 1, without its line end
};

// A file's lines; a last line without its line end counts like the others.
text_file read_text(const std::string& path);

}  // namespace velcourse
