// Fixture courses for the end-to-end tests of the question screens: item files,
// passage files and help files written for a case. Every line says who it is
// ("Q7 stem 1", "Q7 why C 2", "P3 line 5"), so the screen alone tells which
// question, choice, explanation line or passage line is shown. Header-only.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/fields.hpp"
#include "tests/harness/harness.hpp"

namespace item_fixture {

using harness::fields;

// One question: its header's numbers and a text that names it.
struct Question {
    int number = 1;                         // shown after "QUESTION: "; names the answer code
    int text_lines = 6;                     // T: the stem, a blank, then the four choices
    std::array<int, 4> why = {1, 2, 3, 4};  // E1..E4
    int key = 1;
    int passage = 1;
    int letter_set = 0;
    int topic = 1;
    std::string stem_tail{};  // added to the first stem line
};

constexpr std::string_view letters_ad = "ABCD", letters_fj = "FGHJ";

inline char letter(const Question& question, int position) {
    return (question.letter_set == 1 ? letters_fj : letters_ad)[static_cast<std::size_t>(position - 1)];
}

// The row of question text where choice `position` begins.
inline int choice_row(const Question& question, int position) { return question.text_lines - 5 + position; }

// A choice's line runs on past the middle of the row.
inline std::string choice_line(int number, char choice) {
    return std::string(1, choice) + "  Q" + std::to_string(number) + " choice " + choice +
           " runs on to the right-hand half of its row";
}
inline std::string why_line(int number, char choice, int line) {
    return "Q" + std::to_string(number) + " why " + choice + " " + std::to_string(line);
}
inline std::string stem_line(int number, int line) {
    return "Q" + std::to_string(number) + " stem " + std::to_string(line);
}
inline std::string passage_line(int passage, int line) {
    return "P" + std::to_string(passage) + " line " + std::to_string(line);
}

// The question's lines in the item file: header, text, explanations.
inline std::vector<std::string> block(const Question& question) {
    std::vector<std::string> lines;
    const int stem_lines = question.text_lines - 5;
    std::string header = fields({question.text_lines, question.why[0], question.why[1], question.why[2],
                                 question.why[3], question.number, question.key});
    for (int position = 1; position <= 4; ++position) header += fields({choice_row(question, position)});
    lines.push_back(header + fields({question.passage, question.letter_set, question.topic}));
    for (int line = 1; line <= stem_lines; ++line)
        lines.push_back(stem_line(question.number, line) + (line == 1 ? question.stem_tail : std::string()));
    lines.emplace_back("");
    for (int position = 1; position <= 4; ++position)
        lines.push_back(choice_line(question.number, letter(question, position)));
    for (int position = 1; position <= 4; ++position)
        for (int line = 1; line <= question.why[static_cast<std::size_t>(position - 1)]; ++line)
            lines.push_back(why_line(question.number, letter(question, position), line));
    return lines;
}

// An item file: the count and the first nine blocks' sizes, a title line, the blocks.
inline std::string item_file(const std::vector<Question>& questions) {
    const auto count = static_cast<int>(questions.size());
    std::vector<std::vector<std::string>> blocks;
    for (const Question& question : questions) blocks.push_back(block(question));
    std::string text = fields({count});
    for (int j = 1; j <= 9; ++j)
        text += fields({j < count ? static_cast<int>(blocks[static_cast<std::size_t>(j - 1)].size()) : 0});
    text += "\nfixture item file\n";
    for (const auto& lines : blocks)
        for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A passage file of `lines` lines after its count line; line n of the file
// (from 2) reads "Pp line n", the first one with `first_tail` added.
inline std::string passage_file(int passage, int lines = 20, std::string_view first_tail = {}) {
    char count[16];
    std::snprintf(count, sizeof count, "%3d", lines);
    std::string text = std::string(count) + "  Passage " + std::to_string(passage) + "\n";
    for (int line = 2; line <= lines + 1; ++line)
        text += passage_line(passage, line) + (line == 2 ? std::string(first_tail) : std::string()) + "\n";
    return text;
}

// A help file: the page table (first lines of pages 0..8, then their last
// lines) and the pages' lines in order.
inline std::string help_file(const std::vector<std::vector<std::string>>& pages) {
    std::array<int, 9> first{}, last{};
    std::string lines;
    int line = 2;
    for (std::size_t page = 0; page < pages.size() && page < first.size(); ++page) {
        first[page] = line;
        for (const std::string& text : pages[page]) lines += text + "\n";
        line += static_cast<int>(pages[page].size());
        last[page] = line - 1;
    }
    std::string table;
    for (const int value : first) table += fields({value});
    for (const int value : last) table += fields({value});
    return table + "\n" + lines;
}

// A course file's name from its stem, its two-digit number and its ending:
// ("velr", 5, ".dat") is "velr05.dat", ("velrs", 12, ".p1") "velrs12.p1".
inline std::string numbered(std::string_view stem, int number, std::string_view ending) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", number);
    return std::string(stem) + digits + std::string(ending);
}

// The practice test's course: four item files of ten questions each (fewer
// where per_file says so) on passages 1..4, question i of file f being question
// 10 (f - 1) + i, on passage f and of topic f unless a test says otherwise.
struct TestCourse {
    std::array<Question, 40> questions{};
    std::array<int, 4> per_file = {10, 10, 10, 10};

    TestCourse() {
        for (int index = 0; index < 40; ++index) {
            Question& question = questions[static_cast<std::size_t>(index)];
            question.number = index + 1;
            question.passage = question.topic = index / 10 + 1;
        }
    }
    Question& question(int number) { return questions.at(static_cast<std::size_t>(number - 1)); }

    std::string item_file(int file) const {
        const int count = per_file[static_cast<std::size_t>(file - 1)];
        const auto first = questions.begin() + 10 * (file - 1);
        return item_fixture::item_file(std::vector<Question>(first, first + count));
    }
    // velr05..08.dat and velr05..08.p1 (passages of 20 lines).
    void write(const harness::TempDir& dir) const {
        for (int file = 1; file <= 4; ++file) {
            harness::write_file(dir.file(numbered("velr", 4 + file, ".dat")), item_file(file));
            harness::write_file(dir.file(numbered("velr", 4 + file, ".p1")), passage_file(file));
        }
    }
};

}  // namespace item_fixture
