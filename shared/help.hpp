// Help files. A help file's first line is a page table (the first and last line
// of pages 0..8); lines 2..49 are the text. Showing a page is the help screen's
// (shared/screens/help_screen.hpp).
#pragma once

#include <string_view>

#include "shared/course_format.hpp"
#include "shared/lines.hpp"

namespace help {

constexpr int help_slot_bytes = course_format::help_slot_bytes;
constexpr int help_slot_count = course_format::help_slot_count;
constexpr int help_max_line = course_format::help_max_line;
using help_buffer = course_lines::line_buffer<help_slot_bytes, help_slot_count>;

// Loads a help file (lines 1..49).
course_lines::load_result load_help(help_buffer& buffer, std::string_view name);

// Page p's first and last line from the page table (0 for a page outside 0..8).
int page_first(const help_buffer& buffer, int page);
int page_last(const help_buffer& buffer, int page);

}  // namespace help
