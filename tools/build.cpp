// velcourse build: course sources to course files.
//
// Each source is read whole and compiled in memory: the passages wrapped and
// counted, the questions laid out, every count and row field worked out, the
// questions numbered, the logo's pixels packed into the picture's memory. The
// files are written into a directory of the build's own and checked there; only
// a course without error goes into OUT, so a fault never leaves a half-written
// course behind. The answer key needs all four practice-test sources. The
// widths, rows and line limits the text must fit, and the layout of the lines
// it writes, are the format's (shared/course_format.hpp), as the check's are.
//
// Every byte of a compiled line keeps the place in its source it came from, so
// what the check of the written course finds is reported where the author
// writes it, not in a file the author never edits.
#include "tools/build.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <span>

#include "platform/files.hpp"
#include "platform/picture_layout.hpp"
#include "shared/course.hpp"
#include "shared/course_format.hpp"
#include "shared/record.hpp"
#include "shared/scoring.hpp"
#include "tools/check.hpp"
#include "tools/files.hpp"

namespace velcourse {

namespace {

namespace fs = std::filesystem;

// The widths, rows and lines the text must fit are the format's
// (course_format.hpp); the indents are the layout the build gives it.
using course_format::passage_width;
using course_format::question_rows;
using course_format::shown_width;
namespace header = course_format::header;
constexpr int choice_indent = 3;
constexpr int paragraph_indent = 3;

// The item files of a set come from the programs' own tables (indexed from 1).
struct set_kind {
    std::string_view folder;                    // under SRC
    std::span<const std::string_view> items;    // item file names; entry 0 is blank
    std::span<const std::string_view> passages; // passage file names; entry 0 is blank
    int passages_per_file;
    int questions_per_passage;  // exactly, except the practice test's last file (at most)
    bool skill;
    int files() const { return static_cast<int>(items.size()) - 1; }
};
constexpr set_kind practice_test{"test", course::test_item_files, course::test_passage_files, 1, 10, false};
constexpr set_kind skill_builders{"skill", course::skill_item_files, course::skill_passage_files, 2, 5, true};

struct help_kind {
    std::string_view name;
    bool needs_page_1;
};
constexpr std::array<help_kind, 6> help_files = {{
    {"menu1", false}, {"vel_r", true}, {"vel_rx", true}, {"vel_rt", true}, {"vel_rts", true}, {"vel_rs", true},
}};

using course_format::letter_sets;

struct diagnostics_sink {
    std::vector<diagnostic>& list;
    std::string file;
    int errors = 0;
    void error(int line, int column, std::string message) {
        list.push_back({file, line, column, severity::error, std::move(message)});
        ++errors;
    }
};

// A source line with its number, trailing blanks (and a CR) removed.
struct source_line {
    int number;
    std::string text;
};

// A source far larger than any course's is refused, as is anything but a
// regular file (a fifo would make the build wait for a writer).
constexpr std::size_t most_source_bytes = std::size_t{16} << 20;

// A source's lines; none when it cannot be read, with the reason in refusal
// (empty when the source is missing).
std::optional<std::vector<source_line>> read_source(const std::string& path, std::string& refusal) {
    const file_bytes file = read_bytes(path, most_source_bytes, "a source");
    refusal = file.refusal;
    if (!file.found) return std::nullopt;
    std::vector<source_line> lines;
    int number = 0;
    for (std::string& text : split_lines(file.bytes)) {
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
        lines.push_back({++number, std::move(text)});
    }
    return lines;
}

// "the source is missing (it makes velr05.dat)", or what it is instead.
std::string unread_source(const std::string& refusal, std::string_view makes) {
    return "the source " + (refusal.empty() ? std::string("is missing") : refusal) + " (it makes " + std::string(makes) +
           ")";
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

std::string three(int value) {
    char field[8];
    std::snprintf(field, sizeof field, "%3d", value);
    return field;
}

// ---------------------------------------------------------------- places

// Where a character of a compiled file came from in its source.
struct place {
    int line = 0;    // from 1; 0 for the source as a whole
    int column = 0;  // from 1; 0 for the line as a whole
};

// A line of a compiled file, with the place of each of its bytes and of the line
// as a whole (for a message about the line, or about an empty one).
struct out_line {
    std::string text;
    std::vector<place> places;
    place whole;
};

out_line made_line(std::string text, place where) {
    out_line line{std::move(text), {}, {where.line, 0}};
    line.places.assign(line.text.size(), where);
    return line;
}

// Appends a three-column field that came from `where`.
void add_field(out_line& line, int value, place where) {
    line.text += three(value);
    line.places.insert(line.places.end(), 3, where);
}

struct compiled_file {
    std::string name;
    std::vector<out_line> lines;
};

std::string text_of(const compiled_file& file) {
    std::string text;
    for (const out_line& line : file.lines) text += line.text + "\n";
    return text;
}

// ---------------------------------------------------------------- wrapping

// Units that stay on the line of the number before them.
constexpr std::array<std::string_view, 34> units = {
    "km", "m", "cm", "mm", "nm", "kg", "g", "mg", "t", "L", "mL", "ml", "ft", "yd", "mi", "lb", "lbs",
    "oz", "mph", "kph", "km/h", "Hz", "kHz", "MHz", "W", "kW", "V", "K", "C", "F", "%", "percent", "sec", "min"};

bool is_number(std::string_view word) {
    bool digit = false;
    for (const char c : word) {
        if (c >= '0' && c <= '9') digit = true;
        else if (c != '.' && c != ',' && c != '-' && c != '+') return false;
    }
    return digit;
}

// A unit, its closing punctuation aside; in the skill builders "~1C" (the
// degree sign and its scale) is one too.
bool is_unit(std::string_view word) {
    while (!word.empty() && std::string_view(".,;:)!?").find(word.back()) != std::string_view::npos)
        word.remove_suffix(1);
    if (word.substr(0, 2) == "~1") return true;
    return std::find(units.begin(), units.end(), word) != units.end();
}

// Text with, for each of its bytes, the offset in the wrapped text it came from;
// `from_prefix` for the bytes of a row's prefix.
struct traced_text {
    std::string text;
    std::vector<std::size_t> from;
    void add(std::string_view more, std::size_t offset) {
        text += more;
        for (std::size_t i = 0; i < more.size(); ++i) from.push_back(offset + i);
    }
};
constexpr std::size_t from_prefix = std::string::npos;

// The text's words, each with those that may not begin a row joined to it by a
// blank: a unit after its number, and a dash ("--").
std::vector<traced_text> unbreakable_words(std::string_view text) {
    std::vector<traced_text> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) break;
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        const bool joins = !words.empty() && (word.substr(0, 2) == "--" ||
                                              (is_number(std::string_view(words.back().text).substr(
                                                   words.back().text.rfind(' ') + 1)) &&
                                               is_unit(word)));
        if (joins) {
            words.back().add(" ", at);
        } else {
            words.emplace_back();
        }
        words.back().add(word, at);
        at = end;
    }
    return words;
}

std::vector<traced_text> wrap_traced(std::string_view text, int width, int max_bytes, std::string_view first_prefix,
                                     std::string_view next_prefix, bool skill) {
    std::vector<traced_text> rows;
    auto start_row = [](std::string_view prefix) {
        return traced_text{std::string(prefix), std::vector<std::size_t>(prefix.size(), from_prefix)};
    };
    traced_text row = start_row(first_prefix);
    bool row_has_word = false;
    for (const traced_text& word : unbreakable_words(text)) {
        if (row_has_word && (visible_width(row.text, skill) + 1 + visible_width(word.text, skill) > width ||
                             static_cast<int>(row.text.size() + 1 + word.text.size()) > max_bytes)) {
            rows.push_back(std::move(row));
            row = start_row(next_prefix);
            row_has_word = false;
        }
        if (row_has_word) row.add(" ", word.from.front());
        row.text += word.text;
        row.from.insert(row.from.end(), word.from.begin(), word.from.end());
        row_has_word = true;
    }
    if (row_has_word || !first_prefix.empty()) rows.push_back(std::move(row));
    return rows;
}

// ---------------------------------------------------------------- item sources

// A text field of a block: where its value starts, its words so far, and the
// place in the source of each byte of them.
struct text_field {
    int line = 0;
    int column = 0;
    std::string text;
    std::vector<place> places;
    bool present() const { return line != 0; }
    place start() const { return {line, column}; }
    place at(std::size_t offset) const { return offset < places.size() ? places[offset] : start(); }
    // Adds the text of source line `number` from column `first` on. A line that ends in
    // a hyphen after a letter ("well-") runs on into the next without a blank, so
    // a hyphenated word can be broken across source lines; a dash ("--") at a
    // line's end keeps the blank.
    void add(std::string_view more, int number, int first) {
        while (!more.empty() && is_blank(more.front())) {
            more.remove_prefix(1);
            ++first;
        }
        more = trim(more);
        const std::size_t n = text.size();
        const bool hyphen = n >= 2 && text[n - 1] == '-' && std::isalpha(static_cast<unsigned char>(text[n - 2]));
        if (!text.empty() && !hyphen) {
            text += ' ';
            places.push_back({number, first});
        }
        for (std::size_t i = 0; i < more.size(); ++i) {
            text += more[i];
            places.push_back({number, first + static_cast<int>(i)});
        }
    }
};

// A choice or an explanation as written: its label ("C" of "C:" or "why C:").
struct labelled_field {
    char label;
    text_field field;
};

struct question_source {
    int line = 0;
    text_field stem;
    std::vector<labelled_field> written_choices;  // in the order written
    std::vector<labelled_field> written_whys;
    text_field key;
    int passage = 0;  // index into the file's passages
    // By position in the question's letter set, once the labels are read.
    int letter_set = 0;
    std::array<text_field, 4> choices;
    std::array<text_field, 4> why;
};

struct passage_source {
    int line = 0;
    std::string file;
    text_field title;
    text_field topic;
    std::vector<text_field> paragraphs;
};

struct item_source {
    std::vector<passage_source> passages;
    std::vector<question_source> questions;
};

// The label of a choice field ("A:" .. "J:"), or 0.
char choice_label(std::string_view line) {
    if (line.size() >= 2 && line[1] == ':' && std::string_view("ABCDFGHJ").find(line[0]) != std::string_view::npos)
        return line[0];
    return 0;
}

// "why X:": the label, or 0.
char why_label(std::string_view line) {
    if (line.size() >= 6 && starts_with(line, "why ") && line[5] == ':') return choice_label(line.substr(4, 2));
    return 0;
}

// "passage NAME.p1": a keyword line only in exactly that form, so a line of text
// that happens to begin with the word is text.
bool is_passage_line(std::string_view text) {
    if (!starts_with(text, "passage ")) return false;
    std::string_view name = trim(text.substr(8));
    return name.size() > 3 && name.find(' ') == std::string_view::npos && name.substr(name.size() - 3) == ".p1";
}

std::size_t set_of(char label) { return letter_sets[0].find(label) != std::string_view::npos ? 0 : 1; }

// "A: B: C: D:"
std::string labels_listed(std::size_t set) {
    std::string text;
    for (const char label : letter_sets[set]) text += std::string(text.empty() ? "" : " ") + label + ":";
    return text;
}

// Reads the labels of a question's choices and explanations, and files each by
// its position in the question's letter set: the set of its first choice. The
// first label that is wrong is the one reported: the rest of the question's
// labels follow from it, so they give no message of their own.
void settle_labels(question_source& q, diagnostics_sink& sink) {
    bool reported = false;
    auto fault = [&](int line, int column, const std::string& message) {
        if (!reported) sink.error(line, column, message);
        reported = true;
    };
    const std::size_t set = !q.written_choices.empty() ? set_of(q.written_choices.front().label)
                            : !q.written_whys.empty()  ? set_of(q.written_whys.front().label)
                                                       : 0;
    const std::string_view labels = letter_sets[set];
    const std::string listed = labels_listed(set);
    q.letter_set = static_cast<int>(set);
    const std::vector<labelled_field>& written = q.written_choices;
    for (std::size_t c = 0; c < written.size(); ++c) {
        const char label = written[c].label;
        const int line = written[c].field.line;
        if (c == 4) {
            fault(line, 1, "a question has four choices (" + listed + "); this is a fifth");
            break;
        }
        q.choices[c] = written[c].field;
        const char expected = labels[c];
        if (label == expected) continue;
        const std::string here = std::string(1, label) + ":";
        const std::string wanted = std::string(1, expected) + ":";
        const std::size_t at = labels.find(label);
        const bool comes_later = std::any_of(written.begin() + static_cast<std::ptrdiff_t>(c) + 1, written.end(),
                                             [&](const labelled_field& f) { return f.label == expected; });
        if (at == std::string_view::npos)
            fault(line, 1,
                  here + " is a label of the other set (" + labels_listed(1 - set) + "); this question's choices are " +
                      listed + ", so this one is " + wanted);
        else if (at < c)
            fault(line, 1, "the question has a choice " + here + " already; this one should be " + wanted);
        else if (comes_later)
            fault(line, 1, "the choices are " + listed + ", in that order, but " + here + " comes before " + wanted);
        else
            fault(line, 1, "there is no choice " + wanted + " before this " + here + " (the choices are " + listed + ")");
    }
    if (written.size() < 4)
        fault(q.line, 1, "the question has no choice " + std::string(1, labels[written.size()]) +
                             ": (a question has four: " + listed + ")");
    for (const labelled_field& w : q.written_whys) {
        const std::size_t at = labels.find(w.label);
        if (at == std::string_view::npos) {
            // Which choice it was meant for cannot be told, so it is filed nowhere.
            fault(w.field.line, 5,
                  std::string("why ") + w.label + ": names a choice of the other set (" + labels_listed(1 - set) +
                      "); this question's choices are " + listed);
            continue;
        }
        if (q.why[at].present()) {
            sink.error(w.field.line, 1, "this field is given twice");
            continue;
        }
        q.why[at] = w.field;
    }
    if (reported) return;
    for (std::size_t c = 0; c < 4; ++c)
        if (!q.why[c].present())
            sink.error(q.line, 1, std::string("choice ") + labels[c] + " has no 'why " + labels[c] + ":'");
}

// After a line that fits nowhere the reader skips to the next keyword or field
// label, so a stray paragraph is one fault, not one for each of its lines.
item_source parse_item_source(const std::vector<source_line>& lines, diagnostics_sink& sink) {
    item_source source;
    text_field* field = nullptr;  // the field that continuation lines go to
    bool in_text = false;         // inside the passage's text (paragraphs)
    bool in_question = false;     // the last keyword line was "question"
    bool skipping = false;        // after a line that fits nowhere
    bool reported_no_passage = false;
    for (const source_line& line : lines) {
        std::string_view text = line.text;
        if (starts_with(text, "#")) continue;
        if (text.empty()) {
            field = nullptr;
            continue;
        }
        if (is_passage_line(text)) {
            passage_source passage;
            passage.line = line.number;
            passage.file = std::string(trim(text.substr(8)));
            source.passages.push_back(std::move(passage));
            field = nullptr;
            in_text = false;
            in_question = false;
            skipping = false;
            continue;
        }
        if (text == "question") {
            if (source.passages.empty() && !reported_no_passage) {
                sink.error(line.number, 1, "a question before any 'passage'");
                reported_no_passage = true;
            }
            question_source question;
            question.line = line.number;
            question.passage = static_cast<int>(source.passages.size()) - 1;
            source.questions.push_back(question);
            field = nullptr;
            in_question = true;
            skipping = false;
            continue;
        }
        auto start_field = [&](text_field& target, std::size_t skip) {
            if (target.present()) sink.error(line.number, 1, "this field is given twice");
            target = text_field{};
            target.line = line.number;
            std::size_t first = skip;
            while (first < text.size() && is_blank(text[first])) ++first;
            target.column = static_cast<int>(first) + 1;  // where the value begins
            target.add(text.substr(skip), line.number, static_cast<int>(skip) + 1);
            field = &target;
            skipping = false;
        };
        auto start_labelled = [&](std::vector<labelled_field>& list, char label, std::size_t skip) {
            list.push_back({label, {}});
            start_field(list.back().field, skip);
        };
        // Fields of the open question.
        if (in_question) {
            question_source& question = source.questions.back();
            if (starts_with(text, "stem:")) {
                start_field(question.stem, 5);
            } else if (starts_with(text, "key:")) {
                start_field(question.key, 4);
            } else if (const char label = choice_label(text); label != 0) {
                start_labelled(question.written_choices, label, 2);
            } else if (const char why = why_label(text); why != 0) {
                start_labelled(question.written_whys, why, 6);
            } else if (field != nullptr) {
                field->add(text, line.number, 1);
            } else if (!skipping) {
                sink.error(line.number, 1, "text outside a field (fields are stem:, A: to D: or F: to J:, key:, why X:)");
                skipping = true;
            }
            continue;
        }
        // Fields and text of the open passage.
        if (source.passages.empty()) {
            if (!skipping) sink.error(line.number, 1, "text before the first 'passage'");
            skipping = true;
            continue;
        }
        passage_source& passage = source.passages.back();
        if (!in_text && starts_with(text, "title:")) {
            start_field(passage.title, 6);
            continue;
        }
        if (!in_text && starts_with(text, "topic:")) {
            start_field(passage.topic, 6);
            continue;
        }
        if (field != nullptr && (field == &passage.title || field == &passage.topic)) {
            field->add(text, line.number, 1);
            continue;
        }
        in_text = true;
        if (field == nullptr) {
            passage.paragraphs.emplace_back();
            passage.paragraphs.back().line = line.number;
            passage.paragraphs.back().column = 1;
            field = &passage.paragraphs.back();
        }
        field->add(text, line.number, 1);
    }
    for (question_source& question : source.questions) settle_labels(question, sink);
    return source;
}

// The compiled files of one item source.
struct compiled_item {
    compiled_file item;
    std::vector<compiled_file> passages;
    std::vector<std::pair<int, int>> keys_and_topics;  // by question, in order
};

// Rows of a text field, each checked against the width. A word too wide for a
// row is reported where it begins in the source.
std::vector<out_line> wrapped_rows(const text_field& field, int width, std::string_view first, std::string_view next,
                                   bool skill, diagnostics_sink& sink) {
    // What the programs' readers take before a line end.
    const int max_bytes = width == passage_width ? course_format::passage_line_bytes : course_format::item_line_bytes;
    std::vector<out_line> rows;
    for (const traced_text& row : wrap_traced(field.text, width, max_bytes, first, next, skill)) {
        // The prefix of a row stands where its first word does.
        place first_word = field.start();
        for (const std::size_t from : row.from)
            if (from != from_prefix) {
                first_word = field.at(from);
                break;
            }
        out_line line{row.text, {}, {first_word.line, 0}};
        for (const std::size_t from : row.from) line.places.push_back(from == from_prefix ? first_word : field.at(from));
        if (visible_width(row.text, skill) > width || static_cast<int>(row.text.size()) > max_bytes)
            sink.error(first_word.line, first_word.column,
                       "a word too wide for the " + std::to_string(width) + " columns of its window: \"" +
                           std::string(trim(row.text)) + "\"");
        rows.push_back(std::move(line));
    }
    return rows;
}

int number_of(const text_field& field, course_format::value_range range, std::string_view what,
              diagnostics_sink& sink) {
    std::string_view text = trim(field.text);
    int value = 0;
    bool digits = !text.empty() && text.size() <= 3;
    for (char c : text) {
        if (c < '0' || c > '9') digits = false;
        value = value * 10 + (c - '0');
    }
    if (!digits || value < range.least || value > range.most) {
        sink.error(field.line, field.column,
                   std::string(what) + " must be a number from " + std::to_string(range.least) + " to " +
                       std::to_string(range.most));
        return range.least;
    }
    return value;
}

// The passage files of an item file: the practice test's file p holds passage p;
// skill set s holds passages 2s - 1 and 2s.
int passage_number(const set_kind& kind, int file, int index) { return kind.skill ? 2 * file - 1 + index : file; }
std::string_view name_at(std::span<const std::string_view> table, int index) {
    return index >= 1 && index < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(index)] : "";
}
std::string_view expected_passage_file(const set_kind& kind, int file, int index) {
    return name_at(kind.passages, passage_number(kind, file, index));
}
// The first question number of a file: the practice test counts 1..40 across its
// files; an area's two skill sets count 1..20.
int first_question_number(const set_kind& kind, int file) {
    return kind.skill ? ((file - 1) % 2) * 10 + 1 : (file - 1) * 10 + 1;
}

