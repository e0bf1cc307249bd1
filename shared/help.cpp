// Help files. Slot 1 is the page table: page p's first line number at offset
// 3p, its last at offset 27 + 3p.
#include "shared/help.hpp"

namespace help {

namespace {

constexpr int page_count = 9;
constexpr int last_lines_offset = 27;

int page_number(const help_buffer& buffer, int page, int base) {
    if (page < 0 || page >= page_count) return 0;
    return course_lines::number_at(course_lines::line_at(buffer, 1), static_cast<std::size_t>(base + 3 * page));
}

}  // namespace

course_lines::load_result load_help(help_buffer& buffer, std::string_view name) {
    return course_lines::load(name, buffer, help_max_line);
}

int page_first(const help_buffer& buffer, int page) { return page_number(buffer, page, 0); }
int page_last(const help_buffer& buffer, int page) { return page_number(buffer, page, last_lines_offset); }

}  // namespace help
