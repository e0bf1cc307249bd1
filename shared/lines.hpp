// Reading course files the way every loader does: line by line into fixed-width
// slots, with a byte limit per line. A line longer than the limit is split, the
// rest becoming the next line. CR LF reads as LF, so files written on either kind
// of system load the same; a last line without a line end is given one when its
// slot has room, so it ends its screen row like the others.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>

namespace course_lines {

// A course file far larger than any valid one is refused, not read.
constexpr std::size_t most_file_bytes = std::size_t{1} << 20;

// The next byte of a file with CR LF read as LF, or EOF.
int read_byte(std::FILE* file);

// Slot i of a line buffer holds line i as read, line end and terminator included.
template <std::size_t slot_bytes, std::size_t slot_count>
using line_buffer = std::array<std::array<char, slot_bytes>, slot_count>;

// How a load ended.
enum class load_end {
    end_of_file,  // every line of the file was read
    line_limit,   // the buffer's last line was read before the end of the file
    read_error,   // the file could not be read to its end
    open_error,   // the file could not be opened
};

struct load_result {
    load_end end;
    int lines;  // lines stored, in slots 1..lines
};

// Reads the file `name` (in the current directory) into slots 1..max_line of a
// buffer whose slots are slot_bytes wide, each line at most slot_bytes - 1 bytes
// with its line end. Slots the file does not reach are emptied. An empty name, or
// one naming another directory, cannot be opened.
load_result load_lines(std::string_view name, char* slots, std::size_t slot_bytes, int max_line);

template <std::size_t slot_bytes, std::size_t slot_count>
load_result load(std::string_view name, line_buffer<slot_bytes, slot_count>& buffer, int max_line) {
    static_assert(slot_count >= 2 && slot_bytes >= 2);
    if (max_line > static_cast<int>(slot_count) - 1) max_line = static_cast<int>(slot_count) - 1;
    return load_lines(name, buffer[0].data(), slot_bytes, max_line);
}

// Line `line` of a buffer as text (up to its terminator); empty outside 1..slot_count-1.
template <std::size_t slot_bytes, std::size_t slot_count>
std::string_view line_at(const line_buffer<slot_bytes, slot_count>& buffer, int line) {
    if (line < 1 || line >= static_cast<int>(slot_count)) return {};
    const auto& slot = buffer[static_cast<std::size_t>(line)];
    std::size_t length = 0;
    while (length < slot_bytes && slot[length] != '\0') ++length;
    return std::string_view(slot.data(), length);
}

// The number at a fixed offset of a line, read as a decimal text-to-integer
// conversion reads it: leading blanks skipped, an optional sign, digits up to the
// first non-digit; 0 when there is none or the offset is past the line. Held to
// the 16-bit range.
int number_at(std::string_view line, std::size_t offset);

}  // namespace course_lines
