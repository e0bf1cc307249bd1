// velcourse build: the wrapping rules, the exact files made from a small course,
// and the place and wording of each source fault.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/harness.hpp"
#include "tests/unit/course_source.hpp"
#include "tests/unit/file_text.hpp"
#include "tools/build.hpp"

namespace {

using file_text::contents;

namespace fs = std::filesystem;
using course_fixture::course_source;
using velcourse::diagnostic;
using velcourse::severity;

TEST(VelcourseWrap, CountsWhatShowsAndBreaksAtTheWidth) {
    struct example {
        std::string_view text;
        bool skill;
        int width;
    };
    const example widths[] = {
        {"plain", false, 5},
        {"{inverse} and @yellow}", false, 18},
        {"100 ~1C", true, 6},
        {"100 ~1C", false, 7},  // the escape is the skill builders' only
    };
    for (const example& e : widths) EXPECT_EQ(velcourse::visible_width(e.text, e.skill), e.width) << e.text;

    EXPECT_EQ(velcourse::wrap("aa bb cc dd", 5, 80, "", "", false), (std::vector<std::string>{"aa bb", "cc dd"}));
    // Prefixes count toward the width; a word too long for a row stands alone on it.
    EXPECT_EQ(velcourse::wrap("one two three", 8, 80, "A  ", "   ", false),
              (std::vector<std::string>{"A  one", "   two", "   three"}));
    EXPECT_EQ(velcourse::wrap("tiny enormousword", 6, 80, "", "", false),
              (std::vector<std::string>{"tiny", "enormousword"}));
    // Markup does not take a column, so it does not push a word to the next row.
    EXPECT_EQ(velcourse::wrap("{ab} cd", 5, 80, "", "", false), (std::vector<std::string>{"{ab} cd"}));
    // ... but its bytes count toward what the programs' readers take of a line.
    EXPECT_EQ(velcourse::wrap("{ab} cd", 5, 6, "", "", false), (std::vector<std::string>{"{ab}", "cd"}));
}

// A number keeps its unit on its row, and a dash never begins one: the break
// falls before the number, or before the word the dash follows.
TEST(VelcourseWrap, NumbersKeepTheirUnitsAndDashesTheirWords) {
    const struct {
        std::string_view text;
        int width;
        bool skill;
        std::vector<std::string> rows;
    } cases[] = {
        {"20 ~1C 30 ~1C", 10, true, {"20 ~1C", "30 ~1C"}},
        {"it froze at 4 ~1C.", 13, true, {"it froze at", "4 ~1C."}},
        {"a walk of 12 km today", 12, false, {"a walk of", "12 km today"}},
        {"the last -- or so", 8, false, {"the", "last --", "or so"}},
        {"ten in the morning", 6, false, {"ten in", "the", "morning"}},  // "in" is no unit
        {"from 3 to 4 C", 5, false, {"from", "3 to", "4 C"}},
    };
    for (const auto& test : cases)
        EXPECT_EQ(velcourse::wrap(test.text, test.width, 80, "", "", test.skill), test.rows) << test.text;
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct VelcourseBuild : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("velcourse_build_" + std::to_string(::getpid()));
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<diagnostic> build() { return velcourse::build_course((dir / "src").string(), (dir / "out").string()); }
};

std::string listed(const std::vector<diagnostic>& list) {
    std::string text;
    for (const diagnostic& d : list) text += d.file + ":" + std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message + "\n";
    return text;
}

TEST_F(VelcourseBuild, MakesTheFilesByteForByte) {
    course_source source(dir / "src");
    std::vector<diagnostic> list = build();
    ASSERT_TRUE(list.empty()) << listed(list);
    const std::string item = read_text(dir / "out/velr05.dat");
    // Line 1: ten questions, nine block lengths of 1 + 6 + 4; line 2 names the file.
    // The text is the stem, a blank row, and the four choices from row 2 on.
    const std::string first_block =
        " 10 11 11 11 11 11 11 11 11 11\n"
        "VEL course file velr05.dat\n"
        "  6  1  1  1  1  1  1  2  3  4  5  1  0  1\n"
        "Stem of question 1?\n"
        "\n"
        "A  Choice A\n"
        "B  Choice B\n"
        "C  Choice C\n"
        "D  Choice D\n"
        "Because A.\n"
        "Because B.\n"
        "Because C.\n"
        "Because D.\n"
        "  6  1  1  1  1  2  2  2  3  4  5  1  1  1\n"
        "Stem of question 2?\n";
    EXPECT_EQ(item.substr(0, first_block.size()), first_block);
    // The last test file's questions are 31..40.
    EXPECT_NE(read_text(dir / "out/velr08.dat").find("  6  1  1  1  1 40  2  2  3  4  5  4  1  4\n"), std::string::npos);
    // An area's second skill set goes on from question 11, on passages 2s - 1 and 2s.
    const std::string skill = read_text(dir / "out/velrs04.dat");
    EXPECT_NE(skill.find("  6  1  1  1  1 11  1  2  3  4  5  7  0  2\n"), std::string::npos) << skill;
    EXPECT_NE(skill.find("  6  1  1  1  1 20  2  2  3  4  5  8  1  2\n"), std::string::npos) << skill;

    // The passage: N, two blanks, the title; paragraphs indented three, wrapped at 70.
    const std::string passage = read_text(dir / "out/velr05.p1");
    EXPECT_EQ(passage.substr(0, passage.find('\n', passage.find('\n') + 1) + 1),
              " 18  A Title\n   word word word word word word word word word word word word word\n");
    EXPECT_EQ(std::count(passage.begin(), passage.end(), '\n'), 19);

    EXPECT_EQ(read_text(dir / "out/vel_r.hlp"),
              "  2  3  0  0  0  0  0  0  0  2  4  0  0  0  0  0  0  0\nIntro\nKeys\nMore\n");
    EXPECT_EQ(read_text(dir / "out/menu1.hlp"),
              "  2  0  0  0  0  0  0  0  0  2  0  0  0  0  0  0  0  0\nMenu help\n");
    std::string key = "VEL answer key\n";
    for (int q = 1; q <= 40; ++q) key += static_cast<char>('0' + (q - 1) % 10 % 4 + 1);
    for (int q = 1; q <= 40; ++q) key += static_cast<char>('0' + (q - 1) / 10 + 1);
    EXPECT_EQ(read_text(dir / "out/ar_vel.dat"), key + "\n");
}

// One mistake, one message, at the place in the source that is wrong: the faults
// the build finds, and those that only the check of the written course shows.
TEST_F(VelcourseBuild, ReportsEachSourceFaultOnceWhereItIs) {
    struct fault {
        std::string_view name;
        std::string source;                               // under src
        std::function<std::string(std::string)> edit;     // of the source
        int line, column;
        std::string_view message;                         // empty: no fault
        severity level;
    };
    auto replace = [](std::string from, std::string to) {
        return [from, to](std::string text) {
            std::size_t at = text.find(from);
            return at == std::string::npos ? text : text.replace(at, from.size(), to);
        };
    };
    auto words = [](int count, const std::string& word) {
        std::string text;
        for (int i = 0; i < count; ++i) text += word + " ";
        return text;
    };
    auto help_lines = [](int count) {
        std::string text;
        for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\n";
        return text;
    };
    const std::string test = "test/velr06.txt";
    const severity error = severity::error, warning = severity::warning;
    // In test/velr06.txt the passage block is lines 1..16 (paragraphs on lines 5, 7,
    // .., 15) and question k starts at line 17 + 12 (k - 1): stem 18, A: to D: 19-22,
    // key: 23, why A: to why D: 24-27.
    const fault faults[] = {
        {"no key", test, replace("key: A\n", ""), 17, 1, "no 'key:'", error},
        {"a key that is no label", test, replace("key: A\n", "key: F\n"), 23, 6, "the key must be one of ABCD", error},
        {"a missing choice", test, replace("C: Choice C\n", ""), 21, 1,
         "there is no choice C: before this D: (the choices are A: B: C: D:)", error},
        {"a missing last choice", test, replace("D: Choice D\n", ""), 17, 1, "the question has no choice D:", error},
        {"a label of the other set", test, replace("C: Choice C", "H: Choice C"), 21, 1,
         "H: is a label of the other set (F: G: H: J:); this question's choices are A: B: C: D:, so this one is C:",
         error},
        {"a choice and its explanation of the other set", test,
         [&](std::string text) { return replace("why C:", "why H:")(replace("C: Choice C", "H: Choice C")(text)); },
         21, 1, "H: is a label of the other set", error},
        {"an explanation of the other set", test, replace("why C:", "why H:"), 26, 5,
         "why H: names a choice of the other set (F: G: H: J:)", error},
        {"labels out of order", test, replace("A: Choice A\nB: Choice B", "B: Choice B\nA: Choice A"), 19, 1,
         "the choices are A: B: C: D:, in that order, but B: comes before A:", error},
        {"a fifth choice", test, replace("D: Choice D\n", "D: Choice D\nA: Choice E\n"), 23, 1,
         "a question has four choices (A: B: C: D:); this is a fifth", error},
        {"a missing explanation", test, replace("why C: Because C.\n", ""), 17, 1, "choice C has no 'why C:'", error},
        {"a stray paragraph", test, replace("why A: Because A.\n", "why A: Because A.\n\nstray\nmore stray\n"), 26, 1,
         "text outside a field", error},
        {"lines before the first passage", test, [](std::string text) { return "stray\nmore\n" + text; }, 1, 1,
         "text before the first 'passage'", error},
        {"a word too wide", test, replace("Stem of question 1?", "Stem " + std::string(80, 'x')), 18, 12,
         "a word too wide for the 72 columns", error},
        {"a hyphenated word across lines is one word", test,
         replace("Stem of question 1?", "Stem " + std::string(60, 'x') + "-\n" + std::string(20, 'y')), 18, 12,
         "too wide", error},
        {"a passage line too wide", test, replace("word end.\n\n", "word\n   " + std::string(75, 'p') + " end.\n\n"), 6, 4,
         "a word too wide for the 70 columns", error},
        {"a title too long", test, replace("title: A Title", "title: " + std::string(70, 't')), 2, 73,
         "the title is too long", error},
        {"a question too tall", test, replace("Choice A\n", "Choice A " + words(8, std::string(60, 'a')) + "\n"), 19, 1,
         "takes 12 rows; the question window has 11", error},
        {"explanations too tall", test, replace("why A: Because A.", "why A: " + words(150, "because")), 24, 8,
         "the explanations of A and B together take 18 rows; the review shows two in at most 16", error},
        {"a topic out of range", test, replace("topic: 2", "topic: 5"), 3, 8, "the topic must be a number from 1 to 4",
         error},
        {"a wrong passage file", test, replace("passage velr06.p1", "passage velr07.p1"), 1, 9, "is \"velr06.p1\"", error},
        // Found by the check of the written course, and placed back in the source.
        {"markup left open in an explanation", test, replace("why B: Because B.", "why B: Because\n   {B."), 26, 4,
         "'{' has no '}' after it within this question's block", warning},
        {"markup left open in a passage", test, replace("word end.\n\n", "word\n  @then end.\n\n"), 6, 3,
         "'@' has no '}' after it within the passage", warning},
        {"a help line too long", "help/menu1.txt",
         [](std::string) { return "# The menu's help\npage 0\nMenu help\n  " + std::string(64, 'h') + "\n"; }, 4, 65,
         "help line is 66 columns wide; this program's help window shows at most 64", error},
        {"a help page too tall", "help/vel_r.txt",
         [&](std::string) { return "page 0\nIntro\n\npage 1\n" + help_lines(21); }, 4, 1,
         "page 1 has 21 lines; this program's help window shows 20", error},
        {"more blank lines between paragraphs are fine", test, replace("word end.\n\n", "word end.\n\n\n"), 0, 0, "",
         error},
        {"a text line may begin with a keyword's word", test,
         replace("why A: Because A.", "why A: Because\npassage one says so and\nquestion 2 agrees."), 0, 0, "", error},
    };
    for (const fault& f : faults) {
        SCOPED_TRACE(f.name);
        fs::remove_all(dir);
        course_source source(dir / "src");
        const fs::path file = dir / "src" / f.source;
        source.write(f.source, f.edit(read_text(file)));
        std::vector<diagnostic> list = build();
        if (f.message.empty()) {
            EXPECT_TRUE(list.empty()) << listed(list);
            continue;
        }
        ASSERT_EQ(list.size(), 1u) << listed(list);
        const diagnostic& d = list.front();
        EXPECT_EQ(d.file, file.string());
        EXPECT_EQ(d.line, f.line) << listed(list);
        EXPECT_EQ(d.column, f.column) << listed(list);
        EXPECT_EQ(d.level, f.level);
        EXPECT_NE(d.message.find(f.message), std::string::npos) << d.message;
        // An error, the build's or the check's, leaves OUT unmade.
        EXPECT_EQ(fs::exists(dir / "out"), f.level != error);
    }
}

// What the check finds of the course as a whole is about the sources as a whole.
TEST_F(VelcourseBuild, ReportsTheWholeCourseAtItsSources) {
    course_source source(dir / "src");
    // In 20 of the practice test's 40 questions the key becomes the longest choice.
    for (const std::string name : {"test/velr05.txt", "test/velr06.txt"}) {
        std::string text = read_text(dir / "src" / name);
        for (std::size_t key = text.find("key: "); key != std::string::npos; key = text.find("key: ", key + 1)) {
            const char label = text[key + 5];
            const std::size_t choice = text.rfind(std::string("\n") + label + ": Choice " + label + "\n", key);
            text.insert(choice + 11, " and the longest");
            key += 16;
        }
        source.write(name, text);
    }
    std::vector<diagnostic> list = build();
    ASSERT_EQ(list.size(), 1u) << listed(list);
    EXPECT_EQ(list.front().file, (dir / "src").string());
    EXPECT_EQ(list.front().line, 0);
    EXPECT_EQ(list.front().level, severity::warning);
    EXPECT_NE(list.front().message.find("the key is the longest choice in 20 of 40"), std::string::npos)
        << list.front().message;
}

// What `velcourse build` says: the diagnostics on standard error, and after a
// build without error one line on standard output unless --quiet.
TEST_F(VelcourseBuild, SaysWhatItBuilt) {
    course_source source(dir / "src");
    const std::string src = (dir / "src").string(), out = (dir / "out").string();
    const std::string built = "velcourse: built 40 files in " + out +
                              ": 120 questions on 20 passages, 6 help files, the answer key and the logo; ";
    struct command {
        std::string_view name;
        std::vector<std::string> args;
        std::string edit_why;  // the text of velr05's first "why A:", when not the usual
        int status;
        std::string out, err;
    };
    const std::string warned = src + "/test/velr05.txt:24:16: warning: '{' has no '}' after it";
    const command commands[] = {
        {"a clean build", {src, out}, "", 0, built + "0 warnings\n", ""},
        {"quiet", {"--quiet", src, out}, "", 0, "", ""},
        {"quiet after the directories", {src, out, "-q"}, "", 0, "", ""},
        {"a warning", {src, out}, "why A: Because {A.", 0, built + "1 warning\n", warned},
        {"a warning when quiet", {"--quiet", src, out}, "why A: Because {A.", 0, "", warned},
        {"an error", {src, out}, "why H: Because A.", 1, "", src + "/test/velr05.txt:24:5: error: why H: names"},
        {"no directories", {}, "", 2, "", "usage: velcourse build [--quiet] SRC OUT\n"},
        {"an unknown option", {"--loud", src, out}, "", 2, "", "velcourse build: unknown option --loud\nusage:"},
    };
    const std::string original = read_text(dir / "src/test/velr05.txt");
    for (const command& c : commands) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "out");
        std::string text = original;
        if (!c.edit_why.empty()) text.replace(text.find("why A: Because A."), 17, c.edit_why);
        source.write("test/velr05.txt", text);
        std::FILE* out_file = std::tmpfile();
        std::FILE* err_file = std::tmpfile();
        const std::vector<std::string_view> args(c.args.begin(), c.args.end());
        EXPECT_EQ(velcourse::build_command(args, out_file, err_file), c.status);
        EXPECT_EQ(contents(out_file), c.out);
        const std::string err = contents(err_file);
        if (c.err.empty())
            EXPECT_EQ(err, "");
        else
            EXPECT_EQ(err.substr(0, c.err.size()), c.err) << err;
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), c.status == 2 ? 2 : 1) << err;
    }
}