std::optional<compiled_item> compile_item(const set_kind& kind, int file, const item_source& source,
                                          const std::string& item_name, diagnostics_sink& sink) {
    const int errors_before = sink.errors;
    compiled_item out;
    // The passages.
    if (static_cast<int>(source.passages.size()) != kind.passages_per_file)
        sink.error(source.passages.empty() ? 1 : source.passages.back().line, 1,
                   "this file needs " + std::to_string(kind.passages_per_file) + " passage(s), not " +
                       std::to_string(source.passages.size()));
    std::vector<int> topics;
    for (std::size_t p = 0; p < source.passages.size(); ++p) {
        const passage_source& passage = source.passages[p];
        std::string expected(expected_passage_file(kind, file, static_cast<int>(p)));
        if (passage.file != expected)
            sink.error(passage.line, 9, "passage " + std::to_string(p + 1) + " of this file is \"" + expected +
                                            "\", not \"" + passage.file + "\"");
        if (!passage.title.present()) sink.error(passage.line, 1, "the passage has no 'title:'");
        int topic = 1;
        if (!passage.topic.present())
            sink.error(passage.line, 1, "the passage has no 'topic:' (1 to 4)");
        else
            topic = number_of(passage.topic, course_format::header_row(header::topic).range, "the topic", sink);
        topics.push_back(topic);
        compiled_file compiled{expected, {}};
        for (const text_field& paragraph : passage.paragraphs) {
            std::vector<out_line> rows =
                wrapped_rows(paragraph, passage_width, std::string(paragraph_indent, ' '), "", kind.skill, sink);
            compiled.lines.insert(compiled.lines.end(), rows.begin(), rows.end());
        }
        const int n = static_cast<int>(compiled.lines.size());
        if (n < course_format::least_passage_lines || n > course_format::most_passage_lines)
            sink.error(passage.line, 1, "the passage comes to " + std::to_string(n) + " lines; it must have " +
                                            std::to_string(course_format::least_passage_lines) + " to " +
                                            std::to_string(course_format::most_passage_lines));
        // Line 1: N, two blanks, the title.
        out_line first_line = made_line(three(n) + "  ", {passage.line, 1});
        first_line.text += passage.title.text;
        first_line.places.insert(first_line.places.end(), passage.title.places.begin(), passage.title.places.end());
        const width_scan scan = scan_width(first_line.text, kind.skill, passage_width);
        if (scan.width > passage_width || static_cast<int>(first_line.text.size()) > course_format::passage_line_bytes) {
            // At the first character of the title that does not fit.
            const std::size_t over = scan.width > passage_width
                                         ? static_cast<std::size_t>(scan.first_over - 1)
                                         : static_cast<std::size_t>(course_format::passage_line_bytes);
            const place where = first_line.places.at(std::min(over, first_line.places.size() - 1));
            sink.error(where.line, where.column,
                       "the title is too long: the passage's first line would have " + std::to_string(scan.width) +
                           " columns, at most " + std::to_string(passage_width));
        }
        compiled.lines.insert(compiled.lines.begin(), std::move(first_line));
        out.passages.push_back(std::move(compiled));
    }
    // The questions.
    std::vector<int> per_passage(source.passages.size(), 0);
    for (const question_source& q : source.questions)
        if (q.passage >= 0 && q.passage < static_cast<int>(per_passage.size())) ++per_passage[static_cast<std::size_t>(q.passage)];
    const bool last_test_file = !kind.skill && file == kind.files();
    for (std::size_t p = 0; p < per_passage.size(); ++p) {
        int count = per_passage[p];
        bool fits = last_test_file ? (count >= 1 && count <= kind.questions_per_passage)
                                   : count == kind.questions_per_passage;
        if (!fits)
            sink.error(source.passages[p].line, 1,
                       "this passage has " + std::to_string(count) + " question(s); it needs " +
                           (last_test_file ? "1 to " : "") + std::to_string(kind.questions_per_passage));
    }
    std::vector<std::vector<out_line>> blocks;
    int number = first_question_number(kind, file);
    for (const question_source& q : source.questions) {
        const place question_place{q.line, 1};
        if (!q.stem.present()) sink.error(q.line, 1, "the question has no 'stem:'");
        const std::string_view labels = letter_sets[static_cast<std::size_t>(q.letter_set)];
        int key = 1;
        if (!q.key.present()) {
            sink.error(q.line, 1, "the question has no 'key:'");
        } else {
            std::string_view written = trim(q.key.text);
            std::size_t at = written.size() == 1 ? labels.find(written[0]) : std::string_view::npos;
            if (at == std::string_view::npos)
                sink.error(q.key.line, q.key.column, "the key must be one of " + std::string(labels));
            else
                key = static_cast<int>(at) + 1;
        }
        // The question text: the stem, a blank row when it fits, the choices.
        std::vector<out_line> text = wrapped_rows(q.stem, shown_width, "", "", kind.skill, sink);
        // The field that takes the most rows is where a question too tall is reported.
        place tallest = q.stem.present() ? q.stem.start() : question_place;
        std::size_t tallest_rows = text.size();
        std::vector<std::vector<out_line>> choice_rows;
        int choice_total = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            std::string first = std::string(1, labels[c]) + std::string(choice_indent - 1, ' ');
            choice_rows.push_back(wrapped_rows(q.choices[c], shown_width, first, std::string(choice_indent, ' '),
                                               kind.skill, sink));
            choice_total += static_cast<int>(choice_rows.back().size());
            if (choice_rows.back().size() > tallest_rows) {
                tallest_rows = choice_rows.back().size();
                tallest = {q.choices[c].line, 1};
            }
        }
        if (static_cast<int>(text.size()) + 1 + choice_total <= question_rows)
            text.push_back(made_line("", q.stem.present() ? q.stem.start() : question_place));
        std::array<int, 4> rows{};
        for (std::size_t c = 0; c < 4; ++c) {
            rows[c] = static_cast<int>(text.size());
            text.insert(text.end(), choice_rows[c].begin(), choice_rows[c].end());
        }
        const int t = static_cast<int>(text.size());
        if (t > question_rows)
            sink.error(tallest.line, tallest.column,
                       "the question text takes " + std::to_string(t) + " rows; the question window has " +
                           std::to_string(question_rows));
        std::array<std::vector<out_line>, 4> explanations;
        for (std::size_t c = 0; c < 4; ++c) {
            explanations[c] = wrapped_rows(q.why[c], shown_width, "", "", kind.skill, sink);
            if (explanations[c].empty()) explanations[c].push_back(made_line("", q.why[c].start()));
        }
        // The two that take the most rows together, reported once, at the taller.
        std::size_t worst_a = 0, worst_b = 1;
        for (std::size_t a = 0; a < 4; ++a)
            for (std::size_t b = a + 1; b < 4; ++b)
                if (explanations[a].size() + explanations[b].size() >
                    explanations[worst_a].size() + explanations[worst_b].size()) {
                    worst_a = a;
                    worst_b = b;
                }
        const std::size_t pair = explanations[worst_a].size() + explanations[worst_b].size();
        if (pair > course_format::most_explanation_pair) {
            const text_field& taller =
                explanations[worst_a].size() > explanations[worst_b].size() ? q.why[worst_a] : q.why[worst_b];
            sink.error(taller.line, taller.column,
                       std::string("the explanations of ") + labels[worst_a] + " and " + labels[worst_b] +
                           " together take " + std::to_string(pair) + " rows; the review shows two in at most " +
                           std::to_string(course_format::most_explanation_pair));
        }
        const int topic = q.passage >= 0 && q.passage < static_cast<int>(topics.size())
                              ? topics[static_cast<std::size_t>(q.passage)]
                              : 1;
        // The header's fields stand where the source says what they count.
        const passage_source* passage = q.passage >= 0 && q.passage < static_cast<int>(source.passages.size())
                                            ? &source.passages[static_cast<std::size_t>(q.passage)]
                                            : nullptr;
        std::array<std::pair<int, place>, header::count> fields{};
        const auto set_field = [&](int index, int value, place where) {
            fields[static_cast<std::size_t>(index)] = {value, where};
        };
        set_field(header::text_lines, t, question_place);
        for (std::size_t c = 0; c < 4; ++c)
            set_field(header::explanation_1 + static_cast<int>(c), static_cast<int>(explanations[c].size()),
                      q.why[c].present() ? q.why[c].start() : question_place);
        set_field(header::question_number, number, question_place);
        set_field(header::key, key, q.key.present() ? q.key.start() : question_place);
        for (std::size_t c = 0; c < 4; ++c)
            set_field(header::choice_row_1 + static_cast<int>(c), rows[c], place{q.choices[c].line, 1});
        set_field(header::passage, passage_number(kind, file, q.passage),
                  passage ? place{passage->line, 1} : question_place);
        set_field(header::letter_set, q.letter_set, place{q.choices[0].line, 1});
        set_field(header::topic, topic, passage && passage->topic.present() ? passage->topic.start() : question_place);
        // The format's header fields stand side by side in the order of its table.
        out_line header_line{"", {}, {q.line, 0}};
        for (const auto& [value, where] : fields) add_field(header_line, value, where);
        std::vector<out_line> block{std::move(header_line)};
        block.insert(block.end(), text.begin(), text.end());
        for (const auto& e : explanations) block.insert(block.end(), e.begin(), e.end());
        blocks.push_back(std::move(block));
        out.keys_and_topics.emplace_back(key, topic);
        ++number;
    }
    // Line 1: the question count, then each block's line count but the last's; 0 from
    // the last question on, which ends the file's questions.
    out.item.name = item_name;
    const place first_question = source.questions.empty() ? place{} : place{source.questions.front().line, 1};
    out_line line_1{"", {}, {first_question.line, 0}};
    add_field(line_1, static_cast<int>(blocks.size()), first_question);
    for (std::size_t j = 0; j + 1 < course_format::questions_per_file; ++j) {
        const bool counted = j + 1 < blocks.size();
        add_field(line_1, counted ? static_cast<int>(blocks[j].size()) : 0,
                  counted ? place{source.questions[j].line, 1} : place{});
    }
    out.item.lines.push_back(std::move(line_1));
    out.item.lines.push_back(made_line("VEL course file " + item_name, {}));
    for (const std::vector<out_line>& block : blocks) out.item.lines.insert(out.item.lines.end(), block.begin(), block.end());
    const std::size_t total_lines = out.item.lines.size();
    if (total_lines > course_format::most_item_lines)
        sink.error(0, 0, item_name + " would have " + std::to_string(total_lines) + " lines; the programs read at most " +
                             std::to_string(course_format::most_item_lines));
    if (sink.errors != errors_before) return std::nullopt;
    return out;
}

