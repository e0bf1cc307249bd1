// velcourse scores: every student's timed test scored with the score report's
// own reader and tally, one line each.
//
// A run directory holds the student's record and (as links) its course's
// files, so by default each is scored against its own answer key; --course
// names one course whose key scores them all, read once. Files are opened by
// the suite's one open rule, platform::open_regular_file: without waiting (a
// fifo named like a record must not hang the command), regular files only, and
// refused when far larger than a real one, so a class of any size is read in
// bounded work per student. The lines go out once
// every directory is read, since the table's columns take their widths from
// the values.
#include "tools/scores.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared/record.hpp"
#include "shared/scoring.hpp"
#include "tools/files.hpp"

namespace velcourse {

namespace {

// How the reasons for a key that was not read name it.
constexpr platform::file_words key_words = {"answer key", "the answer key", "an answer key", "a key"};

// ---------------------------------------------------------------- what a line shows

// The mode status in words: as the menu shows it (for the CSV) and in short
// (for the table).
struct status_row {
    std::int16_t status;
    std::string_view text;
    std::string_view short_text;
};
constexpr std::array<status_row, 5> status_rows = {{
    {record::status_none, "No options in progress", "none"},
    {record::status_test_in_progress, "Test Mode in progress", "test"},
    {record::status_test_completed, "Test Mode completed", "test done"},
    {record::status_tutorial_in_progress, "Tutorial Mode in progress", "tutorial"},
    {record::status_tutorial_completed, "Tutorial Mode completed", "tutorial done"},
}};

std::string status_text(std::int16_t status, bool in_short = false) {
    for (const status_row& row : status_rows)
        if (row.status == status) return std::string(in_short ? row.short_text : row.text);
    return (in_short ? "? (" : "unknown (") + std::to_string(status) + ")";
}

constexpr std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// One student's scores, as both forms show them.
struct student_scores {
    std::string name;               // as entered, or no_name
    std::int16_t status = 0;        // the record's mode status
    int answered = 0;               // questions with a choice 1..4
    scoring::topic_tally tally;     // right and counted, in all and by topic
    std::string directory;          // the run directory as given
};

// What a student with no name entered yet is shown as, so the line is not blank.
constexpr std::string_view no_name = "(no name)";

// The name without its line end.
std::string name_of(const record::student_record& values) {
    std::string_view name = values.name;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.remove_suffix(1);
    return name.empty() ? std::string(no_name) : std::string(name);
}

student_scores score_student(const record::student_record& values, const scoring::answer_key& key, std::string dir) {
    student_scores scores;
    scores.name = name_of(values);
    scores.status = values.mode_status;
    for (const std::int16_t code : values.answer_codes)
        if (code >= 1 && code <= 4) ++scores.answered;
    scores.tally = scoring::tally(key, values.answer_codes);
    scores.directory = std::move(dir);
    return scores;
}

std::string percent_text(int correct, int count) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(scoring::percent(correct, count)));
    return text;
}

std::string topic_percent(const student_scores& scores, int topic) {
    const auto t = static_cast<std::size_t>(topic);
    return percent_text(scores.tally.correct[t], scores.tally.questions[t]);
}

// ---------------------------------------------------------------- the columns

// The columns of both forms, in order. The CSV has every value under the
// headings a spreadsheet user reads, with the menu's words for the status. The
// table is for a terminal of 100 columns: short headings and status words, the
// topics shortened, no Wrong (it is 40 - Right), and the directory last, where
// a long path stretches only its own line.
using column_value = std::string (*)(const student_scores& scores, bool in_table);
struct column {
    std::string_view csv_heading;
    std::string_view table_heading;  // empty: in the CSV only
    bool number;                     // in the table: right-aligned, one blank before; text: two blanks
    column_value value;
};

template <int topic>
std::string topic_value(const student_scores& scores, bool) {
    return topic_percent(scores, topic);
}

