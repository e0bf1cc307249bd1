// The course file format, described once: every fixed-position field of the
// course files and every limit the programs' buffers and windows set. The
// programs' readers take their field offsets from here, the course tool's check
// its names, ranges and messages, and its build the layout it writes, so a new
// field or limit is one row or one constant.
//
// A numeric field is three columns, right-aligned, read from its byte offset as
// the readers read a number (blanks, then digits). A message's "{value}",
// "{least}" and "{most}" stand for the value found and the range it may hold;
// others, such as "{expected}", are filled in by the rule that reports it.
#pragma once

#include <array>
#include <string_view>

namespace course_format {

// ---------------------------------------------------------------- buffers

// Every line buffer is an array of slots, slot 0 never written; a slot holds a
// line's bytes, its line end and a terminator, so a line has two bytes less.
constexpr int slot_overhead = 2;

constexpr int item_slot_bytes = 75;   // the item buffer's slots: 73 bytes of text
constexpr int item_slot_count = 300;  // slots 0..299: lines 1..299
constexpr int item_max_line = item_slot_count - 1;
constexpr int item_line_bytes = item_slot_bytes - slot_overhead;
// The programs take a file that fills the item buffer as read whole, so a file
// kept one line short of the buffer is never cut off unnoticed.
constexpr int most_item_lines = item_max_line - 1;

constexpr int passage_slot_bytes = 72;  // the passage buffer's slots: 70 bytes of text
constexpr int passage_slot_count = 99;  // slots 0..98: lines 1..98
constexpr int passage_max_line = passage_slot_count - 1;
constexpr int passage_line_bytes = passage_slot_bytes - slot_overhead;

constexpr int help_slot_bytes = 75;  // the help buffer's slots, as wide as the item buffer's
constexpr int help_slot_count = 50;  // slots 0..49: lines 1..49
constexpr int help_max_line = help_slot_count - 1;
constexpr int help_line_bytes = help_slot_bytes - slot_overhead;

// ---------------------------------------------------------------- windows

// A window shows a line at most one column narrower than its interior.
// Question text and explanations keep to the explanation windows' interior
// (columns 3..77 framed), which the review and the tutorial show them in.
constexpr int question_window_columns = 73;
constexpr int shown_width = question_window_columns - 1;
constexpr int passage_window_columns = 71;  // window 7, columns 3..75 framed
constexpr int passage_width = passage_window_columns - 1;

constexpr int question_rows = 11;           // the question window's rows for the question text
constexpr int most_explanation_lines = 20;  // the tutorial's explanation window's rows
constexpr int review_rows = 18;             // the review's rows for two explanations
// The review shows two explanations with a header line each in its rows.
constexpr int most_explanation_pair = review_rows - 2;

// ---------------------------------------------------------------- item files

constexpr int field_width = 3;
constexpr int questions_per_file = 10;  // the question start table's entries
constexpr int test_questions = 40;      // the practice test: four item files of ten
constexpr int first_block_line = 3;     // line 1 the question table, line 2 a name
constexpr int choices = 4;              // every question has four choices

// The choices' labels by letter set, the header's letter-set field.
constexpr std::array<std::string_view, 2> letter_sets = {"ABCD", "FGHJ"};

// The values a field may hold.
struct value_range {
    int least, most;
};
constexpr value_range two_digits{0, 99};  // any value a field can be written with

// A numeric field of a fixed-position line.
struct field_row {
    std::string_view name;     // as the check names the field in a fault of its columns
    int offset;                // its first byte in the line
    int width;                 // its columns
    value_range range;         // what the programs can use
    std::string_view message;  // the check's message for a value outside the range; empty for none
};

// Line 1 of an item file, the question table line: a number nothing reads, then
// the line count of the blocks of questions 1..9; a 0 ends the file's questions.
constexpr std::array<field_row, questions_per_file> question_table_fields = {{
    {"the first field", 0, field_width, two_digits, ""},
    {"the line count of question 1's block", 3, field_width, two_digits, ""},
    {"the line count of question 2's block", 6, field_width, two_digits, ""},
    {"the line count of question 3's block", 9, field_width, two_digits, ""},
    {"the line count of question 4's block", 12, field_width, two_digits, ""},
    {"the line count of question 5's block", 15, field_width, two_digits, ""},
    {"the line count of question 6's block", 18, field_width, two_digits, ""},
    {"the line count of question 7's block", 21, field_width, two_digits, ""},
    {"the line count of question 8's block", 24, field_width, two_digits, ""},
    {"the line count of question 9's block", 27, field_width, two_digits, ""},
}};

constexpr const field_row& question_table_row(int field) {
    return question_table_fields[static_cast<std::size_t>(field)];
}

// A question block: its header line, T lines of question text, then the E1..E4
// lines of the four explanations. The header's fields by their row below.
namespace header {
constexpr int text_lines = 0, explanation_1 = 1, question_number = 5, key = 6, choice_row_1 = 7, passage = 11,
              letter_set = 12, topic = 13, count = 14;
}

constexpr int skill_passages = 16;  // the skill builders' passage files, the most a set has
constexpr std::array<field_row, header::count> header_fields = {{
    {"T (question-text lines)", 0, field_width, {1, question_rows},
     "T is {value}; the question text takes {least} to {most} lines (the question window's rows)"},
    {"E1 (lines of choice 1's explanation)", 3, field_width, {1, most_explanation_lines},
     "E1 is {value}; an explanation has {least} to {most} lines (the tutorial's explanation window)"},
    {"E2 (lines of choice 2's explanation)", 6, field_width, {1, most_explanation_lines},
     "E2 is {value}; an explanation has {least} to {most} lines (the tutorial's explanation window)"},
    {"E3 (lines of choice 3's explanation)", 9, field_width, {1, most_explanation_lines},
     "E3 is {value}; an explanation has {least} to {most} lines (the tutorial's explanation window)"},
    {"E4 (lines of choice 4's explanation)", 12, field_width, {1, most_explanation_lines},
     "E4 is {value}; an explanation has {least} to {most} lines (the tutorial's explanation window)"},
    {"the question number", 15, field_width, {1, test_questions},
     "the question number is {value}; question {question} of this file is question {expected} of the practice "
     "test ({least} to {most} in order across velr05.dat to velr08.dat)"},
    {"the key", 18, field_width, {1, choices}, "the key is {value}; it is a choice position, {least} to {most}"},
    // A choice's first row within the question text; rows ascend, so the range
    // the check applies is 0 to T - 1.
    {"R1 (choice 1's row)", 21, field_width, {0, question_rows - 1},
     "R1 is {value}; choice rows are {least} to T - 1 = {most}"},
    {"R2 (choice 2's row)", 24, field_width, {0, question_rows - 1},
     "R2 is {value}; choice rows are {least} to T - 1 = {most}"},
    {"R3 (choice 3's row)", 27, field_width, {0, question_rows - 1},
     "R3 is {value}; choice rows are {least} to T - 1 = {most}"},
    {"R4 (choice 4's row)", 30, field_width, {0, question_rows - 1},
     "R4 is {value}; choice rows are {least} to T - 1 = {most}"},
    // An index into the file's set's passage table; the practice test's has four.
    {"the passage number", 33, field_width, {1, skill_passages},
     "the passage number is {value}; the {passages} are {least} to {most}"},
    {"the letter set", 36, field_width, {0, static_cast<int>(letter_sets.size()) - 1},
     "the letter set is {value}; 0 labels the choices A to D, 1 F to J"},
    {"the topic", 39, field_width, {1, 4},
     "the topic is {value}; 1 Prose Fiction, 2 Humanities, 3 Social Studies, 4 Natural Sciences"},
}};

constexpr const field_row& header_row(int index) { return header_fields[static_cast<std::size_t>(index)]; }
constexpr int header_offset(int index) { return header_row(index).offset; }
constexpr int header_line_bytes = header::count * field_width;

// ---------------------------------------------------------------- passage files

// Line 1 of a passage file starts with N, the number of text lines (blanks before
// it are skipped); lines 2..N + 1 are the text.
constexpr int full_view_page_lines = 19;  // the full view's page
struct passage_count_field {
    std::string_view name;
    value_range range;
    std::string_view missing;   // line 1 does not start with a number
    std::string_view too_few;   // below the range
    std::string_view too_many;  // above it
};
constexpr passage_count_field passage_text_lines = {
    "N",
    // The full view's first page is the title line and a page less one of text;
    // the buffer's line 1 is the title line.
    {full_view_page_lines - 1, passage_max_line - 1},
    "line 1 must start with N, the number of text lines ({least} to {most})",
    "N is {value}; a passage has at least {least} text lines, so that the full view's first page is all passage",
    "N is {value}; a passage has at most {most} text lines ({lines} lines are read)",
};
constexpr int least_passage_lines = passage_text_lines.range.least;
constexpr int most_passage_lines = passage_text_lines.range.most;

// ---------------------------------------------------------------- help files

// Line 1 of a help file, the page table: the first lines of pages 0..8, then
// their last lines; 0 and 0 for a page that is not there. Lines 2..49 are text.
constexpr int help_pages = 9;
constexpr int help_first_line = 2;
constexpr int help_last_line = help_max_line;
constexpr value_range help_page_lines{help_first_line, help_last_line};
constexpr int page_table_fields_count = 2 * help_pages;
constexpr std::array<field_row, page_table_fields_count> page_table_fields = {{
    {"page 0's first line", 0, field_width, help_page_lines,
     "page 0 starts at line {value}; pages lie within lines {least} to {most}"},
    {"page 1's first line", 3, field_width, help_page_lines,
     "page 1 starts at line {value}; pages lie within lines {least} to {most}"},
    {"page 2's first line", 6, field_width, help_page_lines,
     "page 2 starts at line {value}; pages lie within lines {least} to {most}"},
    {"page 3's first line", 9, field_width, help_page_lines,
     "page 3 starts at line {value}; pages lie within lines {least} to {most}"},
    {"page 4's first line", 12, field_width, help_page_lines,
     "page 4 starts at line {value}; pages lie within lines {least} to {most}"},
    {"page 5's first line", 15, field_width, help_page_lines,
     "page 5 starts at line {value}; pages lie within lines {least} to {most}"},
    {"page 6's first line", 18, field_width, help_page_lines,
     "page 6 starts at line {value}; pages lie within lines {least} to {most}"},
    {"page 7's first line", 21, field_width, help_page_lines,
     "page 7 starts at line {value}; pages lie within lines {least} to {most}"},
    {"page 8's first line", 24, field_width, help_page_lines,
     "page 8 starts at line {value}; pages lie within lines {least} to {most}"},
    {"page 0's last line", 27, field_width, help_page_lines,
     "page 0 ends at line {value}; pages lie within lines {least} to {most}"},
    {"page 1's last line", 30, field_width, help_page_lines,
     "page 1 ends at line {value}; pages lie within lines {least} to {most}"},
    {"page 2's last line", 33, field_width, help_page_lines,
     "page 2 ends at line {value}; pages lie within lines {least} to {most}"},
    {"page 3's last line", 36, field_width, help_page_lines,
     "page 3 ends at line {value}; pages lie within lines {least} to {most}"},
    {"page 4's last line", 39, field_width, help_page_lines,
     "page 4 ends at line {value}; pages lie within lines {least} to {most}"},
    {"page 5's last line", 42, field_width, help_page_lines,
     "page 5 ends at line {value}; pages lie within lines {least} to {most}"},
    {"page 6's last line", 45, field_width, help_page_lines,
     "page 6 ends at line {value}; pages lie within lines {least} to {most}"},
    {"page 7's last line", 48, field_width, help_page_lines,
     "page 7 ends at line {value}; pages lie within lines {least} to {most}"},
    {"page 8's last line", 51, field_width, help_page_lines,
     "page 8 ends at line {value}; pages lie within lines {least} to {most}"},
}};
// The rows of page p's first and last line.
constexpr const field_row& page_first_row(int page) { return page_table_fields[static_cast<std::size_t>(page)]; }
constexpr const field_row& page_last_row(int page) {
    return page_table_fields[static_cast<std::size_t>(help_pages + page)];
}

// ---------------------------------------------------------------- the answer key

// ar_vel.dat: a title line, then one value a character: the keys of questions
// 1..40, then their topics.
constexpr int answer_key_title_bytes = 23;  // the score report's title reader: 24 bytes less its terminator
struct answer_key_part {
    std::string_view name;  // as the check names a value of the part
    int first_value;        // the index of question 1's value
    value_range range;
    std::string_view message;  // for a value outside the range
};
constexpr std::array<answer_key_part, 2> answer_key_parts = {{
    {"the key", 0, header_row(header::key).range,
     "the key of question {question} is {value}; it must be {least} to {most}"},
    {"the topic", test_questions, header_row(header::topic).range,
     "the topic of question {question} is {value}; it must be {least} to {most}"},
}};
constexpr int answer_key_values = static_cast<int>(answer_key_parts.size()) * test_questions;

// ---------------------------------------------------------------- what holds by construction

// Each table's fields stand side by side, three columns apart, from offset 0.
template <std::size_t count>
constexpr bool side_by_side(const std::array<field_row, count>& table) {
    for (std::size_t i = 0; i < count; ++i)
        if (table[i].width != field_width || table[i].offset != static_cast<int>(i) * field_width) return false;
    return true;
}
static_assert(side_by_side(question_table_fields));
static_assert(side_by_side(header_fields));
static_assert(side_by_side(page_table_fields));
static_assert(header_line_bytes <= item_line_bytes, "a header line fits an item slot");
static_assert(questions_per_file * field_width <= item_line_bytes, "the question table line fits an item slot");
static_assert(page_table_fields_count * field_width <= help_line_bytes, "the page table fits a help slot");
static_assert(shown_width <= item_line_bytes, "a shown line fits its slot");
static_assert(passage_width <= passage_line_bytes, "a shown passage line fits its slot");
static_assert(question_rows <= two_digits.most && most_explanation_lines <= two_digits.most);
static_assert(most_explanation_pair <= 2 * most_explanation_lines);
static_assert(header_row(header::choice_row_1 + choices - 1).name.starts_with("R4"));
static_assert(header_row(header::explanation_1 + choices - 1).name.starts_with("E4"));
static_assert(most_passage_lines + 1 <= passage_max_line, "N + 1 lines fit the passage buffer");

}  // namespace course_format
