// velcourse check: a small valid course gives no message; each broken copy of it
// gives exactly one, at the place of the fault.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shared/lines.hpp"
#include "tests/harness/fields.hpp"
#include "tools/check.hpp"
#include "tools/files.hpp"

namespace {

namespace fs = std::filesystem;
using velcourse::diagnostic;
using velcourse::severity;

TEST(VelcourseDiagnostics, FormatLeavesOutWhatIsZero) {
    EXPECT_EQ(velcourse::format({"d/a.dat", 3, 19, severity::error, "bad"}), "d/a.dat:3:19: error: bad");
    EXPECT_EQ(velcourse::format({"d/a.dat", 3, 0, severity::warning, "odd"}), "d/a.dat:3: warning: odd");
    EXPECT_EQ(velcourse::format({"d/a.dat", 0, 0, severity::error, "gone"}), "d/a.dat: error: gone");
    EXPECT_FALSE(velcourse::has_error({{"f", 1, 1, severity::warning, "w"}}));
    EXPECT_TRUE(velcourse::has_error({{"f", 1, 1, severity::warning, "w"}, {"f", 2, 1, severity::error, "e"}}));
}

// ---------------------------------------------------------------- a small valid course

struct question {
    int number = 1, key = 1, passage = 1, letter_set = 0, topic = 1;
    std::array<int, 4> explanation_lines = {1, 1, 1, 1};
    std::string stem = "What does the passage say?";
    bool inverse_labels = false;  // the labels written in markup: "{A}  The choice A."
    int key_length = 0;           // the key's choice longer (> 0) or shorter (< 0) than the rest
};

struct item {
    std::string name;
    std::vector<question> questions;
};

using files = std::map<std::string, std::string>;

struct course {
    std::vector<item> items;
    files other;  // passages, help files and the answer key, as text
};

using harness::fields;

constexpr int text_lines = 6;  // the stem, a blank row, the four choices

std::string block(const question& q) {
    const std::string labels = q.letter_set == 1 ? "FGHJ" : "ABCD";
    const auto& e = q.explanation_lines;
    std::string text = fields({text_lines, e[0], e[1], e[2], e[3], q.number, q.key, 2, 3, 4, 5, q.passage,
                               q.letter_set, q.topic}) +
                       "\n" + q.stem + "\n\n";
    for (std::size_t c = 0; c < 4; ++c) {
        const char label = labels[c];
        std::string choice = "The choice " + std::string(1, label) + ".";
        if (static_cast<int>(c) == q.key - 1 && q.key_length > 0) choice += " And more";
        if (static_cast<int>(c) == q.key - 1 && q.key_length < 0) choice = "Choice.";
        text += (q.inverse_labels ? "{" + std::string(1, label) + "}" : std::string(1, label)) + "  " + choice + "\n";
    }
    for (std::size_t c = 0; c < 4; ++c)
        for (int line = 1; line <= e[c]; ++line)
            text += "Why " + std::string(1, labels[c]) + ", line " + std::to_string(line) + ".\n";
    return text;
}

int block_lines(const question& q) {
    int lines = 1 + text_lines;
    for (int e : q.explanation_lines) lines += e;
    return lines;
}

std::string render(const item& it) {
    const int count = static_cast<int>(it.questions.size());
    std::string text = fields({count});
    for (int j = 1; j <= 9; ++j) text += fields({j < count ? block_lines(it.questions[static_cast<std::size_t>(j - 1)]) : 0});
    text += "\nVEL course file " + it.name + "\n";
    for (const question& q : it.questions) text += block(q);
    return text;
}

std::string passage_text(int n, const std::string& line = "A line of the passage.") {
    std::string text = fields({n}) + "  A Title\n";
    for (int i = 0; i < n; ++i) text += line + "\n";
    return text;
}

// Four test files of ten questions on passages 1..4; eight skill sets of ten, five
// on each of their two passages; the six help files; the answer key.
course valid_course() {
    course c;
    std::string keys, topics;
    for (int p = 1; p <= 4; ++p) {
        item it{"velr0" + std::to_string(4 + p) + ".dat", {}};
        for (int k = 1; k <= 10; ++k) {
            question q;
            q.number = 10 * (p - 1) + k;
            q.key = (q.number - 1) % 4 + 1;
            q.passage = p;
            q.letter_set = q.number % 2 == 0 ? 1 : 0;
            q.topic = p;
            keys += static_cast<char>('0' + q.key);
            topics += static_cast<char>('0' + q.topic);
            it.questions.push_back(q);
        }
        c.items.push_back(it);
        c.other["velr0" + std::to_string(4 + p) + ".p1"] = passage_text(18 + p);
    }
    // Widest lines that still fit: 72 columns of question text with markup.
    c.items[0].questions[4].stem = "{" + std::string(71, 'w') + "}";
    c.items[0].questions[5].inverse_labels = true;  // the label is still what shows first
    for (int s = 1; s <= 8; ++s) {
        item it{"velrs0" + std::to_string(s) + ".dat", {}};
        for (int k = 1; k <= 10; ++k) {
            question q;
            q.number = (s - 1) % 2 * 10 + k;
            q.key = k % 4 + 1;
            q.passage = 2 * s - 1 + (k > 5 ? 1 : 0);
            q.topic = (s + 1) / 2;
            it.questions.push_back(q);
        }
        c.items.push_back(it);
    }
    // "~1" shows as one column in the skill builders: 72 columns in 73 bytes.
    c.items[4].questions[0].stem = std::string(70, 's') + "~1s";
    for (int p = 1; p <= 16; ++p) {
        char name[16];
        std::snprintf(name, sizeof name, "velrs%02d.p1", p);
        c.other[name] = passage_text(30, p == 13 ? "Water is densest at 4 ~1C." : "A line of the passage.");
    }
    c.other["menu1.hlp"] = fields({2, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}) + "\n" + std::string(64, 'm') +
                           "\nSecond line.\n";
    for (const char* name : {"vel_r.hlp", "vel_rx.hlp", "vel_rt.hlp", "vel_rts.hlp", "vel_rs.hlp"})
        c.other[name] = fields({2, 4, 0, 0, 0, 0, 0, 0, 0, 3, 5, 0, 0, 0, 0, 0, 0, 0}) +
                        "\nIntroduction.\n{F1} help\nKeys:\n" + std::string(71, 'k') + "\n";
    c.other["ar_vel.dat"] = "VEL answer key\n" + keys + topics + "\n";
    // The logo: pixels in the first and last bytes shown of each half.
    std::string picture(16384, '\0');
    for (std::size_t shown : {0, 7999, 8192, 16191}) picture[shown] = static_cast<char>(0xff);
    c.other["vellogo.pic"] = picture;
    return c;
}

std::string& line_ref(std::string& text, int line, std::vector<std::string>& lines) {
    lines = velcourse::split_lines(text);
    return lines.at(static_cast<std::size_t>(line - 1));
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// Line `line` of a file's text replaced by replacement.
void set_line(files& f, const std::string& name, int line, const std::string& replacement) {
    std::vector<std::string> lines;
    line_ref(f.at(name), line, lines) = replacement;
    f[name] = joined(lines);
}

// Columns from `column` of a line overwritten with piece.
void overwrite(files& f, const std::string& name, int line, int column, const std::string& piece) {
    std::vector<std::string> lines;
    std::string& text = line_ref(f.at(name), line, lines);
    text.replace(static_cast<std::size_t>(column - 1), piece.size(), piece);
    f[name] = joined(lines);
}

files render(const course& c) {
    files f = c.other;
    for (const item& it : c.items) f[it.name] = render(it);
    return f;
}

struct course_dir {
    fs::path path;
    explicit course_dir(const files& f) {
        static int made = 0;
        path = fs::temp_directory_path() / ("velcourse_check_" + std::to_string(::getpid()) + "_" + std::to_string(++made));
        fs::remove_all(path);
        fs::create_directories(path);
        for (const auto& [name, text] : f) std::ofstream(path / name, std::ios::binary) << text;
    }
    ~course_dir() {
        std::error_code error;
        fs::remove_all(path, error);
    }
    std::string dir() const { return path.string(); }
};

std::string listing(const std::vector<diagnostic>& list) {
    std::string text;
    for (const diagnostic& d : list) text += velcourse::format(d) + "\n";
    return text;
}

TEST(VelcourseCheck, ValidCourseGivesNoMessage) {
    const course_dir dir(render(valid_course()));
    EXPECT_EQ(listing(velcourse::check_course(dir.dir())), "");
}

// A key that is the longest choice in more than 30% of the questions, or the
// shortest in more than 25%, is warned about with its rate, for the practice
// test and the skill builders each.
TEST(VelcourseCheck, KeyLengthsThatGiveTheAnswerAway) {
    const struct {
        const char* what;
        int test_longer, test_shorter, skill_longer;
        std::string expected;
    } cases[] = {
        {"twelve of forty longest", 12, 0, 0, ""},
        {"thirteen of forty longest", 13, 0, 0,
         ": warning: in the practice test the key is the longest choice in 13 of 40 questions (32%); at most 30% keeps "
         "a choice's length from giving the answer away\n"},
        {"eleven of forty shortest", 0, 11, 0,
         ": warning: in the practice test the key is the shortest choice in 11 of 40 questions (28%); more than one in "
         "four lets the shortest choice give the answer away\n"},
        {"all of the skill builders longest", 0, 0, 80,
         ": warning: in the skill builders the key is the longest choice in 80 of 80 questions (100%); at most 30% "
         "keeps a choice's length from giving the answer away\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        course c = valid_course();
        int test_longer = test.test_longer, test_shorter = test.test_shorter, skill_longer = test.skill_longer;
        for (item& it : c.items)
            for (question& q : it.questions) {
                const bool skill = it.name.rfind("velrs", 0) == 0;
                int& longer = skill ? skill_longer : test_longer;
                if (longer > 0) {
                    q.key_length = 1;
                    --longer;
                } else if (!skill && test_shorter > 0) {
                    q.key_length = -1;
                    --test_shorter;
                }
            }
        const course_dir dir(render(c));
        const std::string expected = test.expected.empty() ? "" : dir.dir() + test.expected;
        EXPECT_EQ(listing(velcourse::check_course(dir.dir())), expected);
    }
}

TEST(VelcourseCheck, CrLfLineEndsReadAsTheProgramsReadThem) {
    files f = render(valid_course());
    for (auto& [name, text] : f) {
        std::string crlf;
        for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        text = crlf;
    }
    const course_dir dir(f);
    EXPECT_EQ(listing(velcourse::check_course(dir.dir())), "");
}

TEST(VelcourseCheck, FileNamesFollowTheDirectoryAsGiven) {
    files f = render(valid_course());
    f.erase("vel_rx.hlp");
    const course_dir dir(f);
    const std::vector<diagnostic> list = velcourse::check_course(dir.dir() + "/");
    ASSERT_EQ(list.size(), 1u) << listing(list);
    EXPECT_EQ(list[0].file, dir.dir() + "/vel_rx.hlp");
}

// ---------------------------------------------------------------- one fault each

struct broken {
    const char* what;
    std::function<void(course&)> change;  // on the course before it is written out
    std::function<void(files&)> edit;     // on the files' text
    const char* file;
    int line, column;
    severity level;
    const char* message;  // a part of the message
};

question& test_question(course& c, int number) {
    return c.items[static_cast<std::size_t>((number - 1) / 10)].questions[static_cast<std::size_t>((number - 1) % 10)];
}

const std::vector<broken>& cases() {
    static const std::vector<broken> table = {
        // Fields.
        {"a header field not right-aligned", nullptr, [](files& f) { overwrite(f, "velr05.dat", 3, 19, " 1 "); },
         "velr05.dat", 3, 19, severity::error, "the key (columns 19-21) is not right-aligned"},
        {"a blank field in line 1", nullptr, [](files& f) { overwrite(f, "velr07.dat", 1, 7, "   "); },
         "velr07.dat", 1, 7, severity::error, "is blank"},
        {"a field of three digits", nullptr, [](files& f) { overwrite(f, "velrs05.dat", 3, 16, "100"); },
         "velrs05.dat", 3, 16, severity::error, "has three digits"},
        {"a letter in a field", nullptr, [](files& f) { overwrite(f, "velr05.dat", 1, 6, "x"); },
         "velr05.dat", 1, 6, severity::error, "holds 'x'"},
        // Counts.
        {"a block's line count off by one", nullptr, [](files& f) { overwrite(f, "velr06.dat", 1, 4, " 12"); },
         "velr06.dat", 1, 4, severity::error, "is 12, but its header line (line 3) makes it 1 + T + E1 + E2 + E3 + E4 = 11"},
        {"a nonzero field after the 0 that ends the questions",
         [](course& c) { c.items[3].questions.resize(5); },
         [](files& f) { overwrite(f, "velr08.dat", 1, 22, " 11"); },
         "velr08.dat", 1, 22, severity::error, "every later field must be 0 too"},
        {"a first test file with nine questions", [](course& c) { c.items[0].questions.resize(9); }, nullptr,
         "velr05.dat", 1, 28, severity::error, "holds 9 question(s)"},
        {"an odd skill set with nine questions", [](course& c) { c.items[6].questions.resize(9); }, nullptr,
         "velrs03.dat", 1, 28, severity::error, "must hold ten"},
        {"the last block cut short",
         nullptr, [](files& f) { f["velr08.dat"].resize(f["velr08.dat"].size() - std::string("Why J, line 1.\n").size()); },
         "velr08.dat", 102, 1, severity::error, "needs lines up to 112, but the file ends at line 111"},
        {"more than 298 lines",
         [](course& c) { for (question& q : c.items[5].questions) q.explanation_lines = {8, 8, 8, 8}; }, nullptr,
         "velrs02.dat", 299, 0, severity::error, "the file has 392 lines"},
        // Header values.
        {"T of 12", nullptr, [](files& f) { overwrite(f, "velrs01.dat", 3, 1, " 12"); },
         "velrs01.dat", 3, 1, severity::error, "T is 12"},
        {"an explanation of 21 lines", [](course& c) { test_question(c, 40).explanation_lines = {1, 21, 1, 1}; }, nullptr,
         "velr08.dat", 102, 7, severity::error, "E2 is 21"},
        {"an explanation pair too tall for the review",
         [](course& c) { test_question(c, 12).explanation_lines = {2, 9, 3, 8}; }, nullptr,
         "velr06.dat", 14, 13, severity::error, "choices 2 and 4 take 17 lines together"},
        {"a question number out of order", [](course& c) { test_question(c, 13).number = 14; }, nullptr,
         "velr06.dat", 25, 16, severity::error, "is question 13 of the practice test"},
        {"a key of 5", nullptr, [](files& f) { overwrite(f, "velrs08.dat", 3, 19, "  5"); },
         "velrs08.dat", 3, 19, severity::error, "the key is 5"},
        {"choice rows not ascending", nullptr, [](files& f) { overwrite(f, "velr07.dat", 14, 28, "  3"); },
         "velr07.dat", 14, 28, severity::error, "R3 is 3, not below R2's 3"},
        {"a choice row past the text", nullptr, [](files& f) { overwrite(f, "velr07.dat", 14, 31, "  6"); },
         "velr07.dat", 14, 31, severity::error, "R4 is 6; choice rows are 0 to T - 1 = 5"},
        {"a passage number outside the test's table", [](course& c) { test_question(c, 1).passage = 5; }, nullptr,
         "velr05.dat", 3, 34, severity::error, "the passage number is 5"},
        {"a letter set of 2", nullptr, [](files& f) { overwrite(f, "velrs04.dat", 3, 37, "  2"); },
         "velrs04.dat", 3, 37, severity::error, "the letter set is 2"},
        {"a topic of 0", nullptr, [](files& f) { overwrite(f, "velrs06.dat", 14, 40, "  0"); },
         "velrs06.dat", 14, 40, severity::error, "the topic is 0"},
        // Shown lines.
        {"a question line of 73 columns", [](course& c) { test_question(c, 21).stem = std::string(73, 'q'); }, nullptr,
         "velr07.dat", 4, 73, severity::error, "question-text line is 73 columns wide"},
        {"\"~1\" counts two columns in the practice test",
         [](course& c) { test_question(c, 22).stem = std::string(71, 'q') + "~1"; }, nullptr,
         "velr07.dat", 15, 73, severity::error, "is 73 columns wide"},
        {"an explanation line of 73 columns", nullptr, [](files& f) { set_line(f, "velrs07.dat", 11, std::string(73, 'e')); },
         "velrs07.dat", 11, 73, severity::error, "explanation line is 73 columns wide"},
        {"a line the reader would split", nullptr,
         [](files& f) { set_line(f, "velr05.dat", 2, std::string(74, 'b')); },
         "velr05.dat", 2, 74, severity::error, "line is 74 bytes long"},
        {"a choice's first row without its label", nullptr, [](files& f) { set_line(f, "velr05.dat", 17, "G  The choice G."); },
         "velr05.dat", 17, 1, severity::warning, "the first row of choice F (row 2) should start with its label"},
        {"markup left open in a question", [](course& c) { test_question(c, 3).stem = "Which @word is meant?"; }, nullptr,
         "velr05.dat", 26, 7, severity::warning, "'@' has no '}' after it within this question's block"},
        {"a lone '~' in a skill file", [](course& c) { c.items[4].questions[1].stem = "A ~ here."; }, nullptr,
         "velrs01.dat", 15, 3, severity::warning, "'~' without '1'"},
        // Passages.
        {"a passage with N = 17", nullptr, [](files& f) { f["velr05.p1"] = passage_text(17); },
         "velr05.p1", 1, 2, severity::error, "N is 17"},
        {"a passage with a line missing", nullptr,
         [](files& f) { f["velr06.p1"] = passage_text(20); overwrite(f, "velr06.p1", 1, 1, " 21"); },
         "velr06.p1", 1, 2, severity::error, "the file ends at line 21"},
        {"markup left open in a passage", nullptr, [](files& f) { set_line(f, "velr07.p1", 3, "An @open word."); },
         "velr07.p1", 3, 4, severity::warning, "'@' has no '}' after it within the passage"},
        {"a passage line of 71 columns", nullptr, [](files& f) { set_line(f, "velrs09.p1", 5, std::string(71, 'p')); },
         "velrs09.p1", 5, 71, severity::error, "passage line is 71 columns wide"},
        {"a passage line of 70 columns in 71 bytes", nullptr,
         [](files& f) { set_line(f, "velrs14.p1", 6, std::string(69, 'p') + "~1"); },
         "velrs14.p1", 6, 71, severity::error, "line is 71 bytes long"},
        {"a passage named but missing", nullptr, [](files& f) { f.erase("velrs03.p1"); },
         "velrs02.dat", 3, 34, severity::error, "velrs03.p1, which is missing"},
        // Help files.
        {"a help line too wide for the menus' window", nullptr,
         [](files& f) { set_line(f, "menu1.hlp", 2, std::string(65, 'm')); },
         "menu1.hlp", 2, 65, severity::error, "help line is 65 columns wide; this program's help window shows at most 64"},
        {"a help page without page 1", nullptr, [](files& f) { overwrite(f, "vel_rx.hlp", 1, 1, fields({2, 0})); overwrite(f, "vel_rx.hlp", 1, 28, fields({5, 0})); },
         "vel_rx.hlp", 1, 4, severity::error, "page 1 is missing"},
        {"a help page taller than the window", nullptr,
         [](files& f) {
             std::string text = fields({2, 0, 0, 0, 0, 0, 0, 0, 0, 21, 0, 0, 0, 0, 0, 0, 0, 0}) + "\n";
             for (int i = 0; i < 20; ++i) text += "Row.\n";
             f["menu1.hlp"] = text;
         },
         "menu1.hlp", 1, 28, severity::error, "page 0 has 20 lines; this program's help window shows 19"},
        {"a help page past line 49", nullptr, [](files& f) { overwrite(f, "vel_rt.hlp", 1, 31, " 50"); },
         "vel_rt.hlp", 1, 31, severity::error, "page 1 ends at line 50"},
        {"markup left open on a help page", nullptr, [](files& f) { set_line(f, "vel_rs.hlp", 5, "{Esc leaves"); },
         "vel_rs.hlp", 5, 1, severity::warning, "'{' has no '}' after it within page 1"},
        // The answer key.
        {"an answer key that disagrees with an item file", nullptr, [](files& f) { overwrite(f, "ar_vel.dat", 2, 7, "1"); },
         "ar_vel.dat", 2, 7, severity::error, "the key of question 7 is 1 here but 3 in "},
        {"a topic that disagrees", nullptr, [](files& f) { overwrite(f, "ar_vel.dat", 2, 75, "1"); },
         "ar_vel.dat", 2, 75, severity::error, "the topic of question 35 is 1 here but 4 in "},
        {"a line end between the keys and the topics", nullptr,
         [](files& f) { f["ar_vel.dat"].insert(15 + 40, "\n"); },
         "ar_vel.dat", 2, 41, severity::error, "a line end stands as value 41"},
        {"an answer key's first line of 24 characters", nullptr,
         [](files& f) { set_line(f, "ar_vel.dat", 1, std::string(23, 'a')); },
         "ar_vel.dat", 1, 23, severity::error, "line 1 has 24 characters with its line end"},
        {"an answer key short of digits", nullptr, [](files& f) { f["ar_vel.dat"].resize(15 + 79); },
         "ar_vel.dat", 2, 0, severity::error, "the answer key has 79 values"},
        // The logo.
        {"a logo a byte short", nullptr, [](files& f) { f["vellogo.pic"].pop_back(); },
         "vellogo.pic", 0, 0, severity::error, "the logo is 16383 bytes; it must be 16384 bytes"},
        {"a logo with a line end after it", nullptr, [](files& f) { f["vellogo.pic"] += "\n"; },
         "vellogo.pic", 0, 0, severity::error, "the logo is 16385 bytes"},
        {"a pixel after the even rows", nullptr, [](files& f) { f["vellogo.pic"][8000] = 0x40; },
         "vellogo.pic", 0, 0, severity::error, "byte 8000 is 0x40, but bytes 8000 to 8191 are never shown"},
        {"only the first unshown byte is reported", nullptr,
         [](files& f) { f["vellogo.pic"][8191] = 1; f["vellogo.pic"][16192] = 1; },
         "vellogo.pic", 0, 0, severity::error, "byte 8191 is 0x01"},
        {"a pixel after the odd rows", nullptr, [](files& f) { f["vellogo.pic"][16383] = static_cast<char>(0xff); },
         "vellogo.pic", 0, 0, severity::error, "byte 16383 is 0xff, but bytes 16192 to 16383 are never shown"},
        {"a missing logo", nullptr, [](files& f) { f.erase("vellogo.pic"); },
         "vellogo.pic", 0, 0, severity::error, "the logo vellogo.pic is missing"},
        // Missing files.
        {"a missing item file", nullptr, [](files& f) { f.erase("velrs04.dat"); },
         "velrs04.dat", 0, 0, severity::error, "the item file velrs04.dat is missing"},
        {"a missing answer key", nullptr, [](files& f) { f.erase("ar_vel.dat"); },
         "ar_vel.dat", 0, 0, severity::error, "is missing"},
    };
    return table;
}

TEST(VelcourseCheck, EachFaultGivesOneMessageAtItsPlace) {
    for (const broken& b : cases()) {
        SCOPED_TRACE(b.what);
        course c = valid_course();
        if (b.change) b.change(c);
        files f = render(c);
        if (b.edit) b.edit(f);
        const course_dir dir(f);
        const std::vector<diagnostic> list = velcourse::check_course(dir.dir());
        ASSERT_EQ(list.size(), 1u) << listing(list);
        const diagnostic& d = list[0];
        EXPECT_EQ(d.file, dir.dir() + "/" + b.file);
        EXPECT_EQ(d.line, b.line);
        EXPECT_EQ(d.column, b.column);
        EXPECT_EQ(d.level, b.level);
        EXPECT_NE(d.message.find(b.message), std::string::npos) << velcourse::format(d);
    }
}

// A file the programs would not open is an error at the file, with the reason,
// so that a course that passes the check always starts: one over their limit
// (a valid file padded with blank lines), one that is no regular file, one that
// cannot be opened.
TEST(VelcourseCheck, RefusesWhatTheProgramsRefuse) {
    enum class put { padded, fifo, directory, looping_link };
    const struct {
        const char* file;
        put what;
        const char* message;
    } cases[] = {
        {"velr05.dat", put::padded, "the item file velr05.dat is 1.2 MB; an item file may be at most 1 MB"},
        {"velrs07.p1", put::padded, "the passage velrs07.p1 is 1.2 MB; a passage file may be at most 1 MB"},
        {"vel_rt.hlp", put::padded, "the help file vel_rt.hlp is 1.2 MB; a help file may be at most 1 MB"},
        {"ar_vel.dat", put::padded, "the answer key ar_vel.dat is 1.2 MB; an answer key may be at most 1 MB"},
        {"velr06.p1", put::fifo, "the passage velr06.p1 is a fifo, not a regular file"},
        {"vellogo.pic", put::fifo, "the logo vellogo.pic is a fifo, not a regular file"},
        {"velrs02.dat", put::directory, "the item file velrs02.dat is a directory, not a regular file"},
        {"menu1.hlp", put::looping_link, "the help file menu1.hlp cannot be opened: Too many levels of symbolic links"},
    };
    const std::size_t padded_size = course_lines::most_file_bytes + course_lines::most_file_bytes / 5;
    for (const auto& test : cases) {
        SCOPED_TRACE(test.file);
        files f = render(valid_course());
        std::string& text = f.at(test.file);
        if (test.what == put::padded) text.resize(padded_size, '\n');
        const course_dir dir(f);
        const fs::path path = dir.path / test.file;
        if (test.what != put::padded) fs::remove(path);
        switch (test.what) {
            case put::padded: break;
            case put::fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
            case put::directory: fs::create_directory(path); break;
            case put::looping_link: fs::create_symlink(test.file, path); break;
        }
        const std::vector<diagnostic> list = velcourse::check_course(dir.dir());
        ASSERT_EQ(list.size(), 1u) << listing(list);
        EXPECT_EQ(velcourse::format(list[0]), path.string() + ": error: " + test.message);
    }
}

// Files that are nothing like course files are reported, never trusted.
TEST(VelcourseCheck, JunkFilesGiveErrorsAndNothingWorse) {
    const std::string junk[] = {"", "\n", std::string(5000, '9'), std::string("\0\0{@~\r\r\n", 8) + std::string(300, '\n'),
                                "99 99 99 99 99 99 99 99 99 99\n" + std::string(400, '~')};
    for (const std::string& text : junk) {
        files f = render(valid_course());
        for (auto& [name, content] : f) content = text;
        const course_dir dir(f);
        EXPECT_TRUE(velcourse::has_error(velcourse::check_course(dir.dir())));
    }
}

// Several faults in one file are all reported, each in its place.
TEST(VelcourseCheck, GoesOnAfterAFault) {
    files f = render(valid_course());
    overwrite(f, "velr05.dat", 3, 19, "  7");   // key
    overwrite(f, "velr05.dat", 14, 40, "  9");  // topic
    set_line(f, "velr05.dat", 32, std::string(80, 'z'));
    const course_dir dir(f);
    const std::vector<diagnostic> list = velcourse::check_course(dir.dir());
    std::vector<std::pair<int, int>> places;
    for (const diagnostic& d : list)
        if (d.file == dir.dir() + "/velr05.dat") places.emplace_back(d.line, d.column);
    EXPECT_EQ(places, (std::vector<std::pair<int, int>>{{3, 19}, {14, 40}, {32, 73}})) << listing(list);
}

}  // namespace