constexpr std::array<column, 7 + scoring::topic_count> columns = {{
    {"Student", "Student", false, [](const student_scores& s, bool) { return s.name; }},
    {"Status", "Status", false, [](const student_scores& s, bool in_table) { return status_text(s.status, in_table); }},
    {"Answered", "Ans", true, [](const student_scores& s, bool) { return std::to_string(s.answered); }},
    {"Right", "Right", true, [](const student_scores& s, bool) { return std::to_string(s.tally.total_correct); }},
    {"Wrong", "", true, [](const student_scores& s, bool) { return std::to_string(s.tally.total_incorrect()); }},
    {"Percent", "Pct", true,
     [](const student_scores& s, bool) { return percent_text(s.tally.total_correct, scoring::question_count); }},
    {trimmed(scoring::topic_names[1]), "Fict", true, topic_value<1>},
    {trimmed(scoring::topic_names[2]), "Hum", true, topic_value<2>},
    {trimmed(scoring::topic_names[3]), "Soc", true, topic_value<3>},
    {trimmed(scoring::topic_names[4]), "Sci", true, topic_value<4>},
    {"Directory", "Directory", false, [](const student_scores& s, bool) { return s.directory; }},
}};

// ---------------------------------------------------------------- the CSV

// A field of comma-separated values: quoted when it holds a comma, a quote or a
// line break, its quotes doubled. A spreadsheet takes a field that begins with
// one of = + - @ (or a tab or a carriage return before one) as a formula and
// runs it: a student's name could do that, so such a field starts with a ' and
// is shown as the text it is.
constexpr std::string_view formula_starts = "=+-@\t\r";

std::string csv_field(std::string_view text) {
    std::string field(text);
    if (!field.empty() && formula_starts.find(field.front()) != std::string_view::npos) field.insert(0, 1, '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    for (const char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// The header (no student) or one student's line.
std::string csv_line(const student_scores* scores) {
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) line += ',';
        line += csv_field(scores == nullptr ? std::string(columns[i].csv_heading) : columns[i].value(*scores, false));
    }
    line += '\n';
    return line;
}

// ---------------------------------------------------------------- the table

// The columns a text takes in a terminal: a UTF-8 continuation byte takes none.
int shown_columns(std::string_view text) {
    int count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xc0u) != 0x80u) ++count;
    return count;
}

// A control character in a name or a path would move the terminal's cursor: it
// shows as '?'.
std::string shown_in_terminal(std::string text) {
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

// The header and a line for each student, each column as wide as its widest
// value or its heading, no blank at a line's end.
std::string table_text(const std::vector<student_scores>& students) {
    using fields = std::array<std::string, columns.size()>;  // a CSV-only column's stays empty
    std::vector<fields> rows(students.size() + 1);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].table_heading.empty()) continue;
        rows[0][i] = std::string(columns[i].table_heading);
        for (std::size_t s = 0; s < students.size(); ++s)
            rows[s + 1][i] = shown_in_terminal(columns[i].value(students[s], true));
    }
    std::array<int, columns.size()> widths{};
    for (const fields& row : rows)
        for (std::size_t i = 0; i < columns.size(); ++i) widths[i] = std::max(widths[i], shown_columns(row[i]));
    std::string text;
    for (const fields& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (columns[i].table_heading.empty()) continue;
            const std::string padding(static_cast<std::size_t>(widths[i] - shown_columns(row[i])), ' ');
            if (i > 0) line += columns[i].number ? " " : "  ";
            line += columns[i].number ? padding + row[i] : row[i] + padding;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line + '\n';
    }
    return text;
}

// ---------------------------------------------------------------- the files

void report(std::FILE* err, const std::string& path, const std::string& problem) {
    std::fprintf(err, "velcourse: %s: %s\n", path.c_str(), problem.c_str());
}

// What keeps dir from being a directory to read; empty when nothing does.
std::string directory_problem(const std::string& dir) {
    struct stat status {};
    if (::stat(dir.c_str(), &status) != 0)
        return errno == ENOENT ? std::string("no such directory")
                               : "the directory cannot be reached: " + std::string(std::strerror(errno));
    if (!S_ISDIR(status.st_mode)) return "not a directory";
    return {};
}

// Reads the answer key at path with the score report's reader.
std::optional<scoring::answer_key> load_key(const std::string& path, std::string& problem) {
    problem.clear();
    platform::open_report opened;
    std::FILE* file = platform::open_regular_file(path.c_str(), most_key_bytes, &opened);
    problem = platform::refusal_reason(opened, key_words, most_key_bytes);
    if (file == nullptr) return std::nullopt;
    // The reader takes at most the title and the 80 values, whatever the file holds.
    scoring::answer_key key;
    const scoring::key_read result = scoring::load_key_file(file, key);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        problem = "the answer key cannot be read to its end";
    else if (result == scoring::key_read::empty)
        problem = "the answer key is empty";
    if (!problem.empty()) return std::nullopt;
    return key;
}

