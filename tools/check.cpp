// velcourse check: the course files as the programs read them.
//
// Every file is read whole, CR LF folded to LF as the programs' readers fold it,
// and looked at line by line as the author wrote it (a line that the programs
// would split is reported once and then taken as written, so one fault gives one
// message). The fields, their ranges and their messages, and every limit, come
// from the format's tables (shared/course_format.hpp); each rule here is one small
// function, and each file's check a short driver that runs them in the order of
// its messages. The item files are walked block by block the way the question
// start table walks them; the answer key is compared with the practice test's
// headers. The logo is a picture's memory, read as bytes: its size and the bytes
// the screen never shows.
#include "tools/check.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <set>
#include <span>
#include <string_view>

#include "platform/files.hpp"
#include "platform/picture_layout.hpp"
#include "shared/course.hpp"
#include "shared/course_format.hpp"
#include "shared/help.hpp"
#include "shared/passage.hpp"
#include "shared/screens/help_screen.hpp"  // the help windows' places: constants only, no window code
#include "shared/scoring.hpp"
#include "tools/files.hpp"
#include "tools/shown.hpp"

namespace velcourse {

namespace {

using course_format::field_row;
using course_format::value_range;
namespace header = course_format::header;

// The limits the programs' readers and windows set, from the format.
static_assert(course_format::answer_key_title_bytes == scoring::title_limit - 1,
              "the check's title line is the score report's");
static_assert(course_format::test_questions == scoring::question_count);
static_assert(passage::full_view_page{}.last == course_format::full_view_page_lines,
              "the full view's first page is the one the least passage fills");

// ---------------------------------------------------------------- the course's files

struct item_file {
    std::string_view name;
    bool skill;
    bool holds_ten;     // a file read before another of its run
    int first_number;   // the practice test's number of its first question; 0 for none
    int set;            // the set's index (file p of the test, set s of the skill builders)
};
constexpr std::array<item_file, 12> item_files = {{
    {"velr05.dat", false, true, 1, 1},
    {"velr06.dat", false, true, 11, 2},
    {"velr07.dat", false, true, 21, 3},
    {"velr08.dat", false, false, 31, 4},
    {"velrs01.dat", true, true, 0, 1},
    {"velrs02.dat", true, false, 0, 2},
    {"velrs03.dat", true, true, 0, 3},
    {"velrs04.dat", true, false, 0, 4},
    {"velrs05.dat", true, true, 0, 5},
    {"velrs06.dat", true, false, 0, 6},
    {"velrs07.dat", true, true, 0, 7},
    {"velrs08.dat", true, false, 0, 8},
}};

struct help_file {
    std::string_view name;
    toolkit::rectangle window;  // the help window of the program that reads it
    bool needs_page_1;
    bool skill;  // read by the skill builders, whose toolkit has the "~1" escape
};
constexpr std::array<help_file, 6> help_files = {{
    {"menu1.hlp", help::menu_help_window.place, false, false},
    {"vel_r.hlp", help::mode_help_window.place, true, false},
    {"vel_rx.hlp", help::mode_help_window.place, true, false},
    {"vel_rt.hlp", help::mode_help_window.place, true, false},
    {"vel_rts.hlp", help::mode_help_window.place, true, true},
    {"vel_rs.hlp", help::score_help_window.place, true, false},
}};

// A help window's interior rows, and its widest line: one less than the
// interior's columns (the frame takes a row and a column on each side).
constexpr int interior_rows(const toolkit::rectangle& window) { return window.bottom - window.top - 1; }
constexpr int widest_line(const toolkit::rectangle& window) { return window.right - window.left - 2; }
static_assert(interior_rows(help::menu_help_window.place) == 19 && widest_line(help::menu_help_window.place) == 64);

// ---------------------------------------------------------------- reading and reporting

int to_int(std::size_t value) { return value > 1000000000 ? 1000000000 : static_cast<int>(value); }

struct reporter {
    std::string file;
    std::vector<diagnostic> list;
    void error(int line, int column, std::string message) {
        list.push_back({file, line, column, severity::error, std::move(message)});
    }
    void warning(int line, int column, std::string message) {
        list.push_back({file, line, column, severity::warning, std::move(message)});
    }
};

// A file's diagnostics, in the order of their places, onto the course's list.
void hand_over(reporter& r, std::vector<diagnostic>& out) {
    std::stable_sort(r.list.begin(), r.list.end(), [](const diagnostic& a, const diagnostic& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    out.insert(out.end(), r.list.begin(), r.list.end());
}

// Line `number` (from 1) of a file, empty past its end.
std::string_view line_of(const text_file& file, int number) {
    if (number < 1 || number > static_cast<int>(file.lines.size())) return {};
    return file.lines[static_cast<std::size_t>(number - 1)];
}

// ---------------------------------------------------------------- the format's messages

// A value for one of a message's placeholders.
struct filling {
    std::string_view name;  // "expected" for "{expected}"
    std::string text;
};

// A format message with "{value}", "{least}", "{most}" and the other
// placeholders given filled in; a placeholder not given stays as written.
std::string filled(std::string_view message, int value, value_range range, std::initializer_list<filling> more = {}) {
    std::string text;
    std::size_t at = 0;
    while (at < message.size()) {
        const std::size_t open = message.find('{', at);
        const std::size_t close = open == std::string_view::npos ? open : message.find('}', open);
        if (close == std::string_view::npos) break;
        text += message.substr(at, open - at);
        const std::string_view name = message.substr(open + 1, close - open - 1);
        if (name == "value") {
            text += std::to_string(value);
        } else if (name == "least") {
            text += std::to_string(range.least);
        } else if (name == "most") {
            text += std::to_string(range.most);
        } else {
            const filling* given = nullptr;
            for (const filling& f : more)
                if (f.name == name) given = &f;
            text += given != nullptr ? given->text : std::string(message.substr(open, close - open + 1));
        }
        at = close + 1;
    }
    text += message.substr(std::min(at, message.size()));
    return text;
}

// A value read from a field (-1 when it could not be read) outside the range.
bool outside(int value, value_range range) { return value >= 0 && (value < range.least || value > range.most); }

// Reports a field's value outside the range the rule applies (the row's own
// unless the rule narrows it); true when it did.
bool value_fault(reporter& r, int line_number, const field_row& row, int value, value_range range,
                 std::initializer_list<filling> more = {}) {
    if (!outside(value, range)) return false;
    r.error(line_number, row.offset + 1, filled(row.message, value, range, more));
    return true;
}
bool value_fault(reporter& r, int line_number, const field_row& row, int value) {
    return value_fault(r, line_number, row, value, row.range);
}

// ---------------------------------------------------------------- three-column fields

enum class field_fault { none, blank, not_a_number, not_right_aligned, three_digits };

struct field_reading {
    int value = -1;  // -1 when the field cannot be read as the author meant it
    field_fault fault = field_fault::none;
    int column = 0;  // where the fault is (from 1)
};

// A three-column field: at most two digits, right-aligned.
field_reading read_field(std::string_view line, const field_row& row) {
    const std::size_t start = static_cast<std::size_t>(row.offset);
    std::array<char, course_format::field_width> cells = {' ', ' ', ' '};
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (start + i < line.size()) cells[i] = line[start + i];
    field_reading reading;
    reading.column = row.offset + 1;
    int first_digit = -1, last_digit = -1, value = 0;
    for (int i = 0; i < course_format::field_width; ++i) {
        const char c = cells[static_cast<std::size_t>(i)];
        if (c == ' ') continue;
        if (c < '0' || c > '9') {
            reading.fault = field_fault::not_a_number;
            reading.column = row.offset + 1 + i;
            return reading;
        }
        if (first_digit >= 0 && last_digit != i - 1) {  // a blank between digits
            reading.fault = field_fault::not_right_aligned;
            return reading;
        }
        if (first_digit < 0) first_digit = i;
        last_digit = i;
        value = value * 10 + (c - '0');
    }
    if (first_digit < 0) {
        reading.fault = field_fault::blank;
        return reading;
    }
    reading.value = value;
    if (last_digit != course_format::field_width - 1)
        reading.fault = field_fault::not_right_aligned;
    else if (first_digit == 0)
        reading.fault = field_fault::three_digits;
    return reading;
}

// "the key (columns 19-21)"
std::string field_place(const field_row& row) {
    return std::string(row.name) + " (columns " + std::to_string(row.offset + 1) + "-" +
           std::to_string(row.offset + row.width) + ")";
}

// Reads a field and reports its fault; the value, or -1 when it cannot be used.
int checked_field(reporter& r, int line_number, std::string_view line, const field_row& row) {
    const field_reading reading = read_field(line, row);
    const std::string where = field_place(row);
    switch (reading.fault) {
        case field_fault::none:
            break;
        case field_fault::blank:
            r.error(line_number, reading.column,
                    where + " is blank; a blank field would take the next field's number");
            break;
        case field_fault::not_a_number: {
            const char c = line[static_cast<std::size_t>(reading.column - 1)];
            r.error(line_number, reading.column,
                    where + " holds '" + std::string(1, c) + "'; a field is a number, right-aligned");
            break;
        }
        case field_fault::not_right_aligned:
            r.error(line_number, reading.column,
                    where + " is not right-aligned: its last digit must stand in column " +
                        std::to_string(row.offset + row.width));
            break;
        case field_fault::three_digits:
            r.error(line_number, reading.column,
                    where + " has three digits; at most two, so that a blank separates it from the field before");
            break;
    }
    return reading.value;
}

bool readable(std::string_view line, const field_row& row) { return read_field(line, row).fault == field_fault::none; }

// A line whose fourteen fields all read cleanly: where a header line is expected.
bool looks_like_header(std::string_view line) {
    return std::all_of(course_format::header_fields.begin(), course_format::header_fields.end(),
                       [&](const field_row& row) { return readable(line, row); });
}

// A line that should hold a table's fields but has four or more that cannot be
// read is reported once, as a whole, rather than field by field.
bool unreadable_line(reporter& r, int line_number, std::string_view line, std::span<const field_row> fields,
                     const std::string& what) {
    const int unreadable = to_int(static_cast<std::size_t>(std::count_if(
        fields.begin(), fields.end(), [&](const field_row& row) { return !readable(line, row); })));
    if (unreadable < 4) return false;
    r.error(line_number, 1,
            "this should be " + what + ", right-aligned, but " + std::to_string(unreadable) + " of its " +
                std::to_string(fields.size()) + " fields cannot be read");
    return true;
}

// ---------------------------------------------------------------- shown lines

enum class line_role { unshown, question_text, explanation, passage, help };

std::string_view role_name(line_role role) {
    switch (role) {
        case line_role::question_text: return "question-text line";
        case line_role::explanation: return "explanation line";
        case line_role::passage: return "passage line";
        case line_role::help: return "help line";
        case line_role::unshown: break;
    }
    return "line";
}

// One message per line: too wide for its window, or else too long for its reader.
void check_line(reporter& r, int number, std::string_view text, line_role role, int width, std::string_view window,
                int byte_limit, bool skill) {
    if (role != line_role::unshown) {
        const width_scan scan = scan_width(text, skill, width);
        if (scan.width > width) {
            r.error(number, scan.first_over,
                    std::string(role_name(role)) + " is " + std::to_string(scan.width) + " columns wide; " +
                        std::string(window) + " shows at most " + std::to_string(width));
            return;
        }
    }
    if (to_int(text.size()) > byte_limit)
        r.error(number, byte_limit + 1,
                "line is " + std::to_string(to_int(text.size())) + " bytes long; the programs read at most " +
                    std::to_string(byte_limit) + " before its line end and would split it");
}

// In the skill builders a "~" not followed by "1" still arms the escape, so the
// next "1" shown anywhere becomes a degree sign.
void check_tildes(reporter& r, int number, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '~' && (i + 1 >= text.size() || text[i + 1] != '1')) {
            r.warning(number, to_int(i) + 1,
                      "'~' without '1' after it is not shown, and the next '1' shown anywhere becomes a degree sign");
            return;
        }
}

// Markup that a "}" does not close within lines first..last: a warning at the
// first opener after the last "}".
void check_markup(reporter& r, const text_file& file, int first, int last, std::string_view within) {
    int open_line = 0, open_column = 0;
    char opener = 0;
    for (int number = first; number <= last; ++number) {
        const std::string_view text = line_of(file, number);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '}') {
                open_line = 0;
            } else if ((text[i] == '{' || text[i] == '@') && open_line == 0) {
                open_line = number;
                open_column = to_int(i) + 1;
                opener = text[i];
            }
        }
    }
    if (open_line != 0)
        r.warning(open_line, open_column,
                  std::string("'") + opener + "' has no '}' after it within " + std::string(within) +
                      "; everything shown after it stays " + (opener == '{' ? "inverse" : "yellow"));
}

// ---------------------------------------------------------------- item files

// What the answer key is compared with: a practice-test question's header.
struct test_question {
    int key = 0;
    int topic = 0;
    std::string file;
    int line = 0;
};

// How often the key is the strictly longest or shortest choice, by kind of file.
struct length_counts {
    int questions = 0, longest = 0, shortest = 0;
};

struct course_state {
    std::string dir;
    std::map<int, test_question> test;             // by question number
    std::set<std::pair<bool, int>> passages_named; // (skill, passage number)
    std::array<length_counts, 2> key_lengths{};    // the practice test's, the skill builders'
};

// An item file as it is walked: the role each line turns out to have, and where
// the faults go.
struct item_walk {
    course_state& course;
    const item_file& kind;
    const text_file& file;
    reporter& r;
    int line_count;
    std::vector<line_role> roles;  // by line number; every line unshown until a block claims it
};

// What line 1 says: the line counts of the blocks of questions 1..9 (-1 where a
// field cannot be read), and how many questions the file holds.
struct question_table {
    std::array<int, course_format::questions_per_file> stated{};  // stated[j] for j = 1..9
    int questions = course_format::questions_per_file;
    int ending_field = 0;  // the field whose 0 ended the questions; 0 for none
};

// A question's header line as read, and what its fields let the check go on with.
struct question_block {
    int question;  // its position in the file, from 1
    int start;     // its header line
    std::array<int, header::count> values{};  // -1 where a field cannot be read
    bool text_lines_valid = false;
    bool explanations_known = true, explanations_in_range = true;
    std::array<bool, course_format::choices> row_valid{};
    int length = -1;  // 1 + T + E1 + .. + E4, or -1 when they cannot be trusted
    int value(int index) const { return values[static_cast<std::size_t>(index)]; }
};

const field_row& row_of(int index) { return course_format::header_row(index); }

// More lines than the programs read.
void check_item_length(item_walk& w) {
    if (w.line_count > course_format::most_item_lines)
        w.r.error(course_format::most_item_lines + 1, 0,
                  "the file has " + std::to_string(w.line_count) + " lines; the programs read at most " +
                      std::to_string(course_format::most_item_lines));
}

// Line 1: a number nothing uses, then the line counts of the blocks of questions
// 1..9; every field after the first 0 must be 0 as well.
question_table read_question_table(item_walk& w) {
    question_table table;
    table.stated.fill(-1);
    const std::string_view line_1 = line_of(w.file, 1);
    const auto& fields = course_format::question_table_fields;
    if (unreadable_line(w.r, 1, line_1, fields, "the question table line (ten three-column numbers)")) return table;
    checked_field(w.r, 1, line_1, fields[0]);
    for (int j = 1; j < course_format::questions_per_file; ++j) {
        const field_row& row = course_format::question_table_row(j);
        const int value = checked_field(w.r, 1, line_1, row);
        table.stated[static_cast<std::size_t>(j)] = value;
        if (table.ending_field == 0 && value == 0) {
            table.ending_field = j;
            table.questions = j;
        } else if (table.ending_field != 0 && value > 0) {
            w.r.error(1, row.offset + 1,
                      std::string(row.name) + " is " + std::to_string(value) + ", but field " +
                          std::to_string(table.ending_field) +
                          "'s 0 ended the file's questions; every later field must be 0 too");
        }
    }
    return table;
}

// A file read before another of its run holds ten questions.
void check_question_count(item_walk& w, const question_table& table) {
    if (!w.kind.holds_ten || table.questions == course_format::questions_per_file) return;
    const int column = course_format::question_table_row(table.ending_field).offset + 1;
    w.r.error(1, column,
              "the file holds " + std::to_string(table.questions) + " question(s); " +
                  (w.kind.skill ? "a skill-builder set read before the next set of its area"
                                : "each of the practice test's first three item files") +
                  " must hold ten");
}

// The header line's fourteen fields, each read and its fault reported.
void read_header(item_walk& w, question_block& q) {
    w.roles[static_cast<std::size_t>(q.start)] = line_role::unshown;
    const std::string_view header_line = line_of(w.file, q.start);
    if (unreadable_line(w.r, q.start, header_line, course_format::header_fields,
                        "question " + std::to_string(q.question) + "'s header line (fourteen three-column numbers)")) {
        q.values.fill(-1);
        return;
    }
    for (int i = 0; i < header::count; ++i)
        q.values[static_cast<std::size_t>(i)] = checked_field(w.r, q.start, header_line, row_of(i));
}

// T: the question text fits the question window.
void check_text_lines(item_walk& w, question_block& q) {
    const int t = q.value(header::text_lines);
    value_fault(w.r, q.start, row_of(header::text_lines), t);
    q.text_lines_valid = t >= 0 && !outside(t, row_of(header::text_lines).range);
}

// E1..E4: each explanation fits the tutorial's window.
void check_explanation_lines(item_walk& w, question_block& q) {
    for (int c = 0; c < course_format::choices; ++c) {
        const int index = header::explanation_1 + c;
        if (q.value(index) < 0) q.explanations_known = false;
        if (value_fault(w.r, q.start, row_of(index), q.value(index))) q.explanations_in_range = false;
    }
}

// The two explanations that take the most lines together fit the review.
void check_explanation_pair(item_walk& w, const question_block& q) {
    if (!q.explanations_known || !q.explanations_in_range) return;
    const auto lines = [&](int c) { return q.value(header::explanation_1 + c); };
    int worst_a = 0, worst_b = 1;
    for (int a = 0; a < course_format::choices; ++a)
        for (int b = a + 1; b < course_format::choices; ++b)
            if (lines(a) + lines(b) > lines(worst_a) + lines(worst_b)) {
                worst_a = a;
                worst_b = b;
            }
    const int pair = lines(worst_a) + lines(worst_b);
    if (pair > course_format::most_explanation_pair)
        w.r.error(q.start, row_of(header::explanation_1 + worst_b).offset + 1,
                  "the explanations of choices " + std::to_string(worst_a + 1) + " and " + std::to_string(worst_b + 1) +
                      " take " + std::to_string(pair) +
                      " lines together; the review shows both with two header lines in " +
                      std::to_string(course_format::review_rows) + " rows, so at most " +
                      std::to_string(course_format::most_explanation_pair));
}

// The practice test numbers its questions 1..40 in file order.
void check_question_number(item_walk& w, const question_block& q) {
    const int number = q.value(header::question_number);
    if (w.kind.first_number <= 0 || number < 0) return;
    const int expected = w.kind.first_number + q.question - 1;
    if (number == expected) return;
    const field_row& row = row_of(header::question_number);
    w.r.error(q.start, row.offset + 1,
              filled(row.message, number, row.range,
                     {{"question", std::to_string(q.question)}, {"expected", std::to_string(expected)}}));
}

// R1..R4: each choice's first row lies in the question text, below the one before.
void check_choice_rows(item_walk& w, question_block& q) {
    const int t = q.value(header::text_lines);
    int previous_row = -1;
    for (int c = 0; c < course_format::choices; ++c) {
        const field_row& row_field = row_of(header::choice_row_1 + c);
        const int row = q.value(header::choice_row_1 + c);
        if (row < 0) {
            previous_row = -1;
            continue;
        }
        if (!q.text_lines_valid) {
            previous_row = row;
            continue;
        }
        const bool in_text = !value_fault(w.r, q.start, row_field, row, {row_field.range.least, t - 1});
        if (in_text && previous_row >= 0 && row <= previous_row) {
            w.r.error(q.start, row_field.offset + 1,
                      "R" + std::to_string(c + 1) + " is " + std::to_string(row) + ", not below R" + std::to_string(c) +
                          "'s " + std::to_string(previous_row) + "; the choices' rows must ascend");
        } else if (in_text) {
            q.row_valid[static_cast<std::size_t>(c)] = true;
        }
        previous_row = row;
    }
}

// The passage number names a passage of the file's set, and that passage is there.
void check_passage_number(item_walk& w, const question_block& q) {
    const int passage = q.value(header::passage);
    if (passage < 0) return;
    const std::span<const std::string_view> names =
        w.kind.skill ? std::span<const std::string_view>(course::skill_passage_files) : course::test_passage_files;
    const field_row& row = row_of(header::passage);
    const value_range range{row.range.least, static_cast<int>(names.size()) - 1};
    if (value_fault(w.r, q.start, row, passage, range,
                     {{"passages", w.kind.skill ? "skill builders' passages" : "practice test's passages"}}))
        return;
    if (!w.course.passages_named.insert({w.kind.skill, passage}).second) return;
    const std::string_view name = names[static_cast<std::size_t>(passage)];
    if (!exists(join(w.course.dir, name)))  // what is there but refused is reported at the passage
        w.r.error(q.start, row.offset + 1,
                  "passage " + std::to_string(passage) + " is " + std::string(name) + ", which is missing");
}

// The header's rules, in the order of their fields.
void check_header(item_walk& w, question_block& q) {
    check_text_lines(w, q);
    check_explanation_lines(w, q);
    check_explanation_pair(w, q);
    check_question_number(w, q);
    value_fault(w.r, q.start, row_of(header::key), q.value(header::key));
    check_choice_rows(w, q);
    check_passage_number(w, q);
    value_fault(w.r, q.start, row_of(header::letter_set), q.value(header::letter_set));
    value_fault(w.r, q.start, row_of(header::topic), q.value(header::topic));
    // The answer key is compared by the question's place in the test, so a wrong
    // number is reported once, above, and does not shift the comparison.
    if (w.kind.first_number > 0)
        w.course.test[w.kind.first_number + q.question - 1] = {q.value(header::key), q.value(header::topic), w.r.file,
                                                               q.start};
    // The block's own length. (A T or E out of its range is the fault reported;
    // the block is not measured by it.)
    if (q.text_lines_valid && q.explanations_known && q.explanations_in_range) {
        q.length = 1 + q.value(header::text_lines);
        for (int c = 0; c < course_format::choices; ++c) q.length += q.value(header::explanation_1 + c);
    }
}

// The shown text of a choice from its rows of the question text: the label and
// the indents taken off, the rows joined by one blank.
int choice_length(const text_file& file, int first_line, int end_line, bool skill) {
    std::string text;
    for (int line = first_line; line < end_line; ++line) {
        std::string_view row = line_of(file, line);
        const std::size_t begin = row.find_first_not_of(' ');
        if (begin == std::string_view::npos) continue;
        row.remove_prefix(begin);
        if (line == first_line && !row.empty()) {
            row.remove_prefix(1);  // the label letter
            const std::size_t after = row.find_first_not_of(' ');
            row.remove_prefix(after == std::string_view::npos ? row.size() : after);
        }
        if (!text.empty()) text += ' ';
        text += row;
    }
    return visible_width(text, skill);
}

// Counts whether the key is the strictly longest or shortest choice.
void count_key_length(item_walk& w, const question_block& q) {
    const int key = q.value(header::key);
    if (outside(key, row_of(header::key).range) || key < 0) return;
    if (!std::all_of(q.row_valid.begin(), q.row_valid.end(), [](bool valid) { return valid; })) return;
    const int text_start = q.start + 1;
    std::array<int, course_format::choices> length{};
    for (int c = 0; c < course_format::choices; ++c) {
        const int first = text_start + q.value(header::choice_row_1 + c);
        const int last = c < course_format::choices - 1 ? text_start + q.value(header::choice_row_1 + c + 1)
                                                        : text_start + q.value(header::text_lines);
        length[static_cast<std::size_t>(c)] =
            choice_length(w.file, first, std::min(last, w.line_count + 1), w.kind.skill);
    }
    const int mine = length[static_cast<std::size_t>(key - 1)];
    bool longest = true, shortest = true;
    for (int c = 0; c < course_format::choices; ++c) {
        if (c == key - 1) continue;
        longest = longest && mine > length[static_cast<std::size_t>(c)];
        shortest = shortest && mine < length[static_cast<std::size_t>(c)];
    }
    length_counts& counts = w.course.key_lengths[w.kind.skill ? 1 : 0];
    ++counts.questions;
    counts.longest += longest ? 1 : 0;
    counts.shortest += shortest ? 1 : 0;
}

// Each choice's first row starts with the label of its letter set.
void check_choice_labels(item_walk& w, const question_block& q) {
    const int letter_set = q.value(header::letter_set);
    if (!q.text_lines_valid || letter_set < 0 || outside(letter_set, row_of(header::letter_set).range)) return;
    for (int c = 0; c < course_format::choices; ++c) {
        const int row = q.value(header::choice_row_1 + c);
        const int line = q.start + 1 + row;
        if (!q.row_valid[static_cast<std::size_t>(c)] || line > w.line_count) continue;
        const std::string_view labels = course_format::letter_sets[static_cast<std::size_t>(letter_set)];
        const char label = labels[static_cast<std::size_t>(c)];
        if (first_shown(line_of(w.file, line), w.kind.skill) != label)
            w.r.warning(line, 1,
                        "the first row of choice " + std::string(1, label) + " (row " + std::to_string(row) +
                            ") should start with its label; the review and the tutorial mark the choice over "
                            "its first two cells");
    }
}

// A block whose length is known: its lines take their roles, and its markup,
// key and labels are looked at.
void check_block(item_walk& w, const question_block& q) {
    if (q.length <= 0) return;
    const int end = std::min(q.start + q.length - 1, w.line_count);
    for (int line = q.start + 1; line <= end; ++line)
        w.roles[static_cast<std::size_t>(line)] =
            line - q.start <= q.value(header::text_lines) ? line_role::question_text : line_role::explanation;
    check_markup(w.r, w.file, q.start + 1, end, "this question's block");
    count_key_length(w, q);
    check_choice_labels(w, q);
}

// Where the block after a question's starts, as line 1 and the header line say;
// 0 when neither says. Where the two differ that is reported, and the walk goes
// on from whichever of the two lands on a header line.
int next_block_start(item_walk& w, const question_table& table, const question_block& q) {
    const int count = table.stated[static_cast<std::size_t>(q.question)];
    if (count > 0 && q.length > 0 && count != q.length) {
        w.r.error(1, course_format::question_table_row(q.question).offset + 1,
                  "the line count of question " + std::to_string(q.question) + "'s block is " + std::to_string(count) +
                      ", but its header line (line " + std::to_string(q.start) +
                      ") makes it 1 + T + E1 + E2 + E3 + E4 = " + std::to_string(q.length));
        const bool count_lands = looks_like_header(line_of(w.file, q.start + count));
        if (!count_lands && looks_like_header(line_of(w.file, q.start + q.length))) return q.start + q.length;
        return q.start + count;
    }
    if (count > 0) return q.start + count;
    if (q.length > 0) return q.start + q.length;
    return 0;
}

// The last block ends where the file does.
void check_last_block_end(item_walk& w, const question_block& q) {
    if (q.length <= 0) return;
    const int end = q.start + q.length - 1;
    if (end > w.line_count)
        w.r.error(q.start, 1,
                  "question " + std::to_string(q.question) + "'s block needs lines up to " + std::to_string(end) +
                      ", but the file ends at line " + std::to_string(w.line_count));
    else if (end < w.line_count)
        w.r.warning(end + 1, 0,
                    "the lines after the last question's block (from line " + std::to_string(end + 1) +
                        ") are never shown");
}

// Walks the blocks from line 3 as the question start table does.
void check_blocks(item_walk& w, const question_table& table) {
    int start = course_format::first_block_line;
    for (int k = 1; k <= table.questions; ++k) {
        if (start > w.line_count) {
            const int column = k > 1 ? course_format::question_table_row(k - 1).offset + 1 : 0;
            w.r.error(1, column,
                      "question " + std::to_string(k) + "'s block would start at line " + std::to_string(start) +
                          ", but the file ends at line " + std::to_string(w.line_count));
            return;
        }
        question_block q{k, start};
        read_header(w, q);
        check_header(w, q);
        check_block(w, q);
        if (k == table.questions) {
            check_last_block_end(w, q);
            return;
        }
        start = next_block_start(w, table, q);
        if (start == 0) return;  // nowhere to go on from
    }
}

// Every line against its window and its reader, by the role it has.
void check_item_lines(item_walk& w) {
    for (int number = 1; number <= w.line_count; ++number) {
        const line_role role = w.roles[static_cast<std::size_t>(number)];
        const std::string_view text = line_of(w.file, number);
        check_line(w.r, number, text, role, course_format::shown_width,
                   role == line_role::question_text ? "the question window" : "the explanation window",
                   course_format::item_line_bytes, w.kind.skill);
        if (w.kind.skill && role != line_role::unshown) check_tildes(w.r, number, text);
    }
}

void check_item_file(course_state& course, const item_file& kind, std::vector<diagnostic>& out) {
    reporter r{join(course.dir, kind.name), {}};
    const text_file file = read_text(r.file, "an item file");
    if (!file.found) {
        r.error(0, 0,
                "the item file " + std::string(kind.name) + " " + (file.refusal.empty() ? "is missing" : file.refusal));
        hand_over(r, out);
        return;
    }
    item_walk w{course, kind, file, r, to_int(file.lines.size()), std::vector<line_role>(file.lines.size() + 1)};
    check_item_length(w);
    if (w.line_count == 0) {
        r.error(0, 0, "the item file is empty");
        hand_over(r, out);
        return;
    }
    const question_table table = read_question_table(w);
    check_question_count(w, table);
    check_blocks(w, table);
    check_item_lines(w);
    hand_over(r, out);
}

// ---------------------------------------------------------------- passage files

// Line 1 starts with N; the lines the programs read of the passage (all of them
// up to the buffer's, or N + 1 when N is in range).
int check_text_line_count(reporter& r, const text_file& file) {
    const course_format::passage_count_field& n_field = course_format::passage_text_lines;
    const value_range range = n_field.range;
    const int line_count = to_int(file.lines.size());
    const std::string_view line_1 = line_of(file, 1);
    const int read = std::min(line_count, course_format::passage_max_line);
    std::size_t at = 0;
    while (at < line_1.size() && line_1[at] == ' ') ++at;
    if (at >= line_1.size() || line_1[at] < '0' || line_1[at] > '9') {
        r.error(1, to_int(at) + 1, filled(n_field.missing, 0, range));
        return read;
    }
    const int column = to_int(at) + 1;
    int n = 0;
    while (at < line_1.size() && line_1[at] >= '0' && line_1[at] <= '9' && n < 1000) n = n * 10 + (line_1[at++] - '0');
    if (n < range.least)
        r.error(1, column, filled(n_field.too_few, n, range));
    else if (n > range.most)
        r.error(1, column,
                filled(n_field.too_many, n, range, {{"lines", std::to_string(course_format::passage_max_line)}}));
    else if (line_count < n + 1)
        r.error(1, column,
                "N is " + std::to_string(n) + " (text on lines 2 to " + std::to_string(n + 1) +
                    "), but the file ends at line " + std::to_string(line_count));
    else if (line_count > n + 1)
        r.warning(n + 2, 0, "the lines after line " + std::to_string(n + 1) + " (N + 1) are never shown");
    return outside(n, range) ? read : std::min(read, n + 1);
}

void check_passage(const std::string& dir, std::string_view name, bool skill, std::vector<diagnostic>& out) {
    reporter r{join(dir, name), {}};
    const text_file file = read_text(r.file, "a passage file");
    if (!file.found) {
        // A missing passage is reported where a question names it.
        if (!file.refusal.empty()) r.error(0, 0, "the passage " + std::string(name) + " " + file.refusal);
        hand_over(r, out);
        return;
    }
    const int last = check_text_line_count(r, file);
    check_markup(r, file, 1, last, "the passage");
    for (int number = 1; number <= last; ++number) {
        const std::string_view text = line_of(file, number);
        check_line(r, number, text, line_role::passage, course_format::passage_width, "the passage window",
                   course_format::passage_line_bytes, skill);
        if (skill) check_tildes(r, number, text);
    }
    hand_over(r, out);
}

// ---------------------------------------------------------------- help files

// A help file as it is checked: which lines a page shows.
struct help_walk {
    const help_file& kind;
    const text_file& file;
    reporter& r;
    int line_count;
    std::vector<bool> shown;  // by line number
};

// A page that is not there (its first and last line 0): page 0 is always needed,
// page 1 by the programs that show it for their keys.
void check_missing_page(help_walk& w, int page) {
    if (page == 0)
        w.r.error(1, course_format::page_first_row(0).offset + 1,
                  "page 0 is missing (its first and last line are 0); every help file needs it");
    else if (page == 1 && w.kind.needs_page_1)
        w.r.error(1, course_format::page_first_row(1).offset + 1,
                  "page 1 is missing (its first and last line are 0); this program shows it for its keys");
}

// Page p's first and last lines against the help buffer, each other, the
// program's window and the file; the page's lines are marked shown.
void check_page(help_walk& w, int page, int first, int last) {
    const std::string p = std::to_string(page);
    const field_row& first_row = course_format::page_first_row(page);
    const field_row& last_row = course_format::page_last_row(page);
    const bool first_fault = value_fault(w.r, 1, first_row, first);
    const bool last_fault = value_fault(w.r, 1, last_row, last);
    if (first_fault || last_fault) return;
    const int column = last_row.offset + 1;
    if (first > last) {
        w.r.error(1, column,
                  "page " + p + " ends at line " + std::to_string(last) + ", before its first line " +
                      std::to_string(first));
        return;
    }
    const int rows = interior_rows(w.kind.window);
    if (last - first + 1 > rows)
        w.r.error(1, column,
                  "page " + p + " has " + std::to_string(last - first + 1) + " lines; this program's help window shows " +
                      std::to_string(rows));
    if (last > w.line_count)
        w.r.error(1, column,
                  "page " + p + " ends at line " + std::to_string(last) + ", but the file has " +
                      std::to_string(w.line_count) + " lines");
    for (int number = first; number <= std::min(last, w.line_count); ++number)
        w.shown[static_cast<std::size_t>(number)] = true;
    check_markup(w.r, w.file, first, std::min(last, w.line_count), "page " + p);
}

// Line 1, the page table, page by page.
void check_page_table(help_walk& w) {
    const std::string_view table = line_of(w.file, 1);
    if (unreadable_line(w.r, 1, table, course_format::page_table_fields,
                        "the page table (the first lines of pages 0 to 8, then their last lines)"))
        return;
    for (int page = 0; page < course_format::help_pages; ++page) {
        const int first = checked_field(w.r, 1, table, course_format::page_first_row(page));
        const int last = checked_field(w.r, 1, table, course_format::page_last_row(page));
        if (first == 0 && last == 0)
            check_missing_page(w, page);
        else if (first >= 0 && last >= 0)
            check_page(w, page, first, last);
    }
}

// Every line against the program's help window (a shown one) and its reader.
void check_help_lines(help_walk& w) {
    if (w.line_count > course_format::help_last_line)
        w.r.warning(course_format::help_last_line + 1, 0,
                    "the lines after line " + std::to_string(course_format::help_last_line) + " are never read");
    for (int number = 1; number <= w.line_count; ++number) {
        const std::string_view text = line_of(w.file, number);
        const bool is_shown = w.shown[static_cast<std::size_t>(number)];
        check_line(w.r, number, text, is_shown ? line_role::help : line_role::unshown, widest_line(w.kind.window),
                   "this program's help window", course_format::help_line_bytes, w.kind.skill);
        if (w.kind.skill && is_shown) check_tildes(w.r, number, text);
    }
}

void check_help(const std::string& dir, const help_file& kind, std::vector<diagnostic>& out) {
    reporter r{join(dir, kind.name), {}};
    const text_file file = read_text(r.file, "a help file");
    if (!file.found) {
        r.error(0, 0, "the help file " + std::string(kind.name) + " " + (file.refusal.empty() ? "is missing" : file.refusal));
        hand_over(r, out);
        return;
    }
    help_walk w{kind, file, r, to_int(file.lines.size()), std::vector<bool>(file.lines.size() + 1, false)};
    check_page_table(w);
    check_help_lines(w);
    hand_over(r, out);
}

// ---------------------------------------------------------------- the answer key

// A character after line 1 and its place: each one is a value.
struct value_at {
    char c;
    int line, column;
};

// The length of line 1 with its line end, or 0 (reported) when the score
// report would read some of the keys as part of it.
std::size_t check_title_line(reporter& r, const std::string& bytes) {
    const std::size_t line_end = bytes.find('\n');
    const std::size_t first_length = line_end == std::string::npos ? bytes.size() : line_end + 1;
    if (to_int(first_length) <= course_format::answer_key_title_bytes) return first_length;
    r.error(1, course_format::answer_key_title_bytes,
            "line 1 has " + std::to_string(to_int(first_length)) +
                " characters with its line end; the score report reads at most " +
                std::to_string(course_format::answer_key_title_bytes) + ", and the rest would be read as keys");
    return 0;
}

std::vector<value_at> values_after(const std::string& bytes, std::size_t first_length) {
    std::vector<value_at> values;
    int line = 2, column = 1;
    for (std::size_t i = first_length; i < bytes.size(); ++i) {
        values.push_back({bytes[i], line, column});
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return values;
}

// The 80 values are there and are digits; false, reported, at the first that is not.
bool check_value_digits(reporter& r, const std::vector<value_at>& values) {
    const std::string all = std::to_string(course_format::answer_key_values);
    const std::string each = std::to_string(course_format::test_questions);
    for (int i = 0; i < course_format::answer_key_values; ++i) {
        if (i >= to_int(values.size())) {
            r.error(values.empty() ? 2 : values.back().line, 0,
                    "the answer key has " + std::to_string(i) + " values; it needs " + all +
                        " digits: the keys of questions 1 to " + each + ", then their topics");
            return false;
        }
        const value_at& v = values[static_cast<std::size_t>(i)];
        if (v.c < '0' || v.c > '9') {
            r.error(v.line, v.column,
                    std::string(v.c == '\n' ? "a line end" : "'" + std::string(1, v.c) + "'") + " stands as value " +
                        std::to_string(i + 1) + " of the " + all + " and is read as 0; the " + each + " keys and " +
                        each + " topics are digits, with nothing between them");
            return false;
        }
    }
    return true;
}

// Each key and topic in range and the same as the practice test's header says.
void check_key_values(reporter& r, const course_state& course, const std::vector<value_at>& values) {
    for (int q = 1; q <= course_format::test_questions; ++q) {
        const auto it = course.test.find(q);
        for (const course_format::answer_key_part& part : course_format::answer_key_parts) {
            const value_at& v = values[static_cast<std::size_t>(q - 1 + part.first_value)];
            const int value = v.c - '0';
            if (outside(value, part.range)) {
                r.error(v.line, v.column, filled(part.message, value, part.range, {{"question", std::to_string(q)}}));
                continue;
            }
            if (it == course.test.end()) continue;
            const bool is_topic = part.first_value != 0;
            const int expected = is_topic ? it->second.topic : it->second.key;
            if (!outside(expected, part.range) && expected >= 0 && expected != value)
                r.error(v.line, v.column,
                        std::string(part.name) + " of question " + std::to_string(q) + " is " + std::to_string(value) +
                            " here but " + std::to_string(expected) + " in " + it->second.file + ":" +
                            std::to_string(it->second.line));
        }
    }
}

// What follows the 80 digits is read and never used.
void check_after_values(reporter& r, const std::vector<value_at>& values) {
    for (std::size_t i = static_cast<std::size_t>(course_format::answer_key_values); i < values.size(); ++i)
        if (values[i].c != '\n' && values[i].c != ' ') {
            r.warning(values[i].line, values[i].column,
                      "the characters after the " + std::to_string(course_format::answer_key_values) +
                          " digits are read and not used");
            return;
        }
}

void check_answer_key(const course_state& course, std::vector<diagnostic>& out) {
    reporter r{join(course.dir, scoring::key_file_name), {}};
    const file_bytes file = read_folded(r.file, "an answer key");
    if (!file.found) {
        r.error(0, 0, "the answer key ar_vel.dat " + (file.refusal.empty() ? "is missing" : file.refusal));
        hand_over(r, out);
        return;
    }
    if (file.bytes.empty()) {
        r.error(0, 0, "the answer key is empty; the score report cannot read its first line");
        hand_over(r, out);
        return;
    }
    const std::size_t first_length = check_title_line(r, file.bytes);
    if (first_length == 0) {
        hand_over(r, out);
        return;
    }
    const std::vector<value_at> values = values_after(file.bytes, first_length);
    if (check_value_digits(r, values)) {
        check_key_values(r, course, values);
        check_after_values(r, values);
    }
    hand_over(r, out);
}

// ---------------------------------------------------------------- key lengths

// A key that is the longest choice far more often than chance lets a student
// find it without reading; one that is the shortest too often does the same.
constexpr double most_longest_rate = 0.30, most_shortest_rate = 0.25;

void check_key_lengths(const course_state& course, std::vector<diagnostic>& out) {
    reporter r{course.dir, {}};
    const std::array<std::string_view, 2> kinds = {"the practice test", "the skill builders"};
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const length_counts& counts = course.key_lengths[k];
        if (counts.questions == 0) continue;
        const auto percent = [&](int n) {
            char text[16];
            std::snprintf(text, sizeof text, "%.0f%%", 100.0 * n / counts.questions);
            return std::string(text);
        };
        if (counts.longest > most_longest_rate * counts.questions)
            r.warning(0, 0,
                      "in " + std::string(kinds[k]) + " the key is the longest choice in " +
                          std::to_string(counts.longest) + " of " + std::to_string(counts.questions) + " questions (" +
                          percent(counts.longest) + "); at most 30% keeps a choice's length from giving the answer away");
        if (counts.shortest > most_shortest_rate * counts.questions)
            r.warning(0, 0,
                      "in " + std::string(kinds[k]) + " the key is the shortest choice in " +
                          std::to_string(counts.shortest) + " of " + std::to_string(counts.questions) + " questions (" +
                          percent(counts.shortest) + "); more than one in four lets the shortest choice give the answer away");
    }
    hand_over(r, out);
}

// ---------------------------------------------------------------- the logo

void check_logo(const std::string& dir, std::vector<diagnostic>& out) {
    reporter r{join(dir, "vellogo.pic"), {}};
    // Read as bytes, as the start program reads it; one larger than the picture
    // is refused as of the wrong size.
    const file_bytes file = read_bytes(r.file, platform::picture_bytes, "the logo");
    std::error_code error;
    const std::uintmax_t size = file.why == platform::open_refusal::too_large ? std::filesystem::file_size(r.file, error)
                                                                              : file.bytes.size();
    if (!file.found && file.why != platform::open_refusal::too_large) {
        r.error(0, 0, "the logo vellogo.pic " + (file.refusal.empty() ? "is missing" : file.refusal));
        hand_over(r, out);
        return;
    }
    if (size != platform::picture_bytes) {
        r.error(0, 0,
                "the logo is " + (error ? "more than " + std::to_string(platform::picture_bytes) : std::to_string(size)) +
                    " bytes; it must be " + std::to_string(platform::picture_bytes) + " bytes, the memory of the " +
                    std::to_string(platform::picture_width) + " x " + std::to_string(platform::picture_height) +
                    " picture");
        hand_over(r, out);
        return;
    }
    const std::string& bytes = file.bytes;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto value = static_cast<unsigned char>(bytes[i]);
        if (value == 0 || platform::picture_byte_displayed(i)) continue;
        // The run of unshown bytes it lies in, for the message.
        std::size_t first = i, last = i;
        while (first > 0 && !platform::picture_byte_displayed(first - 1)) --first;
        while (last + 1 < bytes.size() && !platform::picture_byte_displayed(last + 1)) ++last;
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned>(value));
        r.error(0, 0,
                "byte " + std::to_string(i) + " is " + hex + ", but bytes " + std::to_string(first) + " to " +
                    std::to_string(last) + " are never shown on the screen; they must be 0");
        break;
    }
    hand_over(r, out);
}

}  // namespace

std::vector<diagnostic> check_course(const std::string& dir) {
    std::vector<diagnostic> out;
    course_state course;
    course.dir = dir;
    for (const item_file& kind : item_files) check_item_file(course, kind, out);
    for (std::size_t p = 1; p < course::test_passage_files.size(); ++p)
        check_passage(dir, course::test_passage_files[p], false, out);
    for (std::size_t p = 1; p < course::skill_passage_files.size(); ++p)
        check_passage(dir, course::skill_passage_files[p], true, out);
    for (const help_file& kind : help_files) check_help(dir, kind, out);
    check_answer_key(course, out);
    check_key_lengths(course, out);
    check_logo(dir, out);
    return out;
}

}  // namespace velcourse
