// velcourse build: course sources to course files.
//
// Each source is read whole and compiled in memory: the passages wrapped and
// counted, the questions laid out, every count and row field worked out, the
// questions numbered, the logo's pixels packed into the picture's memory. Only
// a source that compiled without error has its files written, so a fault never
// leaves a half-written item file behind; the answer key needs all four
// practice-test sources.
#include "tools/build.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <span>

#include "platform/picture_layout.hpp"
#include "shared/course.hpp"

namespace velcourse {

namespace {

namespace fs = std::filesystem;

// The widths of the windows the text goes to.
constexpr int passage_width = 70;
constexpr int question_width = 72;
constexpr int question_rows = 11;
constexpr int choice_indent = 3;
constexpr int paragraph_indent = 3;
constexpr int passage_least_lines = 18, passage_most_lines = 97;
constexpr int help_last_line = 49;
constexpr int practice_questions = 40;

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

constexpr std::array<std::string_view, 2> letter_sets = {"ABCD", "FGHJ"};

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

std::optional<std::vector<source_line>> read_source(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<source_line> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.pop_back();
        lines.push_back({number, text});
    }
    return lines;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string three(int value) {
    char field[8];
    std::snprintf(field, sizeof field, "%3d", value);
    return field;
}

// ---------------------------------------------------------------- item sources

// A text field of a block: where it starts and its words so far.
struct text_field {
    int line = 0;
    int column = 0;
    std::string text;
    bool present() const { return line != 0; }
    // A line that ends in a hyphen after a letter ("well-") runs on into the next
    // without a blank, so a hyphenated word can be broken across source lines; a
    // dash ("--") at a line's end keeps the blank.
    void add(std::string_view more) {
        const std::size_t n = text.size();
        const bool hyphen = n >= 2 && text[n - 1] == '-' && std::isalpha(static_cast<unsigned char>(text[n - 2]));
        if (!text.empty() && !hyphen) text += ' ';
        text += trim(more);
    }
};

struct question_source {
    int line = 0;
    text_field stem;
    std::array<text_field, 4> choices;
    std::array<text_field, 4> why;
    std::array<char, 4> labels{};  // as written, in order
    text_field key;
    int passage = 0;  // index into the file's passages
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

item_source parse_item_source(const std::vector<source_line>& lines, diagnostics_sink& sink) {
    item_source source;
    text_field* field = nullptr;  // the field that continuation lines go to
    bool in_text = false;         // inside the passage's text (paragraphs)
    bool in_question = false;     // the last keyword line was "question"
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
            continue;
        }
        if (text == "question") {
            if (source.passages.empty()) sink.error(line.number, 1, "a question before any 'passage'");
            question_source question;
            question.line = line.number;
            question.passage = static_cast<int>(source.passages.size()) - 1;
            source.questions.push_back(question);
            field = nullptr;
            in_question = true;
            continue;
        }
        auto start_field = [&](text_field& target, std::size_t skip) {
            if (target.present()) sink.error(line.number, 1, "this field is given twice");
            target = text_field{};
            target.line = line.number;
            std::size_t first = skip;
            while (first < text.size() && text[first] == ' ') ++first;
            target.column = static_cast<int>(first) + 1;  // where the value begins
            target.add(text.substr(skip));
            field = &target;
        };
        // Fields of the open question.
        if (in_question) {
            question_source& question = source.questions.back();
            if (starts_with(text, "stem:")) {
                start_field(question.stem, 5);
                continue;
            }
            if (starts_with(text, "key:")) {
                start_field(question.key, 4);
                continue;
            }
            if (char label = choice_label(text); label != 0) {
                std::size_t index = 0;
                while (index < 4 && question.labels[index] != 0) ++index;
                if (index == 4) {
                    sink.error(line.number, 1, "a question has four choices; this is a fifth");
                    field = nullptr;
                    continue;
                }
                question.labels[index] = label;
                start_field(question.choices[index], 2);
                continue;
            }
            if (char label = why_label(text); label != 0) {
                std::size_t index = 0;
                while (index < 4 && question.labels[index] != label) ++index;
                if (index == 4) {
                    sink.error(line.number, 5, std::string("no choice ") + label + " above this explanation");
                    field = nullptr;
                    continue;
                }
                start_field(question.why[index], 6);
                continue;
            }
            if (field == nullptr) {
                sink.error(line.number, 1, "text outside a field (fields are stem:, A: to D: or F: to J:, key:, why X:)");
                continue;
            }
            field->add(text);
            continue;
        }
        // Fields and text of the open passage.
        if (source.passages.empty()) {
            sink.error(line.number, 1, "text before the first 'passage'");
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
            field->add(text);
            continue;
        }
        in_text = true;
        if (field == nullptr) {
            passage.paragraphs.emplace_back();
            passage.paragraphs.back().line = line.number;
            passage.paragraphs.back().column = 1;
            field = &passage.paragraphs.back();
        }
        field->add(text);
    }
    return source;
}

// The compiled files of one item source.
struct compiled_item {
    std::string item_text;
    std::vector<std::pair<std::string, std::string>> passages;  // file name, text
    std::vector<std::pair<int, int>> keys_and_topics;           // by question, in order
};

// Rows of a text field, each checked against the width.
std::vector<std::string> wrapped_rows(const text_field& field, int width, std::string_view first,
                                      std::string_view next, bool skill, diagnostics_sink& sink) {
    // What the programs' readers take before a line end: 70 bytes of a passage line,
    // 73 of an item file's.
    const int max_bytes = width == passage_width ? passage_width : question_width + 1;
    std::vector<std::string> rows = wrap(field.text, width, max_bytes, first, next, skill);
    for (const std::string& row : rows)
        if (visible_width(row, skill) > width || static_cast<int>(row.size()) > max_bytes)
            sink.error(field.line, field.column,
                       "a word too wide for the " + std::to_string(width) + " columns of its window: \"" +
                           std::string(trim(row)) + "\"");
    return rows;
}

int number_of(const text_field& field, int least, int most, std::string_view what, diagnostics_sink& sink) {
    std::string_view text = trim(field.text);
    int value = 0;
    bool digits = !text.empty() && text.size() <= 3;
    for (char c : text) {
        if (c < '0' || c > '9') digits = false;
        value = value * 10 + (c - '0');
    }
    if (!digits || value < least || value > most) {
        sink.error(field.line, field.column,
                   std::string(what) + " must be a number from " + std::to_string(least) + " to " +
                       std::to_string(most));
        return least;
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
            topic = number_of(passage.topic, 1, 4, "the topic", sink);
        topics.push_back(topic);
        std::vector<std::string> lines;
        for (const text_field& paragraph : passage.paragraphs) {
            std::vector<std::string> rows =
                wrapped_rows(paragraph, passage_width, std::string(paragraph_indent, ' '), "", kind.skill, sink);
            lines.insert(lines.end(), rows.begin(), rows.end());
        }
        const int n = static_cast<int>(lines.size());
        if (n < passage_least_lines || n > passage_most_lines)
            sink.error(passage.line, 1, "the passage comes to " + std::to_string(n) + " lines; it must have " +
                                            std::to_string(passage_least_lines) + " to " +
                                            std::to_string(passage_most_lines));
        std::string first_line = three(n) + "  " + passage.title.text;
        if (visible_width(first_line, kind.skill) > passage_width || static_cast<int>(first_line.size()) > passage_width)
            sink.error(passage.title.line, passage.title.column,
                       "the title is too long: the passage's first line would have " +
                           std::to_string(visible_width(first_line, kind.skill)) + " columns, at most " +
                           std::to_string(passage_width));
        std::string text = first_line + "\n";
        for (const std::string& line : lines) text += line + "\n";
        out.passages.emplace_back(expected, std::move(text));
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
    std::vector<std::string> blocks;
    int number = first_question_number(kind, file);
    for (const question_source& q : source.questions) {
        if (!q.stem.present()) sink.error(q.line, 1, "the question has no 'stem:'");
        int letter_set = -1;
        bool labels_right = false;
        for (int set = 0; set < 2 && !labels_right; ++set) {
            labels_right = true;
            for (std::size_t c = 0; c < 4; ++c)
                if (q.labels[c] != letter_sets[static_cast<std::size_t>(set)][c]) labels_right = false;
            if (labels_right) letter_set = set;
        }
        if (!labels_right) {
            sink.error(q.line, 1, "the choices must be labelled A: B: C: D: or F: G: H: J:, in that order");
            letter_set = 0;
        }
        const std::string_view labels = letter_sets[static_cast<std::size_t>(letter_set)];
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
        for (std::size_t c = 0; c < 4; ++c)
            if (!q.why[c].present() && q.labels[c] != 0)
                sink.error(q.line, 1, std::string("choice ") + q.labels[c] + " has no 'why " + q.labels[c] + ":'");
        // The question text: the stem, a blank row when it fits, the choices.
        std::vector<std::string> text = wrapped_rows(q.stem, question_width, "", "", kind.skill, sink);
        std::vector<std::vector<std::string>> choice_rows;
        int choice_total = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            std::string first = std::string(1, labels[c]) + std::string(choice_indent - 1, ' ');
            choice_rows.push_back(wrapped_rows(q.choices[c], question_width, first, std::string(choice_indent, ' '),
                                               kind.skill, sink));
            choice_total += static_cast<int>(choice_rows.back().size());
        }
        if (static_cast<int>(text.size()) + 1 + choice_total <= question_rows) text.emplace_back();
        std::array<int, 4> rows{};
        for (std::size_t c = 0; c < 4; ++c) {
            rows[c] = static_cast<int>(text.size());
            text.insert(text.end(), choice_rows[c].begin(), choice_rows[c].end());
        }
        const int t = static_cast<int>(text.size());
        if (t > question_rows)
            sink.error(q.line, 1, "the question text takes " + std::to_string(t) + " rows; the question window has " +
                                      std::to_string(question_rows));
        std::array<std::vector<std::string>, 4> explanations;
        for (std::size_t c = 0; c < 4; ++c) {
            explanations[c] = wrapped_rows(q.why[c], question_width, "", "", kind.skill, sink);
            if (explanations[c].empty()) explanations[c].emplace_back();
        }
        for (std::size_t a = 0; a < 4; ++a)
            for (std::size_t b = a + 1; b < 4; ++b)
                if (explanations[a].size() + explanations[b].size() > 16)
                    sink.error(q.why[b].line, q.why[b].column,
                               std::string("the explanations of ") + labels[a] + " and " + labels[b] +
                                   " together take " + std::to_string(explanations[a].size() + explanations[b].size()) +
                                   " rows; the review shows two in at most 16");
        const int topic = q.passage >= 0 && q.passage < static_cast<int>(topics.size())
                              ? topics[static_cast<std::size_t>(q.passage)]
                              : 1;
        std::string header = three(t);
        for (const auto& e : explanations) header += three(static_cast<int>(e.size()));
        header += three(number) + three(key);
        for (int r : rows) header += three(r);
        header += three(passage_number(kind, file, q.passage)) + three(letter_set) + three(topic);
        std::string block = header + "\n";
        for (const std::string& row : text) block += row + "\n";
        for (const auto& e : explanations)
            for (const std::string& row : e) block += row + "\n";
        blocks.push_back(std::move(block));
        out.keys_and_topics.emplace_back(key, topic);
        ++number;
    }
    // Line 1: the question count, then each block's line count but the last's; 0 from
    // the last question on, which ends the file's questions.
    std::string line_1 = three(static_cast<int>(blocks.size()));
    for (std::size_t j = 0; j + 1 < 10; ++j) {
        const long lines = j + 1 < blocks.size() ? std::count(blocks[j].begin(), blocks[j].end(), '\n') : 0;
        line_1 += three(static_cast<int>(lines));
    }
    out.item_text = line_1 + "\n" + "VEL course file " + item_name + "\n";
    for (const std::string& block : blocks) out.item_text += block;
    const long total_lines = std::count(out.item_text.begin(), out.item_text.end(), '\n');
    if (total_lines > 298)
        sink.error(0, 0, item_name + " would have " + std::to_string(total_lines) + " lines; the programs read at most 298");
    if (sink.errors != errors_before) return std::nullopt;
    return out;
}

// ---------------------------------------------------------------- help sources

std::optional<std::string> compile_help(const help_kind& kind, const std::vector<source_line>& lines,
                                        diagnostics_sink& sink) {
    const int errors_before = sink.errors;
    std::array<std::vector<std::string>, 9> pages;
    std::array<bool, 9> present{};
    int page = -1;
    for (const source_line& line : lines) {
        std::string_view text = line.text;
        if (starts_with(text, "#")) continue;
        if (text.size() == 6 && starts_with(text, "page ") && text[5] >= '0' && text[5] <= '8') {
            page = text[5] - '0';
            if (present[static_cast<std::size_t>(page)]) sink.error(line.number, 1, "page " + std::string(1, text[5]) + " is given twice");
            present[static_cast<std::size_t>(page)] = true;
            continue;
        }
        if (page < 0) {
            if (!text.empty()) sink.error(line.number, 1, "text before the first 'page N' line");
            continue;
        }
        pages[static_cast<std::size_t>(page)].push_back(std::string(text));
    }
    if (!present[0]) sink.error(0, 0, "the help file needs a page 0");
    if (kind.needs_page_1 && !present[1]) sink.error(0, 0, "this program's help needs a page 1 (the keys, shown on F1)");
    // Blank lines at the end of a page are dropped: they would only show as blank rows.
    for (auto& p : pages)
        while (!p.empty() && p.back().empty()) p.pop_back();
    std::string starts, ends, body;
    int next = 2;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        if (!present[p] || pages[p].empty()) {
            starts += three(0);
            ends += three(0);
            continue;
        }
        starts += three(next);
        next += static_cast<int>(pages[p].size());
        ends += three(next - 1);
        for (const std::string& line : pages[p]) body += line + "\n";
    }
    if (next - 1 > help_last_line)
        sink.error(0, 0, "the pages come to " + std::to_string(next - 2) + " lines; a help file holds at most " +
                             std::to_string(help_last_line - 1));
    if (sink.errors != errors_before) return std::nullopt;
    return starts + ends + "\n" + body;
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

bool write_text(const fs::path& path, const std::string& text, std::vector<diagnostic>& list) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        list.push_back({path.string(), 0, 0, severity::error, "cannot write this file"});
        return false;
    }
    return true;
}

}  // namespace

