// The files velcourse reads and writes. A file is read the way the programs
// read it: opened without waiting, only when it is a regular file within their
// limit, so what the programs would refuse is refused here too, with the reason
// in words. A file is written only as a new one, never through a path that is
// already there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.hpp"

namespace velcourse {

// The link the launcher keeps in a run directory to the course it is for.
constexpr std::string_view course_link_name = ".course";

// name in dir: "dir/name", or name alone for an empty dir.
std::string join(const std::string& dir, std::string_view name);

// True unless nothing is at path (links followed): what is there may still be
// refused, a link that loops for one, and is then reported as such.
bool exists(const std::string& path);

// "1 MB", or "1.2 MB" for a size that is no whole number of megabytes (rounded
// up, so that a size over a limit never reads as the limit itself).
std::string megabytes(std::uintmax_t bytes);

// A file as the programs would take it.
struct file_bytes {
    bool found = false;  // opened and read to its end
    platform::open_refusal why = platform::open_refusal::none;
    // When not found, why not in words, to follow the file's name: "is a fifo,
    // not a regular file", "is 1.2 MB; a passage file may be at most 1 MB",
    // "cannot be opened: Permission denied". Empty when nothing is there (a link
    // to nothing too).
    std::string refusal;
    std::string bytes;
};

// The bytes of a file as platform::open_regular_file opens it, with at most max_bytes;
// kind names such a file in the refusal of one too large ("a passage file").
file_bytes read_bytes(const std::string& path, std::size_t max_bytes, std::string_view kind);

// The same within the programs' own limit for a course file, with CR LF folded
// to LF as their readers fold it.
file_bytes read_folded(const std::string& path, std::string_view kind);

struct text_file {
    bool found = false;
    std::string refusal;             // as in file_bytes
    std::vector<std::string> lines;  // lines[0] is line 1, without its line end
};

// The lines of text, without their line ends; a last line without its line end
// counts like the others.
std::vector<std::string> split_lines(const std::string& text);

// A course file's lines, read as read_folded reads it; a last line without its
// line end counts like the others.
text_file read_text(const std::string& path, std::string_view kind);

// How writing a new file ended.
enum class new_file {
    written,        // made, written whole and on the disk
    already_there,  // something is at the path (a link to nothing too): nothing was made
    not_created,    // the file could not be made
    not_written,    // made, but its bytes could not all be written and synced
};

// Writes bytes to a new file at path, which must not be there yet (a link there
// is not followed either), and makes sure they reached the disk; the system's
// reason in words when it could not. A file that was made but not written stays.
new_file create_new_file(const std::string& path, std::string_view bytes, std::string& reason);

// create_new_file, true only for a file written.
bool write_new_file(const std::string& path, std::string_view bytes, std::string& reason);

}  // namespace velcourse