// ---------------------------------------------------------------- help sources

std::optional<compiled_file> compile_help(const help_kind& kind, const std::vector<source_line>& lines,
                                          diagnostics_sink& sink) {
    const int errors_before = sink.errors;
    std::array<std::vector<const source_line*>, course_format::help_pages> pages;
    std::array<int, course_format::help_pages> page_line{};  // the "page N" line; 0 where there is none
    int page = -1;
    bool reported_text_before = false;
    for (const source_line& line : lines) {
        std::string_view text = line.text;
        if (starts_with(text, "#")) continue;
        if (text.size() == 6 && starts_with(text, "page ") && text[5] >= '0' &&
            text[5] < '0' + course_format::help_pages) {
            page = text[5] - '0';
            if (page_line[static_cast<std::size_t>(page)] != 0)
                sink.error(line.number, 1, "page " + std::string(1, text[5]) + " is given twice");
            page_line[static_cast<std::size_t>(page)] = line.number;
            continue;
        }
        if (page < 0) {
            if (!text.empty() && !reported_text_before)
                sink.error(line.number, 1, "text before the first 'page N' line");
            reported_text_before = reported_text_before || !text.empty();
            continue;
        }
        pages[static_cast<std::size_t>(page)].push_back(&line);
    }
    if (page_line[0] == 0) sink.error(0, 0, "the help file needs a page 0");
    if (kind.needs_page_1 && page_line[1] == 0)
        sink.error(0, 0, "this program's help needs a page 1 (the keys, shown on F1)");
    // Blank lines at the end of a page are dropped: they would only show as blank rows.
    for (auto& p : pages)
        while (!p.empty() && p.back()->text.empty()) p.pop_back();
    // Line 1, the page table: each page's fields stand where its "page N" line does.
    out_line starts{"", {}, {}}, ends{"", {}, {}};
    std::vector<out_line> body;
    int next = course_format::help_first_line;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const place where = page_line[p] != 0 ? place{page_line[p], 1} : place{};
        if (pages[p].empty()) {
            add_field(starts, 0, where);
            add_field(ends, 0, where);
            continue;
        }
        add_field(starts, next, where);
        next += static_cast<int>(pages[p].size());
        add_field(ends, next - 1, where);
        // Copied as they stand, so each byte is in its own column of the source.
        for (const source_line* line : pages[p]) {
            out_line copied{line->text, {}, {line->number, 0}};
            for (std::size_t i = 0; i < line->text.size(); ++i)
                copied.places.push_back({line->number, static_cast<int>(i) + 1});
            body.push_back(std::move(copied));
        }
    }
    constexpr int most_help_lines = course_format::help_last_line - course_format::help_first_line + 1;
    if (next - 1 > course_format::help_last_line)
        sink.error(0, 0, "the pages come to " + std::to_string(next - course_format::help_first_line) +
                             " lines; a help file holds at most " + std::to_string(most_help_lines));
    if (sink.errors != errors_before) return std::nullopt;
    compiled_file help{std::string(kind.name) + ".hlp", {}};
    starts.text += ends.text;
    starts.places.insert(starts.places.end(), ends.places.begin(), ends.places.end());
    help.lines.push_back(std::move(starts));
    help.lines.insert(help.lines.end(), body.begin(), body.end());
    return help;
}

