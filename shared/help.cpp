// Help files. Slot 1 is the page table: page p's first line number in field p,
// its last in field 9 + p (course_format::page_table_fields).
#include "shared/help.hpp"

namespace help {

namespace {

enum class page_end { first, last };

int page_number(const help_buffer& buffer, int page, page_end end) {
    if (page < 0 || page >= course_format::help_pages) return 0;
    const int field = end == page_end::first ? page : course_format::help_pages + page;
    const int offset = course_format::page_table_fields[static_cast<std::size_t>(field)].offset;
    return course_lines::number_at(course_lines::line_at(buffer, 1), static_cast<std::size_t>(offset));
}

}  // namespace

course_lines::load_result load_help(help_buffer& buffer, std::string_view name) {
    return course_lines::load(name, buffer, help_max_line);
}

int page_first(const help_buffer& buffer, int page) { return page_number(buffer, page, page_end::first); }
int page_last(const help_buffer& buffer, int page) { return page_number(buffer, page, page_end::last); }

}  // namespace help
