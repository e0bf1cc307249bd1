// velcourse questions: see questions.hpp.
//
// The course is checked first, so the item files walk as the question start
// table walks them; every count and index read from a file is still bounded
// here, so a file changed between the check and the read prints less, never
// reads outside what was loaded. Only a question's text lines are printed: the
// header line that holds its key and the explanation lines after the text are
// skipped by their counts.
#include "tools/questions.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "shared/course.hpp"
#include "shared/course_format.hpp"
#include "shared/lines.hpp"
#include "tools/check.hpp"
#include "tools/files.hpp"
#include "tools/shown.hpp"

namespace velcourse {

namespace {

namespace header = course_format::header;
constexpr std::array<int, 4> explanation_fields = {
    course_format::header_offset(header::explanation_1), course_format::header_offset(header::explanation_1 + 1),
    course_format::header_offset(header::explanation_1 + 2), course_format::header_offset(header::explanation_1 + 3)};

// A line as the screen shows it, without the blanks at its end.
std::string as_shown(std::string_view line, bool skill) {
    std::string shown = shown_text(line, skill);
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    return shown;
}

std::string_view line_of(const std::vector<std::string>& lines, int index) {
    if (index < 0 || index >= static_cast<int>(lines.size())) return {};
    return lines[static_cast<std::size_t>(index)];
}

struct printer {
    std::string_view dir;
    bool passages;  // false with --no-passages
    std::FILE* out;
    std::FILE* err;
    bool failed = false;
};

// A course file's lines; nullopt, reported, when it cannot be read (the check
// before has passed it, so only a change since can do that).
std::optional<std::vector<std::string>> read_lines(printer& p, std::string_view name, std::string_view kind) {
    const std::string path = join(std::string(p.dir), name);
    text_file file = read_text(path, kind);
    if (!file.found) {
        std::fprintf(p.err, "velcourse: %s cannot be read\n", path.c_str());
        p.failed = true;
        return std::nullopt;
    }
    return std::move(file.lines);
}

void print_passage(printer& p, std::string_view heading, std::string_view name, bool skill) {
    std::fprintf(p.out, "=== %.*s: passage %.*s\n", static_cast<int>(heading.size()), heading.data(),
                 static_cast<int>(name.size()), name.data());
    if (!p.passages) {
        std::fputc('\n', p.out);
        return;
    }
    const std::optional<std::vector<std::string>> read = read_lines(p, name, "a passage file");
    if (!read) return;
    const std::vector<std::string>& lines = *read;
    // Line 1 is N and the title; lines 2..N+1 are the text.
    const std::string_view first = line_of(lines, 0);
    const int count = std::min(course_lines::number_at(first, 0), static_cast<int>(lines.size()) - 1);
    std::size_t title = 0;
    while (title < first.size() && first[title] == ' ') ++title;
    while (title < first.size() && first[title] >= '0' && first[title] <= '9') ++title;
    while (title < first.size() && first[title] == ' ') ++title;
    std::fprintf(p.out, "%s\n\n", as_shown(first.substr(title), skill).c_str());
    for (int line = 1; line <= count; ++line) std::fprintf(p.out, "%s\n", as_shown(line_of(lines, line), skill).c_str());
    std::fputc('\n', p.out);
}

// One item file's questions, each passage first; the passage numbers in the
// headers index the passage table of its file set.
void print_item_file(printer& p, std::string_view item_file, bool skill, std::string_view heading) {
    const std::optional<std::vector<std::string>> read = read_lines(p, item_file, "an item file");
    if (!read) return;
    const std::vector<std::string>& lines = *read;
    const std::span<const std::string_view> passages =
        skill ? std::span<const std::string_view>(course::skill_passage_files)
              : std::span<const std::string_view>(course::test_passage_files);
    const int count = std::clamp(course_lines::number_at(line_of(lines, 0), 0), 0, course::questions_per_file);
    int shown_passage = 0;
    int header = 2;  // the first question's header is line 3
    for (int q = 0; q < count && header < static_cast<int>(lines.size()); ++q) {
        const std::string_view fields = line_of(lines, header);
        const int text_lines = std::max(course::header_field(fields, course::field::text_lines), 0);
        const int passage = course::header_field(fields, course::field::passage);
        if (passage != shown_passage) {
            const std::string_view name = course::file_name(passages, passage);
            if (name.empty() || name == " ") break;
            print_passage(p, heading, name, skill);
            shown_passage = passage;
        }
        std::fprintf(p.out, "--- Question %d (%.*s)\n", course::header_field(fields, course::field::question_number),
                     static_cast<int>(item_file.size()), item_file.data());
        for (int line = header + 1; line <= header + text_lines; ++line)
            std::fprintf(p.out, "%s\n", as_shown(line_of(lines, line), skill).c_str());
        std::fputc('\n', p.out);
        int next = header + 1 + text_lines;
        for (const int field : explanation_fields) next += std::max(course::header_field(fields, field), 0);
        header = next;
    }
}

}  // namespace

int questions(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err) {
    std::string_view dir;
    bool passages = true;
    int dirs = 0;
    for (const std::string_view arg : args) {
        if (arg == "--no-passages") {
            passages = false;
        } else if (!arg.empty() && arg[0] == '-') {
            dirs = 2;
        } else {
            dir = arg;
            ++dirs;
        }
    }
    if (dirs != 1) {
        std::fputs(questions_usage.data(), err);
        return 2;
    }
    const std::vector<diagnostic> diagnostics = check_course(std::string(dir));
    if (has_error(diagnostics)) {
        for (const diagnostic& d : diagnostics)
            if (d.level == severity::error) std::fprintf(err, "%s\n", format(d).c_str());
        std::fprintf(err, "velcourse: %.*s has errors (above); its questions are printed once it checks\n",
                     static_cast<int>(dir.size()), dir.data());
        return 1;
    }
    // In the order a student meets them: the practice test, then the skill builders.
    printer p{dir, passages, out, err};
    for (std::size_t f = 1; f < course::test_item_files.size(); ++f)
        print_item_file(p, course::test_item_files[f], false, "Practice test");
    for (std::size_t s = 1; s < course::skill_item_files.size(); ++s)
        print_item_file(p, course::skill_item_files[s], true, "Skill builders, set " + std::to_string(s));
    return p.failed ? 1 : 0;
}

}  // namespace velcourse
