// velcourse check: the course files as the programs read them.
//
// Every file is read whole, CR LF folded to LF as the programs' readers fold it,
// and looked at line by line as the author wrote it (a line that the programs
// would split is reported once and then taken as written, so one fault gives one
// message). The item files are walked block by block the way the question start
// table walks them; the answer key is compared with the practice test's headers.
// The logo is a picture's memory, read as bytes: its size and the bytes the
// screen never shows.
#include "tools/check.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>

#include "platform/files.hpp"
#include "platform/picture_layout.hpp"
#include "shared/course.hpp"
#include "tools/files.hpp"
#include "tools/shown.hpp"

namespace velcourse {

namespace {

// ---------------------------------------------------------------- the course's files

// The bytes a reader takes of a line before its line end.
constexpr int item_line_bytes = 73;     // 75-byte slots: 74 with the line end
constexpr int help_line_bytes = 73;     // the same slots
constexpr int passage_line_bytes = 70;  // 72-byte slots: 71 with the line end

constexpr int shown_width = 72;    // question text and explanations: 73 interior columns
constexpr int passage_width = 70;  // the six-line window: 71 interior columns
constexpr int question_rows = 11;
constexpr int most_explanation_lines = 20;  // the tutorial's explanation window
constexpr int most_explanation_pair = 16;   // the review: two blocks and two header lines in 18 rows
constexpr int most_item_lines = 298;
constexpr int questions_per_file = 10;
constexpr int test_questions = 40;
constexpr int least_passage_lines = 18, most_passage_lines = 97;
constexpr int help_first_line = 2, help_last_line = 49;
constexpr int answer_key_first_line = 23;  // with its line end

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
    int rows;     // the help window's interior rows
    int columns;  // the widest line: one less than the interior's columns
    bool needs_page_1;
    bool skill;   // read by the skill builders, whose toolkit has the "~1" escape
};
constexpr std::array<help_file, 6> help_files = {{
    {"menu1.hlp", 19, 64, false, false},
    {"vel_r.hlp", 20, 71, true, false},
    {"vel_rx.hlp", 20, 71, true, false},
    {"vel_rt.hlp", 20, 71, true, false},
    {"vel_rts.hlp", 20, 71, true, true},
    {"vel_rs.hlp", 21, 74, true, false},
}};

// The header line's fourteen fields.
namespace field {
constexpr int text_lines = 0, explanation_1 = 1, question_number = 5, key = 6, choice_row_1 = 7, passage = 11,
              letter_set = 12, topic = 13, count = 14;
}
constexpr std::array<std::string_view, field::count> header_field_names = {
    "T (question-text lines)",
    "E1 (lines of choice 1's explanation)",
    "E2 (lines of choice 2's explanation)",
    "E3 (lines of choice 3's explanation)",
    "E4 (lines of choice 4's explanation)",
    "the question number",
    "the key",
    "R1 (choice 1's row)",
    "R2 (choice 2's row)",
    "R3 (choice 3's row)",
    "R4 (choice 4's row)",
    "the passage number",
    "the letter set",
    "the topic",
};
constexpr std::array<std::string_view, 2> letter_sets = {"ABCD", "FGHJ"};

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

std::string columns_of(int index) {
    return "columns " + std::to_string(3 * index + 1) + "-" + std::to_string(3 * index + 3);
}

// ---------------------------------------------------------------- three-column fields

enum class field_fault { none, blank, not_a_number, not_right_aligned, three_digits };

struct field_reading {
    int value = -1;  // -1 when the field cannot be read as the author meant it
    field_fault fault = field_fault::none;
    int column = 0;  // where the fault is (from 1)
};

// Field `index` of a line of three-column fields: at most two digits, right-aligned.
field_reading read_field(std::string_view line, int index) {
    const std::size_t start = static_cast<std::size_t>(3 * index);
    std::array<char, 3> cells = {' ', ' ', ' '};
    for (std::size_t i = 0; i < 3; ++i)
        if (start + i < line.size()) cells[i] = line[start + i];
    field_reading reading;
    reading.column = 3 * index + 1;
    int first_digit = -1, last_digit = -1, value = 0;
    for (int i = 0; i < 3; ++i) {
        const char c = cells[static_cast<std::size_t>(i)];
        if (c == ' ') continue;
        if (c < '0' || c > '9') {
            reading.fault = field_fault::not_a_number;
            reading.column = 3 * index + 1 + i;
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
    if (last_digit != 2)
        reading.fault = field_fault::not_right_aligned;
    else if (first_digit == 0)
        reading.fault = field_fault::three_digits;
    return reading;
}

// Reads a field and reports its fault; the value, or -1 when it cannot be used.
int checked_field(reporter& r, int line_number, std::string_view line, int index, std::string_view what) {
    const field_reading reading = read_field(line, index);
    const std::string where = std::string(what) + " (" + columns_of(index) + ")";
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
                        std::to_string(3 * index + 3));
            break;
        case field_fault::three_digits:
            r.error(line_number, reading.column,
                    where + " has three digits; at most two, so that a blank separates it from the field before");
            break;
    }
    return reading.value;
}

bool readable(std::string_view line, int index) {
    const field_fault fault = read_field(line, index).fault;
    return fault == field_fault::none;
}

// A line whose fourteen fields all read cleanly: where a header line is expected.
bool looks_like_header(std::string_view line) {
    for (int i = 0; i < field::count; ++i)
        if (!readable(line, i)) return false;
    return true;
}

// A line that should hold `count` fields but has four or more that cannot be read
// is reported once, as a whole, rather than field by field.
bool unreadable_line(reporter& r, int line_number, std::string_view line, int count, const std::string& what) {
    int unreadable = 0;
    for (int i = 0; i < count; ++i)
        if (!readable(line, i)) ++unreadable;
    if (unreadable < 4) return false;
    r.error(line_number, 1,
            "this should be " + what + ", right-aligned, but " + std::to_string(unreadable) + " of its " +
                std::to_string(count) + " fields cannot be read");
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

void check_item_file(course_state& course, const item_file& kind, std::vector<diagnostic>& out) {
    reporter r{join(course.dir, kind.name), {}};
    const text_file file = read_text(r.file, "an item file");
    if (!file.found) {
        r.error(0, 0,
                "the item file " + std::string(kind.name) + " " + (file.refusal.empty() ? "is missing" : file.refusal));
        hand_over(r, out);
        return;
    }
    const int line_count = to_int(file.lines.size());
    std::vector<line_role> roles(file.lines.size() + 1, line_role::unshown);
    if (line_count > most_item_lines)
        r.error(most_item_lines + 1, 0,
                "the file has " + std::to_string(line_count) + " lines; the programs read at most " +
                    std::to_string(most_item_lines));

    if (line_count == 0) {
        r.error(0, 0, "the item file is empty");
        hand_over(r, out);
        return;
    }

    // Line 1: a number nothing uses, then the line counts of the blocks of questions 1..9.
    const std::string_view line_1 = line_of(file, 1);
    const bool table_readable = !unreadable_line(r, 1, line_1, 10, "the question table line (ten three-column numbers)");
    if (table_readable) checked_field(r, 1, line_1, 0, "the first field");
    std::array<int, 10> stated{};  // stated[j]: the lines of question j's block (j = 1..9)
    stated.fill(-1);
    int questions = questions_per_file;
    int ending_field = 0;
    for (int j = 1; j <= 9 && table_readable; ++j) {
        stated[static_cast<std::size_t>(j)] =
            checked_field(r, 1, line_1, j, "the line count of question " + std::to_string(j) + "'s block");
        const int value = stated[static_cast<std::size_t>(j)];
        if (ending_field == 0 && value == 0) {
            ending_field = j;
            questions = j;
        } else if (ending_field != 0 && value > 0) {
            r.error(1, 3 * j + 1,
                    "the line count of question " + std::to_string(j) + "'s block is " + std::to_string(value) +
                        ", but field " + std::to_string(ending_field) +
                        "'s 0 ended the file's questions; every later field must be 0 too");
        }
    }
    if (kind.holds_ten && questions != questions_per_file)
        r.error(1, 3 * ending_field + 1,
                "the file holds " + std::to_string(questions) + " question(s); " +
                    (kind.skill ? "a skill-builder set read before the next set of its area"
                                : "each of the practice test's first three item files") +
                    " must hold ten");

    int start = 3;
    for (int k = 1; k <= questions; ++k) {
        if (start > line_count) {
            r.error(1, k > 1 ? 3 * (k - 1) + 1 : 0,
                    "question " + std::to_string(k) + "'s block would start at line " + std::to_string(start) +
                        ", but the file ends at line " + std::to_string(line_count));
            break;
        }
        roles[static_cast<std::size_t>(start)] = line_role::unshown;
        const std::string_view header = line_of(file, start);
        std::array<int, field::count> v{};
        if (unreadable_line(r, start, header, field::count,
                            "question " + std::to_string(k) + "'s header line (fourteen three-column numbers)")) {
            v.fill(-1);
        } else {
            for (int i = 0; i < field::count; ++i)
                v[static_cast<std::size_t>(i)] = checked_field(r, start, header, i, header_field_names[static_cast<std::size_t>(i)]);
        }
        const auto at = [&](int i) { return v[static_cast<std::size_t>(i)]; };
        const auto column = [](int i) { return 3 * i + 1; };

        const int t = at(field::text_lines);
        if (t >= 0 && (t < 1 || t > question_rows))
            r.error(start, column(field::text_lines),
                    "T is " + std::to_string(t) + "; the question text takes 1 to " + std::to_string(question_rows) +
                        " lines (the question window's rows)");
        bool explanations_known = true, explanations_in_range = true;
        for (int c = 0; c < 4; ++c) {
            const int e = at(field::explanation_1 + c);
            if (e < 0) {
                explanations_known = false;
            } else if (e < 1 || e > most_explanation_lines) {
                explanations_in_range = false;
                r.error(start, column(field::explanation_1 + c),
                        "E" + std::to_string(c + 1) + " is " + std::to_string(e) +
                            "; an explanation has 1 to 20 lines (the tutorial's explanation window)");
            }
        }
        if (explanations_known && explanations_in_range) {
            int worst_a = 0, worst_b = 1;
            for (int a = 0; a < 4; ++a)
                for (int b = a + 1; b < 4; ++b)
                    if (at(field::explanation_1 + a) + at(field::explanation_1 + b) >
                        at(field::explanation_1 + worst_a) + at(field::explanation_1 + worst_b)) {
                        worst_a = a;
                        worst_b = b;
                    }
            const int pair = at(field::explanation_1 + worst_a) + at(field::explanation_1 + worst_b);
            if (pair > most_explanation_pair)
                r.error(start, column(field::explanation_1 + worst_b),
                        "the explanations of choices " + std::to_string(worst_a + 1) + " and " +
                            std::to_string(worst_b + 1) + " take " + std::to_string(pair) +
                            " lines together; the review shows both with two header lines in 18 rows, so at most " +
                            std::to_string(most_explanation_pair));
        }

        const int number = at(field::question_number);
        if (kind.first_number > 0 && number >= 0) {
            const int expected = kind.first_number + k - 1;
            if (number != expected)
                r.error(start, column(field::question_number),
                        "the question number is " + std::to_string(number) + "; question " + std::to_string(k) +
                            " of this file is question " + std::to_string(expected) +
                            " of the practice test (1 to 40 in order across velr05.dat to velr08.dat)");
        }
        const int key = at(field::key);
        if (key >= 0 && (key < 1 || key > 4))
            r.error(start, column(field::key), "the key is " + std::to_string(key) + "; it is a choice position, 1 to 4");

        const bool t_valid = t >= 1 && t <= question_rows;
        int previous_row = -1;
        std::array<bool, 4> row_ok{};
        for (int c = 0; c < 4; ++c) {
            const int row = at(field::choice_row_1 + c);
            if (row < 0) {
                previous_row = -1;
                continue;
            }
            if (!t_valid) {
                previous_row = row;
                continue;
            }
            if (row > t - 1) {
                r.error(start, column(field::choice_row_1 + c),
                        "R" + std::to_string(c + 1) + " is " + std::to_string(row) + "; choice rows are 0 to T - 1 = " +
                            std::to_string(t - 1));
            } else if (previous_row >= 0 && row <= previous_row) {
                r.error(start, column(field::choice_row_1 + c),
                        "R" + std::to_string(c + 1) + " is " + std::to_string(row) + ", not below R" + std::to_string(c) +
                            "'s " + std::to_string(previous_row) + "; the choices' rows must ascend");
            } else {
                row_ok[static_cast<std::size_t>(c)] = true;
            }
            previous_row = row;
        }

        const int passage = at(field::passage);
        const int passage_count = static_cast<int>(kind.skill ? course::skill_passage_files.size()
                                                               : course::test_passage_files.size()) - 1;
        if (passage >= 0) {
            if (passage < 1 || passage > passage_count) {
                r.error(start, column(field::passage),
                        "the passage number is " + std::to_string(passage) + "; the " +
                            (kind.skill ? "skill builders' passages are 1 to 16" : "practice test's passages are 1 to 4"));
            } else if (course.passages_named.insert({kind.skill, passage}).second) {
                const std::string_view name = kind.skill ? course::skill_passage_files[static_cast<std::size_t>(passage)]
                                                         : course::test_passage_files[static_cast<std::size_t>(passage)];
                if (!exists(join(course.dir, name)))  // what is there but refused is reported at the passage
                    r.error(start, column(field::passage),
                            "passage " + std::to_string(passage) + " is " + std::string(name) + ", which is missing");
            }
        }
        const int letter_set = at(field::letter_set);
        if (letter_set > 1)
            r.error(start, column(field::letter_set),
                    "the letter set is " + std::to_string(letter_set) + "; 0 labels the choices A to D, 1 F to J");
        const int topic = at(field::topic);
        if (topic >= 0 && (topic < 1 || topic > 4))
            r.error(start, column(field::topic),
                    "the topic is " + std::to_string(topic) +
                        "; 1 Prose Fiction, 2 Humanities, 3 Social Studies, 4 Natural Sciences");
        // The answer key is compared by the question's place in the test, so a wrong
        // number is reported once, above, and does not shift the comparison.
        if (kind.first_number > 0) course.test[kind.first_number + k - 1] = {key, topic, r.file, start};

        // The block's own length, and where the next question starts.
        // (A T or E out of its range is the fault reported; the block is not measured by it.)
        int computed = -1;
        if (t_valid && explanations_known && explanations_in_range) {
            computed = 1 + t;
            for (int c = 0; c < 4; ++c) computed += at(field::explanation_1 + c);
        }
        if (computed > 0) {
            const int end = std::min(start + computed - 1, line_count);
            for (int line = start + 1; line <= end; ++line)
                roles[static_cast<std::size_t>(line)] = line - start <= t ? line_role::question_text : line_role::explanation;
            check_markup(r, file, start + 1, end, "this question's block");
            if (key >= 1 && key <= 4 && row_ok[0] && row_ok[1] && row_ok[2] && row_ok[3]) {
                std::array<int, 4> length{};
                for (int c = 0; c < 4; ++c) {
                    const int first = start + 1 + at(field::choice_row_1 + c);
                    const int last = c < 3 ? start + 1 + at(field::choice_row_1 + c + 1) : start + 1 + t;
                    length[static_cast<std::size_t>(c)] = choice_length(file, first, std::min(last, line_count + 1), kind.skill);
                }
                const int mine = length[static_cast<std::size_t>(key - 1)];
                bool longest = true, shortest = true;
                for (int c = 0; c < 4; ++c) {
                    if (c == key - 1) continue;
                    longest = longest && mine > length[static_cast<std::size_t>(c)];
                    shortest = shortest && mine < length[static_cast<std::size_t>(c)];
                }
                length_counts& counts = course.key_lengths[kind.skill ? 1 : 0];
                ++counts.questions;
                counts.longest += longest ? 1 : 0;
                counts.shortest += shortest ? 1 : 0;
            }
            if (t_valid && letter_set >= 0 && letter_set <= 1)
                for (int c = 0; c < 4; ++c) {
                    const int row = at(field::choice_row_1 + c);
                    if (!row_ok[static_cast<std::size_t>(c)] || start + 1 + row > line_count) continue;
                    const char label = letter_sets[static_cast<std::size_t>(letter_set)][static_cast<std::size_t>(c)];
                    if (first_shown(line_of(file, start + 1 + row), kind.skill) != label)
                        r.warning(start + 1 + row, 1,
                                  "the first row of choice " + std::string(1, label) + " (row " + std::to_string(row) +
                                      ") should start with its label; the review and the tutorial mark the choice over "
                                      "its first two cells");
                }
        }
        if (k < questions) {
            const int count = stated[static_cast<std::size_t>(k)];
            if (count > 0 && computed > 0 && count != computed) {
                r.error(1, 3 * k + 1,
                        "the line count of question " + std::to_string(k) + "'s block is " + std::to_string(count) +
                            ", but its header line (line " + std::to_string(start) + ") makes it 1 + T + E1 + E2 + E3 + E4 = " +
                            std::to_string(computed));
                // Go on from whichever of the two lands on a header line.
                if (!looks_like_header(line_of(file, start + count)) && looks_like_header(line_of(file, start + computed)))
                    start += computed;
                else
                    start += count;
            } else if (count > 0) {
                start += count;
            } else if (computed > 0) {
                start += computed;
            } else {
                break;  // nowhere to go on from
            }
        } else if (computed > 0) {
            const int end = start + computed - 1;
            if (end > line_count)
                r.error(start, 1,
                        "question " + std::to_string(k) + "'s block needs lines up to " + std::to_string(end) +
                            ", but the file ends at line " + std::to_string(line_count));
            else if (end < line_count)
                r.warning(end + 1, 0,
                          "the lines after the last question's block (from line " + std::to_string(end + 1) +
                              ") are never shown");
        }
    }

    for (int number = 1; number <= line_count; ++number) {
        const line_role role = roles[static_cast<std::size_t>(number)];
        const std::string_view text = line_of(file, number);
        check_line(r, number, text, role, shown_width,
                   role == line_role::question_text ? "the question window" : "the explanation window",
                   item_line_bytes, kind.skill);
        if (kind.skill && role != line_role::unshown) check_tildes(r, number, text);
    }
    hand_over(r, out);
}

// ---------------------------------------------------------------- passage files

void check_passage(const std::string& dir, std::string_view name, bool skill, std::vector<diagnostic>& out) {
    reporter r{join(dir, name), {}};
    const text_file file = read_text(r.file, "a passage file");
    if (!file.found) {
        // A missing passage is reported where a question names it.
        if (!file.refusal.empty()) r.error(0, 0, "the passage " + std::string(name) + " " + file.refusal);
        hand_over(r, out);
        return;
    }
    const int line_count = to_int(file.lines.size());
    const std::string_view line_1 = line_of(file, 1);
    int last = std::min(line_count, most_passage_lines + 1);  // the lines the programs read
    std::size_t at = 0;
    while (at < line_1.size() && line_1[at] == ' ') ++at;
    if (at >= line_1.size() || line_1[at] < '0' || line_1[at] > '9') {
        r.error(1, to_int(at) + 1, "line 1 must start with N, the number of text lines (18 to 97)");
    } else {
        const int column = to_int(at) + 1;
        int n = 0;
        while (at < line_1.size() && line_1[at] >= '0' && line_1[at] <= '9' && n < 1000) n = n * 10 + (line_1[at++] - '0');
        if (n < least_passage_lines)
            r.error(1, column,
                    "N is " + std::to_string(n) +
                        "; a passage has at least 18 text lines, so that the full view's first page is all passage");
        else if (n > most_passage_lines)
            r.error(1, column, "N is " + std::to_string(n) + "; a passage has at most 97 text lines (98 lines are read)");
        else if (line_count < n + 1)
            r.error(1, column,
                    "N is " + std::to_string(n) + " (text on lines 2 to " + std::to_string(n + 1) +
                        "), but the file ends at line " + std::to_string(line_count));
        else if (line_count > n + 1)
            r.warning(n + 2, 0, "the lines after line " + std::to_string(n + 1) + " (N + 1) are never shown");
        if (n >= least_passage_lines && n <= most_passage_lines) last = std::min(last, n + 1);
    }
    check_markup(r, file, 1, last, "the passage");
    for (int number = 1; number <= last; ++number) {
        const std::string_view text = line_of(file, number);
        check_line(r, number, text, line_role::passage, passage_width, "the passage window", passage_line_bytes, skill);
        if (skill) check_tildes(r, number, text);
    }
    hand_over(r, out);
}

// ---------------------------------------------------------------- help files

void check_help(const std::string& dir, const help_file& kind, std::vector<diagnostic>& out) {
    reporter r{join(dir, kind.name), {}};
    const text_file file = read_text(r.file, "a help file");
    if (!file.found) {
        r.error(0, 0, "the help file " + std::string(kind.name) + " " + (file.refusal.empty() ? "is missing" : file.refusal));
        hand_over(r, out);
        return;
    }
    const int line_count = to_int(file.lines.size());
    std::vector<bool> shown(file.lines.size() + 1, false);
    const std::string_view table = line_of(file, 1);
    const bool table_readable =
        !unreadable_line(r, 1, table, 18, "the page table (the first lines of pages 0 to 8, then their last lines)");
    for (int page = 0; page <= 8 && table_readable; ++page) {
        const std::string p = std::to_string(page);
        const int first = checked_field(r, 1, table, page, "page " + p + "'s first line");
        const int last = checked_field(r, 1, table, 9 + page, "page " + p + "'s last line");
        if (first == 0 && last == 0) {
            if (page == 0)
                r.error(1, 1, "page 0 is missing (its first and last line are 0); every help file needs it");
            else if (page == 1 && kind.needs_page_1)
                r.error(1, 4, "page 1 is missing (its first and last line are 0); this program shows it for its keys");
            continue;
        }
        if (first < 0 || last < 0) continue;
        bool in_range = true;
        for (const auto& [value, index] : {std::pair{first, page}, std::pair{last, 9 + page}})
            if (value < help_first_line || value > help_last_line) {
                in_range = false;
                r.error(1, 3 * index + 1,
                        "page " + p + (index == page ? " starts" : " ends") + " at line " + std::to_string(value) +
                            "; pages lie within lines 2 to 49");
            }
        if (!in_range) continue;
        if (first > last) {
            r.error(1, 3 * (9 + page) + 1,
                    "page " + p + " ends at line " + std::to_string(last) + ", before its first line " +
                        std::to_string(first));
            continue;
        }
        if (last - first + 1 > kind.rows)
            r.error(1, 3 * (9 + page) + 1,
                    "page " + p + " has " + std::to_string(last - first + 1) + " lines; this program's help window shows " +
                        std::to_string(kind.rows));
        if (last > line_count)
            r.error(1, 3 * (9 + page) + 1,
                    "page " + p + " ends at line " + std::to_string(last) + ", but the file has " +
                        std::to_string(line_count) + " lines");
        for (int number = first; number <= std::min(last, line_count); ++number)
            shown[static_cast<std::size_t>(number)] = true;
        check_markup(r, file, first, std::min(last, line_count), "page " + p);
    }
    if (line_count > help_last_line) r.warning(help_last_line + 1, 0, "the lines after line 49 are never read");
    for (int number = 1; number <= line_count; ++number) {
        const std::string_view text = line_of(file, number);
        const bool is_shown = shown[static_cast<std::size_t>(number)];
        check_line(r, number, text, is_shown ? line_role::help : line_role::unshown, kind.columns,
                   "this program's help window", help_line_bytes, kind.skill);
        if (kind.skill && is_shown) check_tildes(r, number, text);
    }
    hand_over(r, out);
}

// ---------------------------------------------------------------- the answer key

void check_answer_key(const course_state& course, std::vector<diagnostic>& out) {
    reporter r{join(course.dir, "ar_vel.dat"), {}};
    const file_bytes file = read_folded(r.file, "an answer key");
    if (!file.found) {
        r.error(0, 0, "the answer key ar_vel.dat " + (file.refusal.empty() ? "is missing" : file.refusal));
        hand_over(r, out);
        return;
    }
    const std::string& bytes = file.bytes;
    if (bytes.empty()) {
        r.error(0, 0, "the answer key is empty; the score report cannot read its first line");
        hand_over(r, out);
        return;
    }
    const std::size_t line_end = bytes.find('\n');
    const std::size_t first_length = line_end == std::string::npos ? bytes.size() : line_end + 1;
    if (to_int(first_length) > answer_key_first_line) {
        r.error(1, answer_key_first_line,
                "line 1 has " + std::to_string(to_int(first_length)) +
                    " characters with its line end; the score report reads at most 23, and the rest would be read as keys");
        hand_over(r, out);
        return;
    }
    // Every character after line 1 is a value; the place of each.
    struct value_at {
        char c;
        int line, column;
    };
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
    constexpr int value_count = 2 * test_questions;
    for (int i = 0; i < value_count; ++i) {
        if (i >= to_int(values.size())) {
            r.error(values.empty() ? 2 : values.back().line, 0,
                    "the answer key has " + std::to_string(i) +
                        " values; it needs 80 digits: the keys of questions 1 to 40, then their topics");
            hand_over(r, out);
            return;
        }
        const value_at& v = values[static_cast<std::size_t>(i)];
        if (v.c < '0' || v.c > '9') {
            r.error(v.line, v.column,
                    std::string(v.c == '\n' ? "a line end" : "'" + std::string(1, v.c) + "'") + " stands as value " +
                        std::to_string(i + 1) + " of the 80 and is read as 0; the 40 keys and 40 topics are digits, with nothing between them");
            hand_over(r, out);
            return;
        }
    }
    for (int q = 1; q <= test_questions; ++q) {
        const auto it = course.test.find(q);
        for (const bool is_topic : {false, true}) {
            const value_at& v = values[static_cast<std::size_t>(q - 1 + (is_topic ? test_questions : 0))];
            const int value = v.c - '0';
            const std::string what = std::string(is_topic ? "the topic" : "the key") + " of question " + std::to_string(q);
            if (value < 1 || value > 4) {
                r.error(v.line, v.column, what + " is " + std::to_string(value) + "; it must be 1 to 4");
                continue;
            }
            if (it == course.test.end()) continue;
            const int expected = is_topic ? it->second.topic : it->second.key;
            if (expected >= 1 && expected <= 4 && expected != value)
                r.error(v.line, v.column,
                        what + " is " + std::to_string(value) + " here but " + std::to_string(expected) + " in " +
                            it->second.file + ":" + std::to_string(it->second.line));
        }
    }
    for (std::size_t i = value_count; i < values.size(); ++i)
        if (values[i].c != '\n' && values[i].c != ' ') {
            r.warning(values[i].line, values[i].column, "the characters after the 80 digits are read and not used");
            break;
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
