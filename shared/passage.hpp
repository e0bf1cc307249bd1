// Passage files and the passage window. A passage file's first line starts with N,
// the number of text lines; lines 2..N+1 are the text. The six-line window keeps a
// stretch of the passage beside each question and scrolls one line per key; the
// full view shows it in pages of 19 lines over the whole question screen.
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

// The passage window's state: N of the loaded passage and the lines on the
// window's top and bottom rows.
extern std::int16_t passage_lines;
extern std::int16_t first_shown;
extern std::int16_t last_shown;

// The windows the passage needs, made once at program start: window 7, the
// six-line passage window, shown at once; window 4, the full view (shared with
// the help window); and the toolkit's scroll rectangle set to window 7's interior.
void make_passage_windows();

// Loads a passage; fails through fatal with "PAR_FILE".
void par_file(passage_buffer& buffer, std::string_view name);

// What the windows show for line `line`: the line as loaded, or an empty row
// ("\n") past the passage's end or outside the buffer.
std::string_view shown_line(const passage_buffer& buffer, int line);

void show_passage(const passage_buffer& buffer);
// Up arrow: the text moves up one line, the next line comes in at the bottom.
void scroll_passage_up(const passage_buffer& buffer);
// Down arrow: the text moves down one line, the previous line comes in at the top.
void scroll_passage_down(const passage_buffer& buffer);
// The paged full view in window 4; returns when End is pressed.
void show_full_passage(const passage_buffer& buffer);
// The key legend "<lead> <↑> <↓>, Full <Home>" at row, column.
void passage_legend(std::string_view lead_text, int row, int column);

// The full view's page position: lines first..last are shown; at_end marks the
// short last page, and saved the last line that page would have had in full.
struct full_view_page {
    int first = 1;
    int last = 19;
    bool at_end = false;
    int saved = 0;
};
enum class full_view_key { next_page, previous_page };  // Pg Up, Pg Dn
// The page a paging key leads to, for a passage whose last text line is end.
full_view_page full_view_step(const full_view_page& page, full_view_key key, int end);

}  // namespace passage
