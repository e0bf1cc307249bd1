// Passage files. A passage file's first line starts with N, the number of text
// lines; lines 2..N+1 are the text. Showing them is the passage screen's
// (shared/screens/passage_screen.hpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "shared/course_format.hpp"
#include "shared/lines.hpp"

namespace passage {

constexpr int passage_slot_bytes = course_format::passage_slot_bytes;
constexpr int passage_slot_count = course_format::passage_slot_count;
constexpr int passage_max_line = course_format::passage_max_line;
using passage_buffer = course_lines::line_buffer<passage_slot_bytes, passage_slot_count>;

// The full view's lines per page.
constexpr int page_lines = course_format::full_view_page_lines;

// Loads a passage into the buffer.
course_lines::load_result load_passage(passage_buffer& buffer, std::string_view name);

// N of the loaded passage, held to what the buffer can hold.
int text_line_count(const passage_buffer& buffer);

// What the windows show for line `line`: the line as loaded, or an empty row
// ("\n") past the passage's end or outside the buffer.
std::string_view shown_line(const passage_buffer& buffer, int line);

// The full view's page position: lines first..last are shown; at_end marks the
// short last page, and saved the last line that page would have had in full.
struct full_view_page {
    int first = 1;
    int last = page_lines;
    bool at_end = false;
    int saved = 0;
};
enum class full_view_key { next_page, previous_page };  // Pg Up, Pg Dn
// The page a paging key leads to, for a passage whose last text line is end.
full_view_page full_view_step(const full_view_page& page, full_view_key key, int end);

}  // namespace passage
