// Course files are read the way every loader reads them: one line at a time
// into a fixed-width slot, at most slot_bytes - 1 bytes with the line end, the
// slot then terminated. A line that does not fit is split: the bytes left over
// begin the next line. A CR right before an LF is folded into the LF before the
// bytes are counted, so a file written with CR LF loads exactly as one written
// with LF. Slots 1..max_line that the file does not reach are emptied, so the
// lines of a file loaded earlier never show through; slot 0 is never written.
#include "shared/lines.hpp"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/files.hpp"

namespace course_lines {

namespace {

// A name the loaders may open: a plain file name in the current directory. The
// file tables' blank entry (" ") and an empty name name no file.
bool openable_name(std::string_view name) {
    if (name.empty() || name.find('/') != std::string_view::npos) return false;
    if (name.find('\0') != std::string_view::npos) return false;
    return name.find_first_not_of(' ') != std::string_view::npos;
}

// Reads one line into slot (slot_bytes wide), as a line reader with that limit
// does. Returns the bytes stored; 0 at the end of the file or on a read error.
std::size_t read_line(std::FILE* file, char* slot, std::size_t slot_bytes) {
    const std::size_t limit = slot_bytes - 1;
    std::size_t count = 0;
    bool line_end = false;
    while (count < limit) {
        const int byte = read_byte(file);
        if (byte == EOF) break;
        slot[count++] = static_cast<char>(byte);
        if (byte == '\n') {
            line_end = true;
            break;
        }
    }
    // A last line without its line end ends its screen row like the others.
    if (count > 0 && !line_end && count < limit && std::feof(file) && !std::ferror(file))
        slot[count++] = '\n';
    slot[count] = '\0';
    return count;
}

}  // namespace

int read_byte(std::FILE* file) {
    const int byte = std::getc(file);
    if (byte != '\r') return byte;
    const int after = std::getc(file);
    if (after == '\n') return '\n';
    if (after != EOF) std::ungetc(after, file);
    return byte;
}

load_result load_lines(std::string_view name, char* slots, std::size_t slot_bytes, int max_line) {
    if (!openable_name(name)) return {load_end::open_error, 0};
    const std::string path(name);
    std::FILE* file = platform::open_regular_file(path.c_str(), most_file_bytes);
    if (file == nullptr) return {load_end::open_error, 0};

    for (int line = 1; line <= max_line; ++line)
        std::memset(slots + static_cast<std::size_t>(line) * slot_bytes, 0, slot_bytes);

    load_result result{load_end::end_of_file, 0};
    for (int line = 1; line <= max_line; ++line) {
        char* slot = slots + static_cast<std::size_t>(line) * slot_bytes;
        if (read_line(file, slot, slot_bytes) == 0) {
            if (std::ferror(file)) result.end = load_end::read_error;
            std::fclose(file);
            return result;
        }
        result.lines = line;
    }
    // The buffer is full: say whether the file had more.
    if (std::getc(file) != EOF) result.end = load_end::line_limit;
    std::fclose(file);
    return result;
}

int number_at(std::string_view line, std::size_t offset) {
    if (offset >= line.size()) return 0;
    std::size_t at = offset;
    const auto is_space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    while (at < line.size() && is_space(line[at])) ++at;
    bool negative = false;
    if (at < line.size() && (line[at] == '+' || line[at] == '-')) negative = line[at++] == '-';
    long value = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        value = value * 10 + (line[at++] - '0');
        if (value > 32768) value = 32768;  // enough to know it is out of range
    }
    if (negative) value = -value;
    if (value > 32767) value = 32767;
    return static_cast<int>(value);
}

}  // namespace course_lines