namespace {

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

// The text's words, each with those that may not begin a row joined to it by a
// blank: a unit after its number, and a dash ("--").
std::vector<std::string> unbreakable_words(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) break;
        std::size_t end = text.find(' ', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(at, end - at);
        at = end;
        const bool joins = !words.empty() && (word.substr(0, 2) == "--" ||
                                              (is_number(words.back().substr(words.back().rfind(' ') + 1)) &&
                                               is_unit(word)));
        if (joins) words.back() += " " + std::string(word);
        else words.emplace_back(word);
    }
    return words;
}

}  // namespace

std::vector<std::string> wrap(std::string_view text, int width, int max_bytes, std::string_view first_prefix,
                              std::string_view next_prefix, bool skill) {
    std::vector<std::string> rows;
    std::string row(first_prefix);
    bool row_has_word = false;
    for (const std::string& word : unbreakable_words(text)) {
        if (row_has_word && (visible_width(row, skill) + 1 + visible_width(word, skill) > width ||
                             static_cast<int>(row.size() + 1 + word.size()) > max_bytes)) {
            rows.push_back(row);
            row = std::string(next_prefix);
            row_has_word = false;
        }
        if (row_has_word) row += ' ';
        row += word;
        row_has_word = true;
    }
    if (row_has_word || !first_prefix.empty()) rows.push_back(row);
    return rows;
}