// Each pixel lands in its byte at its shift: even rows from byte 0, odd rows from
// byte 8192, 80 bytes a row, the leftmost of four pixels in the top bits; the bytes
// the screen does not show stay 0.
TEST_F(VelcourseBuild, PacksTheLogoIntoThePicturesMemory) {
    course_source source(dir / "src");
    std::vector<std::string> rows = course_source::black_logo();
    rows[0][0] = 'w';      // byte 0, bits 7..6
    rows[0][3] = 'c';      // byte 0, bits 1..0
    rows[1][0] = 'm';      // byte 8192
    rows[2][5] = 'w';      // byte 80 + 1, bits 5..4
    rows[198][318] = 'm';  // byte 99 * 80 + 79, bits 3..2
    rows[199][319] = 'c';  // byte 8192 + 99 * 80 + 79: the last one shown
    source.write("logo/vellogo.txt", course_source::logo_text(rows));
    std::vector<diagnostic> list = build();
    ASSERT_TRUE(list.empty()) << listed(list);
    std::string expected(16384, '\0');
    expected[0] = static_cast<char>(0xc1);
    expected[8192] = static_cast<char>(0x80);
    expected[81] = static_cast<char>(0x30);
    expected[7999] = static_cast<char>(0x08);
    expected[16191] = static_cast<char>(0x01);
    const std::string picture = read_text(dir / "out/vellogo.pic");
    ASSERT_EQ(picture.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(picture[i])),
                  static_cast<int>(static_cast<unsigned char>(expected[i])))
            << "byte " << i;
}

