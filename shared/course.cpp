// Item files. Line 1 is the question table line (course_format's
// question_table_fields): field j the number of lines of question j's block; the
// blocks follow one another from line 3. The question start table is rebuilt
// from line 1 on every load, a 0 field marking the end of the questions (and
// restarting the running sum, so a nonzero field after it counts from 0 again).
//
// A file of 299 lines or more fills the buffer; the rest of it is not read, and
// the table is built from the lines that were, so a previous file's table is
// never left in force.
#include "shared/course.hpp"

#include <algorithm>
#include <cstring>

#include "platform/clock.hpp"

namespace course {

namespace {

// Copies line `line` of the buffer, as read, into a line-wide array.
void copy_line(const item_buffer& buffer, int line, std::array<char, item_slot_bytes>& copy) {
    copy.fill('\0');
    const std::string_view text = item_line(buffer, line);
    std::memcpy(copy.data(), text.data(), std::min(text.size(), copy.size() - 1));
}

std::int16_t to_line_number(int value) { return static_cast<std::int16_t>(std::clamp(value, -32768, 32767)); }

}  // namespace

std::string_view file_name(std::span<const std::string_view> table, int index) {
    if (index < 0 || index >= static_cast<int>(table.size())) return {};
    return table[static_cast<std::size_t>(index)];
}

item_load load_items(item_file& file, std::string_view name) {
    const std::int64_t started = platform::time_of_day_seconds();
    const course_lines::load_result result = course_lines::load(name, file.lines, item_max_line);
    if (result.end == course_lines::load_end::open_error || result.end == course_lines::load_end::read_error)
        return {result.end, 0};
    const std::int64_t finished = platform::time_of_day_seconds();

    copy_line(file.lines, 1, file.question_table_line);
    const std::string_view table_line = item_line(file.lines, 1);
    file.question_start[0] = course_format::first_block_line;
    int running = course_format::first_block_line;
    for (int j = 1; j < questions_per_file; ++j) {
        const int offset = course_format::question_table_fields[static_cast<std::size_t>(j)].offset;
        const int lines = course_lines::number_at(table_line, static_cast<std::size_t>(offset));
        running = lines == 0 ? 0 : running + lines;
        file.question_start[static_cast<std::size_t>(j)] = to_line_number(running);
    }
    copy_line(file.lines, 2, file.second_line);

    if (finished < started) return {result.end, 0};  // the wall clock was set back
    return {result.end, static_cast<int>(std::min<std::int64_t>(finished - started, 32767))};
}

std::int16_t question_start_at(const item_file& file, int position) {
    if (position < 0 || position >= questions_per_file) return 0;
    return file.question_start[static_cast<std::size_t>(position)];
}

int last_question_position(const item_file& file) {
    int position = 0;
    while (position + 1 < questions_per_file && question_start_at(file, position + 1) != 0) ++position;
    return position;
}

std::string_view item_line(const item_file& file, int line) { return course_lines::line_at(file.lines, line); }

std::string_view item_line(const item_buffer& buffer, int line) { return course_lines::line_at(buffer, line); }

int header_field(std::string_view header, int offset) {
    if (offset < 0) return 0;
    return course_lines::number_at(header, static_cast<std::size_t>(offset));
}

question_fields read_question_fields(std::string_view header, int question_line) {
    question_fields fields;
    fields.line = question_line;
    fields.text_lines = header_field(header, field::text_lines);
    int start = question_line + fields.text_lines + 1;
    for (std::size_t c = 0; c < fields.why.size(); ++c) {
        const int offset = 3 * static_cast<int>(c);
        fields.why[c] = header_field(header, field::explanation_1 + offset);
        fields.why_start[c] = start;
        start += fields.why[c];
        fields.choice_row[c] = header_field(header, field::choice_row_1 + offset);
    }
    fields.number = header_field(header, field::question_number);
    fields.key = header_field(header, field::key);
    fields.passage = header_field(header, field::passage);
    fields.letter_set = header_field(header, field::letter_set);
    fields.topic = header_field(header, field::topic);
    return fields;
}

}  // namespace course