std::vector<diagnostic> build_course(const std::string& src, const std::string& out) {
    std::vector<diagnostic> list;
    std::error_code error;
    fs::create_directories(out, error);
    if (error) {
        list.push_back({out, 0, 0, severity::error, "cannot make the output directory: " + error.message()});
        return list;
    }
    // The answer key: keys and topics of the practice test by question number.
    std::vector<std::pair<int, int>> answer_key;
    bool answer_key_complete = true;
    for (const set_kind* kind : {&practice_test, &skill_builders}) {
        for (int file = 1; file <= kind->files(); ++file) {
            // The source of "velr05.dat" is "test/velr05.txt".
            const std::string item_name(name_at(kind->items, file));
            const std::string path = src + "/" + std::string(kind->folder) + "/" +
                                     item_name.substr(0, item_name.size() - 4) + ".txt";
            diagnostics_sink sink{list, path};
            std::optional<std::vector<source_line>> lines = read_source(path);
            std::optional<compiled_item> item;
            if (!lines) {
                sink.error(0, 0, "the source is missing (it makes " + std::string(item_name) + ")");
            } else {
                item_source source = parse_item_source(*lines, sink);
                if (sink.errors == 0) item = compile_item(*kind, file, source, item_name, sink);
            }
            if (!item) {
                if (!kind->skill) answer_key_complete = false;
                continue;
            }
            write_text(fs::path(out) / item_name, item->item_text, list);
            for (const auto& [name, text] : item->passages) write_text(fs::path(out) / name, text, list);
            if (!kind->skill) answer_key.insert(answer_key.end(), item->keys_and_topics.begin(), item->keys_and_topics.end());
        }
    }
    if (answer_key_complete) {
        if (static_cast<int>(answer_key.size()) != practice_questions) {
            list.push_back({src + "/test", 0, 0, severity::error,
                            "the practice test has " + std::to_string(answer_key.size()) + " questions; it needs " +
                                std::to_string(practice_questions)});
        } else {
            std::string text = "VEL answer key\n";
            for (const auto& [key, topic] : answer_key) text += static_cast<char>('0' + key);
            for (const auto& [key, topic] : answer_key) text += static_cast<char>('0' + topic);
            text += "\n";
            write_text(fs::path(out) / "ar_vel.dat", text, list);
        }
    }
    for (const help_kind& kind : help_files) {
        const std::string path = src + "/help/" + std::string(kind.name) + ".txt";
        diagnostics_sink sink{list, path};
        std::optional<std::vector<source_line>> lines = read_source(path);
        if (!lines) {
            sink.error(0, 0, "the source is missing (it makes " + std::string(kind.name) + ".hlp)");
            continue;
        }
        if (std::optional<std::string> text = compile_help(kind, *lines, sink))
            write_text(fs::path(out) / (std::string(kind.name) + ".hlp"), *text, list);
    }
    const std::string logo_path = src + "/logo/vellogo.txt";
    diagnostics_sink sink{list, logo_path};
    if (std::optional<std::vector<source_line>> lines = read_source(logo_path); !lines)
        sink.error(0, 0, "the source is missing (it makes vellogo.pic)");
    else if (std::optional<std::string> picture = compile_logo(*lines, sink))
        write_text(fs::path(out) / "vellogo.pic", *picture, list);
    return list;
}

}  // namespace velcourse