// ---------------------------------------------------------------- the logo

// A pixel of the logo source by its value: 0 black, 1 cyan, 2 magenta, 3 white.
constexpr std::string_view logo_pixels = ".cmw";

// How a character that is no pixel is named in a message.
std::string shown_character(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) return "'" + std::string(1, c) + "'";
    char hex[24];
    std::snprintf(hex, sizeof hex, "character 0x%02x", static_cast<unsigned>(byte));
    return hex;
}

// One source line a pixel row, one character a pixel. A line gives at most two
// messages, its first wrong character and its length, so a line of garbage is
// one fault and not 320.
std::optional<std::string> compile_logo(const std::vector<source_line>& lines, diagnostics_sink& sink) {
    const int errors_before = sink.errors;
    constexpr auto width = static_cast<std::size_t>(platform::picture_width);
    constexpr auto height = static_cast<std::size_t>(platform::picture_height);
    std::string picture(platform::picture_bytes, '\0');
    for (std::size_t y = 0; y < std::min(lines.size(), height); ++y) {
        const source_line& line = lines[y];
        const std::string& text = line.text;
        for (std::size_t x = 0; x < std::min(text.size(), width); ++x) {
            const std::size_t value = logo_pixels.find(text[x]);
            if (value == std::string_view::npos) {
                sink.error(line.number, static_cast<int>(x) + 1,
                           shown_character(text[x]) +
                               " is not a pixel: a pixel is . (black), c (cyan), m (magenta) or w (white)");
                break;
            }
            const int column = static_cast<int>(x), row = static_cast<int>(y);
            char& byte = picture.at(platform::picture_byte(column, row));
            byte = static_cast<char>(static_cast<unsigned char>(byte) | (value << platform::picture_shift(column)));
        }
        if (text.size() != width)
            sink.error(line.number, static_cast<int>(std::min(text.size(), width)) + 1,
                       "the line is " + std::to_string(text.size()) + " characters long; every line of the logo has " +
                           std::to_string(width) + ", one for each pixel");
    }
    const std::string needed = std::to_string(height) + ", one for each row of the picture";
    if (lines.size() < height)
        sink.error(0, 0, "the logo has " + std::to_string(lines.size()) + " lines; it needs " + needed);
    else if (lines.size() > height)
        sink.error(lines[height].number, 0,
                   "the logo has " + std::to_string(lines.size()) + " lines; it needs " + needed +
                       " (this is the first line too many)");
    if (sink.errors != errors_before) return std::nullopt;
    return picture;
}