TEST_F(VelcourseBuild, ReportsEachLogoFaultWhereItIs) {
    struct fault {
        std::string_view name;
        std::function<void(std::vector<std::string>&)> edit;  // of the rows; nullptr: no source
        int line, column;
        std::string_view message;  // empty: no fault
        std::size_t messages;
    };
    const std::string black(320, '.');
    const fault faults[] = {
        {"no source", nullptr, 0, 0, "the source is missing (it makes vellogo.pic)", 1},
        {"an empty source", [](auto& rows) { rows.clear(); }, 0, 0, "the logo has 0 lines; it needs 200", 1},
        {"a row short", [](auto& rows) { rows.pop_back(); }, 0, 0, "the logo has 199 lines; it needs 200", 1},
        {"rows too many", [&](auto& rows) { rows.insert(rows.end(), {black, ""}); }, 201, 0,
         "the logo has 202 lines; it needs 200", 1},
        {"a line short", [](auto& rows) { rows[6].pop_back(); }, 7, 320,
         "the line is 319 characters long; every line of the logo has 320", 1},
        {"a line long", [](auto& rows) { rows[199] += 'w'; }, 200, 321, "the line is 321 characters long", 1},
        {"a letter that is no colour", [](auto& rows) { rows[11][44] = 'x'; }, 12, 45,
         "'x' is not a pixel: a pixel is . (black), c (cyan), m (magenta) or w (white)", 1},
        {"upper case", [](auto& rows) { rows[0][319] = 'W'; }, 1, 320, "'W' is not a pixel", 1},
        {"a blank inside a line", [](auto& rows) { rows[99][0] = ' '; }, 100, 1, "' ' is not a pixel", 1},
        {"a control character", [](auto& rows) { rows[3][5] = '\t'; }, 4, 6, "character 0x09 is not a pixel", 1},
        {"a line of garbage is one fault", [](auto& rows) { rows[20] = std::string(320, '?'); }, 21, 1,
         "'?' is not a pixel", 1},
        {"a comment line", [](auto& rows) { rows.insert(rows.begin(), "# the logo"); }, 1, 1,
         "'#' is not a pixel", 3},
        {"CR LF line ends and trailing blanks", [](auto& rows) {
             for (std::string& row : rows) row += "  \r";
         }, 0, 0, "", 0},
    };
    for (const fault& f : faults) {
        SCOPED_TRACE(f.name);
        fs::remove_all(dir);
        course_source source(dir / "src");
        const fs::path file = dir / "src/logo/vellogo.txt";
        if (f.edit) {
            std::vector<std::string> rows = course_source::black_logo();
            f.edit(rows);
            source.write("logo/vellogo.txt", course_source::logo_text(rows));
        } else {
            fs::remove(file);
        }
        std::vector<diagnostic> list = build();
        ASSERT_EQ(list.size(), f.messages) << listed(list);
        if (f.message.empty()) {
            EXPECT_EQ(fs::file_size(dir / "out/vellogo.pic"), 16384u);
            continue;
        }
        const diagnostic& d = list.front();
        EXPECT_EQ(d.file, file.string());
        EXPECT_EQ(d.line, f.line) << listed(list);
        EXPECT_EQ(d.column, f.column) << listed(list);
        EXPECT_NE(d.message.find(f.message), std::string::npos) << d.message;
        EXPECT_FALSE(fs::exists(dir / "out"));
    }
}

