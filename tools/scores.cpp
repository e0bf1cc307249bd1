// velcourse scores: every student's timed test scored with the score report's
// own reader and tally, one line each.
//
// A run directory holds the student's record and (as links) its course's
// files, so by default each is scored against its own answer key; --course
// names one course whose key scores them all, read once. Files are opened
// without waiting (a fifo named like a record must not hang the command),
// must be regular files and are refused when far larger than a real one, so a
// class of any size is read in bounded work per student. Lines go out as each
// student is read: the table's columns have fixed widths for that.
#include "tools/scores.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "shared/record.hpp"
#include "shared/scoring.hpp"
#include "tools/files.hpp"

namespace velcourse {

namespace {

// ---------------------------------------------------------------- what a line shows

// The mode status in words, as the menu shows it.
struct status_row {
    std::int16_t status;
    std::string_view text;
};
constexpr std::array<status_row, 5> status_rows = {{
    {record::status_none, "No options in progress"},
    {record::status_test_in_progress, "Test Mode in progress"},
    {record::status_test_completed, "Test Mode completed"},
    {record::status_tutorial_in_progress, "Tutorial Mode in progress"},
    {record::status_tutorial_completed, "Tutorial Mode completed"},
}};

std::string status_text(std::int16_t status) {
    for (const status_row& row : status_rows)
        if (row.status == status) return std::string(row.text);
    return "unknown (" + std::to_string(status) + ")";
}

constexpr std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// The columns in order; the table pads text columns on the right and numbers on
// the left, to the width of the header or the widest value.
constexpr int name_columns = record::name_capacity - 2;  // the record keeps 22 characters
constexpr int status_columns = 25;                       // "Tutorial Mode in progress"
constexpr int number_columns = 5;                        // "100.0"
struct column {
    std::string_view header;
    int width;
    bool number;
};
constexpr std::array<column, 6 + scoring::topic_count> columns = {{
    {"Student", name_columns, false},
    {"Status", status_columns, false},
    {"Answered", 8, true},
    {"Right", number_columns, true},
    {"Wrong", number_columns, true},
    {"Percent", 7, true},
    {trimmed(scoring::topic_names[1]), static_cast<int>(trimmed(scoring::topic_names[1]).size()), true},
    {trimmed(scoring::topic_names[2]), static_cast<int>(trimmed(scoring::topic_names[2]).size()), true},
    {trimmed(scoring::topic_names[3]), static_cast<int>(trimmed(scoring::topic_names[3]).size()), true},
    {trimmed(scoring::topic_names[4]), static_cast<int>(trimmed(scoring::topic_names[4]).size()), true},
}};
static_assert([] {
    for (const status_row& row : status_rows)
        if (static_cast<int>(row.text.size()) > status_columns) return false;
    for (const column& c : columns)
        if (static_cast<int>(c.header.size()) > c.width || (c.number && c.width < number_columns)) return false;
    return true;
}());

// One student's line, every field as text.
using line_fields = std::array<std::string, columns.size()>;

std::string percent_text(int correct, int count) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(scoring::percent(correct, count)));
    return text;
}

// What a student with no name entered yet is shown as, so the line is not blank.
constexpr std::string_view no_name = "(no name)";

// The name without its line end.
std::string name_of(const record::record_values& values) {
    std::string_view name = values.name;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.remove_suffix(1);
    return name.empty() ? std::string(no_name) : std::string(name);
}

line_fields student_line(const record::record_values& values, const scoring::answer_key& key) {
    const scoring::topic_tally tally = scoring::tally(key, values.answer_codes);
    int answered = 0;
    for (const std::int16_t code : values.answer_codes)
        if (code >= 1 && code <= 4) ++answered;
    line_fields fields = {
        name_of(values),
        status_text(values.mode_status),
        std::to_string(answered),
        std::to_string(tally.total_correct),
        std::to_string(tally.total_incorrect()),
        percent_text(tally.total_correct, scoring::question_count),
    };
    for (int topic = 1; topic <= scoring::topic_count; ++topic) {
        const auto t = static_cast<std::size_t>(topic);
        fields[5 + t] = percent_text(tally.correct[t], tally.questions[t]);
    }
    return fields;
}

// ---------------------------------------------------------------- the two forms

// The columns a text takes in a terminal: a UTF-8 continuation byte takes none.
int shown_columns(std::string_view text) {
    int count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xc0u) != 0x80u) ++count;
    return count;
}

// A table line: columns two blanks apart, no blank at its end. A control
// character in a name would move the terminal's cursor: it shows as '?'.
std::string table_line(const line_fields& fields) {
    std::string line;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::string text = fields[i];
        for (char& c : text)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        const std::string padding(static_cast<std::size_t>(std::max(0, columns[i].width - shown_columns(text))), ' ');
        if (i > 0) line += "  ";
        if (columns[i].number) {
            line += padding + text;
        } else {
            line += text;
            if (i + 1 < columns.size()) line += padding;
        }
    }
    line += '\n';
    return line;
}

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

std::string csv_line(const line_fields& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) line += ',';
        line += csv_field(fields[i]);
    }
    line += '\n';
    return line;
}

line_fields header_fields() {
    line_fields fields;
    for (std::size_t i = 0; i < columns.size(); ++i) fields[i] = std::string(columns[i].header);
    return fields;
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = errno == ENOENT ? std::string("no answer key")
                                  : "the answer key cannot be opened: " + std::string(std::strerror(errno));
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        problem = "the answer key cannot be read: " + std::string(std::strerror(errno));
    else if (S_ISDIR(status.st_mode))
        problem = "a directory, not an answer key";
    else if (!S_ISREG(status.st_mode))
        problem = "not a regular file, so not an answer key";
    else if (status.st_size > static_cast<off_t>(most_key_bytes))
        problem = "the answer key is too large: " + std::to_string(status.st_size) +
                  " bytes, where a key has at most " + std::to_string(most_key_bytes);
    std::FILE* file = problem.empty() ? ::fdopen(fd, "r") : nullptr;
    if (file == nullptr) {
        if (problem.empty()) problem = "the answer key cannot be read: " + std::string(std::strerror(errno));
        ::close(fd);
        return std::nullopt;
    }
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

// The link the launcher keeps in a run directory to the course it is for.
constexpr std::string_view course_link_name = ".course";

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

// Scores one run directory onto out; false, with the faults on err, when it
// cannot be scored.
bool score_directory(const std::string& dir, const scores_options& options, const scoring::answer_key* course_key,
                     std::FILE* out, std::FILE* err) {
    if (const std::string problem = directory_problem(dir); !problem.empty()) {
        report(err, dir, problem);
        return false;
    }
    std::string problem;
    const std::string record_path = join(dir, record::file_name);
    const std::optional<record::record_values> values = record::load_record(record_path, problem);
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
    const line_fields fields = student_line(*values, *key);
    const std::string line = options.csv ? csv_line(fields) : table_line(fields);
    std::fwrite(line.data(), 1, line.size(), out);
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
    const std::string header = options.csv ? csv_line(header_fields()) : table_line(header_fields());
    std::fwrite(header.data(), 1, header.size(), out);
    bool skipped = false;
    for (const std::string& dir : options.dirs)
        if (!score_directory(dir, options, course_key ? &*course_key : nullptr, out, err)) skipped = true;
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        std::fprintf(err, "velcourse: the scores cannot be written: %s\n", std::strerror(errno));
        return 1;
    }
    return skipped ? 1 : 0;
}

}  // namespace velcourse