bool is_link(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// ---------------------------------------------------------------- the command

struct scores_options {
    bool csv = false;
    bool has_course = false;
    std::string course;
    std::vector<std::string> dirs;
};

// The options and the directories; false with problem set on a usage error.
bool parse_arguments(const std::vector<std::string_view>& args, scores_options& options, std::string& problem) {
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options_end || arg.empty() || arg[0] != '-' || arg == "-") {
            options.dirs.emplace_back(arg);
        } else if (arg == "--") {
            options_end = true;
        } else if (arg == "--csv") {
            options.csv = true;
        } else if (arg == "--course") {
            if (options.has_course) {
                problem = "--course is given twice";
                return false;
            }
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                problem = "--course needs the course's directory";
                return false;
            }
            options.has_course = true;
            options.course = std::string(args[++i]);
        } else {
            problem = "unknown option '" + std::string(arg) + "'";
            return false;
        }
    }
    if (options.dirs.empty()) {
        problem = "no run directory given";
        return false;
    }
    return true;
}

// Scores one run directory into students; false, with the faults on err, when
// it cannot be scored.
bool score_directory(const std::string& dir, const scoring::answer_key* course_key,
                     std::vector<student_scores>& students, std::FILE* err) {
    if (const std::string problem = directory_problem(dir); !problem.empty()) {
        report(err, dir, problem);
        return false;
    }
    std::string problem;
    const std::string record_path = join(dir, record::file_name);
    const std::optional<record::student_record> values = record::load_record(record_path, problem);
    if (!values) report(err, record_path, problem);
    std::optional<scoring::answer_key> own_key;
    if (course_key == nullptr) {
        // The course the launcher made the directory for, when it named one: its
        // key, not whatever a student may have put in the directory in its place.
        const std::string recorded = join(dir, course_link_name);
        const bool has_course = is_link(recorded);
        const std::string key_path = join(has_course ? recorded : dir, scoring::key_file_name);
        own_key = load_key(key_path, problem);
        if (!own_key) report(err, key_path, problem);
        if (own_key && has_course) {
            const std::string local_path = join(dir, scoring::key_file_name);
            std::string local_problem;
            const std::optional<scoring::answer_key> local = load_key(local_path, local_problem);
            if (local && *local != *own_key)
                report(err, local_path, "differs from the key of the course the directory is for, " + key_path +
                                            "; scored with the course's");
        }
    }
    const scoring::answer_key* key = course_key != nullptr ? course_key : own_key ? &*own_key : nullptr;
    if (!values || key == nullptr) return false;
    students.push_back(score_student(*values, *key, dir));
    return true;
}

}  // namespace

int scores(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err) {
    scores_options options;
    std::string problem;
    if (!parse_arguments(args, options, problem)) {
        std::fprintf(err, "velcourse scores: %s\n%s", problem.c_str(), scores_usage.data());
        return 2;
    }
    std::optional<scoring::answer_key> course_key;
    if (options.has_course) {
        if (problem = directory_problem(options.course); !problem.empty()) {
            report(err, options.course, problem);
            return 1;
        }
        const std::string key_path = join(options.course, scoring::key_file_name);
        course_key = load_key(key_path, problem);
        if (!course_key) {
            report(err, key_path, problem);
            return 1;
        }
    }
    std::vector<student_scores> students;
    bool skipped = false;
    for (const std::string& dir : options.dirs)
        if (!score_directory(dir, course_key ? &*course_key : nullptr, students, err)) skipped = true;
    std::string text;
    if (options.csv) {
        text = csv_line(nullptr);
        for (const student_scores& scores : students) text += csv_line(&scores);
    } else {
        text = table_text(students);
    }
    std::fwrite(text.data(), 1, text.size(), out);
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        std::fprintf(err, "velcourse: the scores cannot be written: %s\n", std::strerror(errno));
        return 1;
    }
    return skipped ? 1 : 0;
}

}  // namespace velcourse
