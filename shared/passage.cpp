// Passage files. Slot 1 begins with N, the number of text lines; lines 2..N+1
// are the text, so the passage's last line is N + 1. The buffer holds lines
// 1..98, so N is read as at most 97. Every row past the passage's last line, or
// for a line the file did not have, is an empty row: a short passage never shows
// lines of one loaded before it.
#include "shared/passage.hpp"

#include <algorithm>

namespace passage {

namespace {

constexpr std::string_view empty_row = "\n";
constexpr int most_text_lines = passage_max_line - 1;

}  // namespace

course_lines::load_result load_passage(passage_buffer& buffer, std::string_view name) {
    return course_lines::load(name, buffer, passage_max_line);
}

int text_line_count(const passage_buffer& buffer) {
    return std::clamp(course_lines::number_at(course_lines::line_at(buffer, 1), 0), 0, most_text_lines);
}

std::string_view shown_line(const passage_buffer& buffer, int line) {
    if (line < 1 || line > text_line_count(buffer) + 1) return empty_row;
    const std::string_view text = course_lines::line_at(buffer, line);
    return text.empty() ? empty_row : text;
}

full_view_page full_view_step(const full_view_page& page, full_view_key key, int end) {
    full_view_page next = page;
    if (key == full_view_key::next_page) {
        // On the last page already: the same page again.
        if (next.at_end) return next;
        next.first += page_lines;
        next.last += page_lines;
        if (next.last >= end) {
            next.saved = next.last;
            next.last = end;
            next.at_end = true;
        }
        return next;
    }
    next.first -= page_lines;
    next.last -= page_lines;
    if (next.at_end) {
        next.last = next.saved - page_lines;
        next.at_end = false;
    } else if (next.first < 1) {
        next.first = 1;
        next.last = page_lines;
    }
    return next;
}

}  // namespace passage