TEST_F(VelcourseBuild, ReportsAPassageOutsideItsLineCounts) {
    course_source source(dir / "src");
    std::string text = read_text(dir / "src/test/velr07.txt");
    // Four paragraphs of three rows each: 12 lines.
    for (int cut = 0; cut < 2; ++cut) text.erase(text.find("word word"), text.find("end.\n\n") + 6 - text.find("word word"));
    source.write("test/velr07.txt", text);
    std::vector<diagnostic> list = build();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().line, 1);
    EXPECT_NE(list.front().message.find("comes to 12 lines; it must have 18 to 97"), std::string::npos)
        << listed(list);
}

// ---------------------------------------------------------------- OUT

// What a directory holds, one level down: each name with its bytes, a link's
// target, or "directory".
std::map<std::string, std::string> held(const fs::path& dir) {
    std::map<std::string, std::string> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_symlink())
            entries[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            entries[name] = "directory";
        else
            entries[name] = read_text(entry.path());
    }
    return entries;
}

// The build's own directories left anywhere under dir.
std::vector<std::string> leftovers(const fs::path& dir) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
        if (entry.path().filename().string().starts_with(".velcourse")) found.push_back(entry.path().string());
    return found;
}

void write_file(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A link in OUT where the build puts a file is replaced by the file, never
// written through; what else OUT holds is left alone.
TEST_F(VelcourseBuild, ReplacesLinksInOutAndLeavesTheRestAlone) {
    course_source source(dir / "src");
    fs::create_directories(dir / "out");
    fs::create_directories(dir / "shared");
    write_file(dir / "shared/vel_rs.hlp", "the shared course's help\n");
    fs::create_symlink(dir / "shared/vel_rs.hlp", dir / "out/vel_rs.hlp");
    fs::create_symlink(dir / "nowhere", dir / "out/velr05.p1");
    write_file(dir / "out/notes.txt", "mine\n");
    const std::vector<diagnostic> list = build();
    ASSERT_TRUE(list.empty()) << listed(list);
    EXPECT_EQ(read_text(dir / "shared/vel_rs.hlp"), "the shared course's help\n");
    EXPECT_FALSE(fs::exists(dir / "nowhere"));
    const struct {
        const char* name;
        std::string begins;
    } replaced[] = {{"vel_rs.hlp", "  2  3  0"}, {"velr05.p1", " 18  A Title\n"}};
    for (const auto& file : replaced) {
        EXPECT_EQ(fs::symlink_status(dir / "out" / file.name).type(), fs::file_type::regular) << file.name;
        EXPECT_EQ(read_text(dir / "out" / file.name).substr(0, file.begins.size()), file.begins) << file.name;
    }
    EXPECT_EQ(read_text(dir / "out/notes.txt"), "mine\n");
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

// However a build fails, OUT is as it was, byte for byte, and the build's own
// directory is gone: a source's error, one that only the check finds, a
// directory where a course file goes, a write that fails (the size limit on
// files stands in for a full disk).
TEST_F(VelcourseBuild, AFailedBuildLeavesOutAsItWas) {
    struct failure {
        std::string_view name;
        std::function<void(const course_source&)> change;
        bool limit_writes;
        std::string file;  // the message's, under dir
        std::string message;
    };
    const failure failures[] = {
        {"an error in a source",
         [](const course_source& s) { s.write("help/vel_rx.txt", "page 0\nIntro\n"); }, false, "src/help/vel_rx.txt",
         "error: this program's help needs a page 1"},
        {"an error the check finds",
         [](const course_source& s) { s.write("help/menu1.txt", "page 0\n" + std::string(65, 'm') + "\n"); }, false,
         "src/help/menu1.txt:2:65", "error: help line is 65 columns wide"},
        {"a directory where a course file goes",
         [&](const course_source&) {
             fs::remove(dir / "out/velr07.dat");
             fs::create_directory(dir / "out/velr07.dat");
         },
         false, "out/velr07.dat", "error: is a directory; the build would put this course file in its place"},
        {"a write that fails", nullptr, true, "out/velr05.dat", "error: cannot write this file: File too large"},
    };
    for (const failure& f : failures) {
        SCOPED_TRACE(f.name);
        fs::remove_all(dir);
        course_source source(dir / "src");
        ASSERT_TRUE(build().empty());
        write_file(dir / "out/notes.txt", "mine\n");
        fs::create_symlink("notes.txt", dir / "out/notes.lnk");
        // Without the failure every passage file would change.
        for (const std::string name : {"test/velr05.txt", "skill/velrs01.txt"}) {
            std::string text = read_text(dir / "src" / name);
            text.replace(text.find("A Title"), 7, "Another Title");
            source.write(name, text);
        }
        if (f.change) f.change(source);
        const std::map<std::string, std::string> before = held(dir / "out");
        std::optional<harness::FileSizeLimit> limit;
        if (f.limit_writes) limit.emplace(512);
        const std::vector<diagnostic> list = build();
        limit.reset();
        ASSERT_EQ(list.size(), 1u) << listed(list);
        const std::string expected = (dir / f.file).string() + ": " + f.message;
        EXPECT_EQ(velcourse::format(list.front()).substr(0, expected.size()), expected);
        EXPECT_TRUE(held(dir / "out") == before);
        EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
    }
}

// OUT as a build may find it: not there yet (nor its parent), a link to a
// directory (built into), a link to nothing, a file, a student's run directory
// (links to a course, the record and .course, or links and a record alone), and
// a course run in its own directory, whose record is left alone. What is refused
// is left as it was.
TEST_F(VelcourseBuild, BuildsIntoNoStudentsRunDirectory) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const std::string record = "Ada Lane\n";
    // A run directory as the launcher makes it: links to the course in dir/course.
    auto run_directory = [&](bool course_link) {
        ASSERT_TRUE(velcourse::build_course((dir / "src").string(), (dir / "course").string()).empty());
        fs::create_directories(dir / "out");
        for (const fs::directory_entry& entry : fs::directory_iterator(dir / "course"))
            fs::create_symlink(entry.path(), dir / "out" / entry.path().filename());
        if (course_link) fs::create_symlink(dir / "course", dir / "out/.course");
        write_file(dir / "out/sr_vel.dat", record);
    };
    struct place {
        std::string_view name;
        std::string out;  // under dir
        std::function<void()> make;
        std::string message;  // the start of the one message; empty when it builds
        std::string built;    // where the course is then, under dir
    };
    const place places[] = {
        {"not there yet", "new/out", [] {}, "", "new/out"},
        {"a link to a directory", "out",
         [&] {
             fs::create_directory(dir / "real");
             fs::create_directory_symlink(dir / "real", dir / "out");
         },
         "", "real"},
        {"a link to nothing", "out", [&] { fs::create_symlink(dir / "gone", dir / "out"); },
         "error: the output directory is a link to " + (dir / "gone").string() + ", which is not there", ""},
        {"a file", "out", [&] { write_file(dir / "out", "x\n"); }, "error: this is no directory; OUT names the directory",
         ""},
        {"a student's run directory", "out", [&] { run_directory(true); },
         "error: this is a student's run directory (its link .course names the course it is for), and building here "
         "would overwrite the course it links to",
         ""},
        {"links and a record", "out", [&] { run_directory(false); },
         "error: this holds a student record, sr_vel.dat, and no course of its own", ""},
        {"a course run in its own directory", "out",
         [&] {
             ASSERT_TRUE(build().empty());
             write_file(dir / "out/sr_vel.dat", record);
         },
         "", "out"},
    };
    for (const place& p : places) {
        SCOPED_TRACE(p.name);
        fs::remove_all(dir);
        course_source source(dir / "src");
        p.make();
        std::map<std::string, std::map<std::string, std::string>> before;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_directory() && !entry.is_symlink()) before[entry.path().string()] = held(entry.path());
        const std::vector<diagnostic> list = velcourse::build_course((dir / "src").string(), (dir / p.out).string());
        EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
        if (p.message.empty()) {
            EXPECT_TRUE(list.empty()) << listed(list);
            EXPECT_EQ(fs::symlink_status(dir / p.built / "ar_vel.dat").type(), fs::file_type::regular);
            EXPECT_EQ(fs::status(dir / p.built).permissions(), static_cast<fs::perms>(0777 & ~mask));
            if (fs::exists(dir / p.built / "sr_vel.dat")) {
                EXPECT_EQ(read_text(dir / p.built / "sr_vel.dat"), record);
            }
            continue;
        }
        ASSERT_EQ(list.size(), 1u) << listed(list);
        const std::string expected = (dir / p.out).string() + ": " + p.message;
        EXPECT_EQ(velcourse::format(list.front()).substr(0, expected.size()), expected);
        for (const auto& [path, entries] : before) EXPECT_TRUE(held(path) == entries) << path;
        EXPECT_FALSE(fs::exists(dir / "gone"));
    }
}

}  // namespace