// ---------------------------------------------------------------- the output directory
//
// A build writes only new files, into a directory made for it: inside OUT when
// OUT is there, so that they move into place on OUT's own file system (OUT a
// mount point, or a link to a directory, too), else beside where OUT is to be.
// Only when the whole build and its check have passed do they move into OUT,
// each renamed over the name it replaces, which replaces a link there and never
// follows it; what else OUT holds is left alone. A build that fails removes its
// directory, and OUT is as it was.

constexpr std::string_view staging_name = ".velcourse-build-XXXXXX";  // for mkdtemp

// The names of every file a build makes.
std::vector<std::string> course_file_names() {
    std::vector<std::string> names;
    for (const auto table : {std::span<const std::string_view>(course::test_item_files),
                             std::span<const std::string_view>(course::test_passage_files),
                             std::span<const std::string_view>(course::skill_item_files),
                             std::span<const std::string_view>(course::skill_passage_files)})
        for (std::size_t i = 1; i < table.size(); ++i) names.emplace_back(table[i]);
    for (const help_kind& kind : help_files) names.push_back(std::string(kind.name) + ".hlp");
    names.emplace_back(scoring::key_file_name);
    names.emplace_back("vellogo.pic");
    return names;
}

std::string reason_of(int error) { return std::strerror(error); }

