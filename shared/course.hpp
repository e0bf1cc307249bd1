// Item files: up to ten questions each, with their text, choices, explanations and
// header fields, loaded line by line into the item buffer. The question start
// table says where each question's block begins; it is rebuilt on every load.
// The buffer's sizes and the header's field offsets come from the format's
// tables (course_format.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "shared/course_format.hpp"
#include "shared/lines.hpp"

namespace course {

constexpr int item_slot_bytes = course_format::item_slot_bytes;
constexpr int item_slot_count = course_format::item_slot_count;
constexpr int item_max_line = course_format::item_max_line;
constexpr int questions_per_file = course_format::questions_per_file;
using item_buffer = course_lines::line_buffer<item_slot_bytes, item_slot_count>;

// The two course file sets, indexed from 1; index 0 is the blank name.
constexpr std::array<std::string_view, 5> test_item_files = {" ", "velr05.dat", "velr06.dat",
                                                             "velr07.dat", "velr08.dat"};
constexpr std::array<std::string_view, 5> test_passage_files = {" ", "velr05.p1", "velr06.p1",
                                                                "velr07.p1", "velr08.p1"};
constexpr std::array<std::string_view, 9> skill_item_files = {
    " ",           "velrs01.dat", "velrs02.dat", "velrs03.dat", "velrs04.dat",
    "velrs05.dat", "velrs06.dat", "velrs07.dat", "velrs08.dat"};
constexpr std::array<std::string_view, 17> skill_passage_files = {
    " ",          "velrs01.p1", "velrs02.p1", "velrs03.p1", "velrs04.p1", "velrs05.p1",
    "velrs06.p1", "velrs07.p1", "velrs08.p1", "velrs09.p1", "velrs10.p1", "velrs11.p1",
    "velrs12.p1", "velrs13.p1", "velrs14.p1", "velrs15.p1", "velrs16.p1"};

// The name at index in a file table; an index outside the table names no file
// (its open then fails as a missing file's does).
std::string_view file_name(std::span<const std::string_view> table, int index);

// An item file as loaded: its lines, and the question start table rebuilt from
// line 1 on every load.
struct item_file {
    item_buffer lines{};
    // Entry k is the line where question k + 1 begins, 0 when the file has no
    // such question.
    std::array<std::int16_t, questions_per_file> question_start{};
    // Copies of lines 1 and 2 of the file, as read.
    std::array<char, item_slot_bytes> question_table_line{};
    std::array<char, item_slot_bytes> second_line{};
};

// How a load went, and the whole seconds it took by the wall clock (the timed
// test adds them to its deadline).
struct item_load {
    course_lines::load_end end;
    int seconds;
};
// Loads an item file and rebuilds its question start table.
item_load load_items(item_file& file, std::string_view name);

// The header line of the question at `position` (0..9) of the file; 0 for
// none, or for a position outside the table.
std::int16_t question_start_at(const item_file& file, int position);
// The position of the file's last question: the one before the first 0 in its
// question start table.
int last_question_position(const item_file& file);

// Line `line` of the file; empty outside the buffer.
std::string_view item_line(const item_file& file, int line);
std::string_view item_line(const item_buffer& buffer, int line);

// Fields of a question header line (byte offsets), as the format's header table
// has them; choice c's explanation and row are c - 1 fields after the first's.
namespace field {
constexpr int text_lines = course_format::header_offset(course_format::header::text_lines);
constexpr int explanation_1 = course_format::header_offset(course_format::header::explanation_1);
constexpr int question_number = course_format::header_offset(course_format::header::question_number);
constexpr int key = course_format::header_offset(course_format::header::key);
constexpr int choice_row_1 = course_format::header_offset(course_format::header::choice_row_1);
constexpr int passage = course_format::header_offset(course_format::header::passage);
constexpr int letter_set = course_format::header_offset(course_format::header::letter_set);
constexpr int topic = course_format::header_offset(course_format::header::topic);
}
// The number in a header line's field.
int header_field(std::string_view header, int offset);

// A question as its header line describes it: its fields, and where its
// explanation blocks lie (they follow the question text, choice 1's first).
struct question_fields {
    int line = 0;                      // its header line
    int text_lines = 0;                // the lines of its question text
    std::array<int, 4> why{};          // explanation lines of choices 1..4
    std::array<int, 4> why_start{};    // their first lines
    std::array<int, 4> choice_row{};   // the choices' interior rows of the question window
    int number = 0, key = 0, passage = 0, letter_set = 0, topic = 0;  // letter_set: the header's field
};
// The fields of the question whose header, at line question_line, is `header`.
question_fields read_question_fields(std::string_view header, int question_line);

static_assert(skill_passage_files.size() - 1 == course_format::skill_passages);
static_assert(test_item_files.size() - 1 == course_format::test_questions / questions_per_file);

}  // namespace course