// True when anything is at path, a link to nothing too.
bool present(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

bool is_own_file(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Where a build goes.
struct output {
    std::string dir;      // OUT without its trailing slashes
    bool exists = false;  // OUT is a directory already, or a link to one
    std::string staging;  // the build's own directory
};

// Why OUT cannot take a build, or "" when it can.
std::string unfit_output(output& place) {
    const std::string& dir = place.dir;
    if (dir.empty()) return "the output directory has no name";
    struct stat status {};
    if (::lstat(dir.c_str(), &status) != 0) {
        if (errno == ENOENT) return "";
        return "the output directory cannot be looked at: " + reason_of(errno);
    }
    if (S_ISLNK(status.st_mode) && ::stat(dir.c_str(), &status) != 0) {
        if (errno != ENOENT) return "the output directory is a link that cannot be followed: " + reason_of(errno);
        std::error_code error;
        const std::string target = fs::read_symlink(dir, error).string();
        return "the output directory is a link to " + target +
               ", which is not there; make that directory first, or remove the link";
    }
    if (!S_ISDIR(status.st_mode)) return "this is no directory; OUT names the directory the course is built into";
    place.exists = true;
    if (present(join(dir, course_link_name)))
        return "this is a student's run directory (its link " + std::string(course_link_name) +
               " names the course it is for), and building here would overwrite the course it links to; build into "
               "the course's own directory";
    if (present(join(dir, record::file_name))) {
        // A course run in its own directory holds a record beside course files
        // that are its own; it may be built again, the record left alone.
        for (const std::string& name : course_file_names())
            if (!is_own_file(join(dir, name)))
                return "this holds a student record, " + std::string(record::file_name) +
                       ", and no course of its own: it looks like a student's run directory, and building here would "
                       "overwrite the course it links to";
    }
    return "";
}

// Makes the build's own directory; an error message when it cannot.
std::string make_staging(output& place) {
    fs::path base(place.dir);
    if (!place.exists) {
        // Beside OUT: in the nearest of its parents that is there.
        base = base.parent_path();
        std::error_code error;
        while (!base.empty() && !fs::exists(base, error) && base != base.parent_path()) base = base.parent_path();
        if (base.empty()) base = ".";
    }
    std::string name = join(base.string(), staging_name);
    if (::mkdtemp(name.data()) == nullptr)
        return "cannot make a directory to build in, in " + base.string() + ": " + reason_of(errno);
    place.staging = name;
    return "";
}

// The built files from the build's directory into OUT, or the directory itself
// as OUT when OUT is new. Within OUT's file system, in a directory the build could
// make its own in, only a directory in a file's place stops a rename (short of a
// failing disk), and that is looked for before the first move, so a build goes
// in whole.
void put_in_place(const output& place, const std::string& out, const std::vector<std::string>& names,
                  std::vector<diagnostic>& list) {
    auto fail = [&](const std::string& file, std::string message) {
        list.push_back({file, 0, 0, severity::error, std::move(message)});
    };
    if (!place.exists) {
        std::error_code error;
        const fs::path parent = fs::path(place.dir).parent_path();
        if (!parent.empty()) fs::create_directories(parent, error);
        // mkdtemp made it private; OUT is as a directory made anew would be.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (error) {
            fail(out, "cannot make the directories the output directory goes in: " + error.message());
        } else if (::chmod(place.staging.c_str(), 0777 & ~mask) != 0 ||
                   ::rename(place.staging.c_str(), place.dir.c_str()) != 0) {
            fail(out, "cannot put the built course in place: " + reason_of(errno));
        }
        return;
    }
    for (const std::string& name : names) {
        struct stat status {};
        if (::lstat(join(place.dir, name).c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
            fail(join(out, name), "is a directory; the build would put this course file in its place");
            return;
        }
    }
    for (const std::string& name : names)
        if (::rename(join(place.staging, name).c_str(), join(place.dir, name).c_str()) != 0) {
            fail(join(out, name), "cannot be put in place: " + reason_of(errno));
            return;
        }
}

// ---------------------------------------------------------------- back to the sources

// A compiled file's lines and the source they came from.
struct origin {
    std::string source;
    std::vector<out_line> lines;
};

// What the check found in a compiled file, moved to the place in its source that
// the line, and the byte at the column, came from. A message about a column past a
// line's end stands as far past the end of its source text; one about the course
// as a whole is about its sources as a whole.
void place_at_sources(std::vector<diagnostic>& list, const std::map<std::string, origin>& origins,
                      const std::string& src, const std::string& out) {
    std::map<std::string, std::size_t> rank;  // the files in the order of their first message
    for (diagnostic& d : list) {
        if (d.file == out) d.file = src;
        const auto found = origins.find(d.file);
        if (found != origins.end()) {
            const std::vector<out_line>& lines = found->second.lines;
            place where;
            if (d.line >= 1 && d.line <= static_cast<int>(lines.size())) {
                const out_line& line = lines[static_cast<std::size_t>(d.line - 1)];
                const int size = static_cast<int>(line.places.size());
                if (d.column == 0 || size == 0) {
                    where = line.whole;
                } else if (d.column <= size) {
                    where = line.places[static_cast<std::size_t>(d.column - 1)];
                } else {
                    where = line.places.back();
                    if (where.line != 0) where.column += d.column - size;
                }
            }
            d.file = found->second.source;
            d.line = where.line;
            d.column = where.line == 0 ? 0 : where.column;
        }
        rank.emplace(d.file, rank.size());
    }
    std::stable_sort(list.begin(), list.end(), [&](const diagnostic& a, const diagnostic& b) {
        const std::size_t ra = rank.at(a.file), rb = rank.at(b.file);
        if (ra != rb) return ra < rb;
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
}

// A source's own messages in the order of their places.
void sort_from(std::vector<diagnostic>& list, std::size_t first) {
    std::stable_sort(list.begin() + static_cast<std::ptrdiff_t>(first), list.end(),
                     [](const diagnostic& a, const diagnostic& b) {
                         return a.line != b.line ? a.line < b.line : a.column < b.column;
                     });
}

std::string counted(int count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::vector<std::string> wrap(std::string_view text, int width, int max_bytes, std::string_view first_prefix,
                              std::string_view next_prefix, bool skill) {
    std::vector<std::string> rows;
    for (traced_text& row : wrap_traced(text, width, max_bytes, first_prefix, next_prefix, skill))
        rows.push_back(std::move(row.text));
    return rows;
}

std::vector<diagnostic> build_course(const std::string& src, const std::string& out, build_summary* summary) {
    std::vector<diagnostic> list;
    build_summary made;
    output place;
    place.dir = out;
    while (place.dir.size() > 1 && place.dir.back() == '/') place.dir.pop_back();
    std::string unfit = unfit_output(place);
    if (unfit.empty()) unfit = make_staging(place);
    if (!unfit.empty()) {
        list.push_back({out, 0, 0, severity::error, std::move(unfit)});
        return list;
    }
    std::map<std::string, origin> origins;  // by the compiled file's name in the check's messages
    std::vector<std::string> written;       // the names of the files in the build's directory
    bool write_failed = false;              // after one write fails no more are tried
    auto write_bytes = [&](const std::string& name, const std::string& bytes) {
        std::string reason;
        if (write_failed) return false;
        if (!write_new_file(join(place.staging, name), bytes, reason)) {
            list.push_back({join(out, name), 0, 0, severity::error, "cannot write this file: " + reason});
            write_failed = true;
            return false;
        }
        written.push_back(name);
        ++made.files;
        return true;
    };
    auto write = [&](const compiled_file& file, const std::string& source) {
        if (!write_bytes(file.name, text_of(file))) return false;
        origins[join(out, file.name)] = {source, file.lines};
        return true;
    };
    // The answer key: keys and topics of the practice test by question number.
    std::vector<std::pair<int, int>> answer_key;
    bool answer_key_complete = true;
    for (const set_kind* kind : {&practice_test, &skill_builders}) {
        for (int file = 1; file <= kind->files(); ++file) {
            // The source of "velr05.dat" is "test/velr05.txt".
            const std::string item_name(name_at(kind->items, file));
            const std::string path = src + "/" + std::string(kind->folder) + "/" +
                                     item_name.substr(0, item_name.size() - 4) + ".txt";
            const std::size_t first_message = list.size();
            diagnostics_sink sink{list, path};
            std::string refusal;
            std::optional<std::vector<source_line>> lines = read_source(path, refusal);
            std::optional<compiled_item> item;
            if (!lines) {
                sink.error(0, 0, unread_source(refusal, item_name));
            } else {
                item_source source = parse_item_source(*lines, sink);
                if (sink.errors == 0) item = compile_item(*kind, file, source, item_name, sink);
            }
            sort_from(list, first_message);
            if (!item) {
                if (!kind->skill) answer_key_complete = false;
                continue;
            }
            if (write(item->item, path)) made.questions += static_cast<int>(item->keys_and_topics.size());
            for (const compiled_file& passage : item->passages)
                if (write(passage, path)) ++made.passages;
            if (!kind->skill) answer_key.insert(answer_key.end(), item->keys_and_topics.begin(), item->keys_and_topics.end());
        }
    }
    if (answer_key_complete) {
        if (static_cast<int>(answer_key.size()) != course_format::test_questions) {
            list.push_back({src + "/test", 0, 0, severity::error,
                            "the practice test has " + std::to_string(answer_key.size()) + " questions; it needs " +
                                std::to_string(course_format::test_questions)});
        } else {
            constexpr std::string_view title = "VEL answer key\n";
            static_assert(title.size() <= course_format::answer_key_title_bytes, "the score report reads the title whole");
            std::string text(title);
            for (const auto& [key, topic] : answer_key) text += static_cast<char>('0' + key);
            for (const auto& [key, topic] : answer_key) text += static_cast<char>('0' + topic);
            text += "\n";
            made.answer_key = write_bytes(scoring::key_file_name, text);
        }
    }
    for (const help_kind& kind : help_files) {
        const std::string path = src + "/help/" + std::string(kind.name) + ".txt";
        const std::size_t first_message = list.size();
        diagnostics_sink sink{list, path};
        std::string refusal;
        std::optional<std::vector<source_line>> lines = read_source(path, refusal);
        if (!lines) {
            sink.error(0, 0, unread_source(refusal, std::string(kind.name) + ".hlp"));
            continue;
        }
        std::optional<compiled_file> help = compile_help(kind, *lines, sink);
        sort_from(list, first_message);
        if (help && write(*help, path)) ++made.help_files;
    }
    const std::string logo_path = src + "/logo/vellogo.txt";
    diagnostics_sink sink{list, logo_path};
    std::string refusal;
    if (std::optional<std::vector<source_line>> lines = read_source(logo_path, refusal); !lines) {
        sink.error(0, 0, unread_source(refusal, "vellogo.pic"));
    } else if (std::optional<std::string> picture = compile_logo(*lines, sink)) {
        made.logo = write_bytes("vellogo.pic", *picture);
    }
    // What the check of the built course finds, named as in OUT and placed at the
    // sources.
    if (!has_error(list)) {
        std::vector<diagnostic> checked = check_course(place.staging);
        const std::string within = join(place.staging, "");
        for (diagnostic& d : checked) {
            if (d.file == place.staging) d.file = out;
            else if (d.file.starts_with(within)) d.file = join(out, d.file.substr(within.size()));
        }
        place_at_sources(checked, origins, src, out);
        list.insert(list.end(), checked.begin(), checked.end());
    }
    if (!has_error(list)) put_in_place(place, out, written, list);
    std::error_code error;
    fs::remove_all(place.staging, error);  // empty, or gone, after a build put in place
    if (summary != nullptr) *summary = made;
    return list;
}

namespace {

// "velcourse: built 40 files in OUT: 120 questions on 20 passages, 6 help files, the
// answer key and the logo; 0 warnings"
std::string built_line(const build_summary& made, const std::string& out, int warnings) {
    std::string parts = counted(made.questions, "question", "questions") + " on " +
                        counted(made.passages, "passage", "passages") + ", " +
                        counted(made.help_files, "help file", "help files");
    if (made.answer_key && made.logo) parts += ", the answer key and the logo";
    else if (made.answer_key) parts += " and the answer key";
    else if (made.logo) parts += " and the logo";
    return "velcourse: built " + counted(made.files, "file", "files") + " in " + out + ": " + parts + "; " +
           counted(warnings, "warning", "warnings");
}

}  // namespace

int build_command(const std::vector<std::string_view>& args, std::FILE* out, std::FILE* err) {
    bool quiet = false, options = true;
    std::vector<std::string> dirs;
    for (const std::string_view arg : args) {
        if (options && arg == "--") {
            options = false;
        } else if (options && (arg == "--quiet" || arg == "-q")) {
            quiet = true;
        } else if (options && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(err, "velcourse build: unknown option %.*s\n", static_cast<int>(arg.size()), arg.data());
            std::fputs(build_usage.data(), err);
            return 2;
        } else {
            dirs.emplace_back(arg);
        }
    }
    if (dirs.size() != 2) {
        std::fputs(build_usage.data(), err);
        return 2;
    }
    build_summary made;
    const std::vector<diagnostic> list = build_course(dirs[0], dirs[1], &made);
    int warnings = 0;
    for (const diagnostic& d : list) {
        std::fprintf(err, "%s\n", format(d).c_str());
        if (d.level == severity::warning) ++warnings;
    }
    if (has_error(list)) return 1;
    if (!quiet) std::fprintf(out, "%s\n", built_line(made, dirs[1], warnings).c_str());
    return 0;
}

}  // namespace velcourse
