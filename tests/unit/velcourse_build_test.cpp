// velcourse build: the wrapping rules, the exact files made from a small course,
// and the place and wording of each source fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/build.hpp"

namespace {

namespace fs = std::filesystem;
using velcourse::diagnostic;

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

// A complete small course in the source format: every passage has 20 words a
// paragraph in `paragraphs` paragraphs, every question the same short shape.
struct course_source {
    fs::path root;
    explicit course_source(const fs::path& where) : root(where) {
        fs::create_directories(root / "test");
        fs::create_directories(root / "skill");
        fs::create_directories(root / "help");
        for (int file = 5; file <= 8; ++file) write("test/velr0" + std::to_string(file) + ".txt", item(file - 4, 1, 10, false));
        for (int set = 1; set <= 8; ++set)
            write("skill/velrs0" + std::to_string(set) + ".txt", item(set, 2, 5, true));
        for (std::string name : {"menu1", "vel_r", "vel_rx", "vel_rt", "vel_rts", "vel_rs"})
            write("help/" + name + ".txt", name == "menu1" ? "page 0\nMenu help\n" : "page 0\nIntro\n\npage 1\nKeys\nMore\n");
        fs::create_directories(root / "logo");
        write("logo/vellogo.txt", logo_text(black_logo()));
    }
    void write(const std::string& name, const std::string& text) const { std::ofstream(root / name) << text; }

    // The logo's 200 rows of 320 pixels, all black, and as the source has them.
    static std::vector<std::string> black_logo() { return std::vector<std::string>(200, std::string(320, '.')); }
    static std::string logo_text(const std::vector<std::string>& rows) {
        std::string text;
        for (const std::string& row : rows) text += row + "\n";
        return text;
    }

    static std::string passage_block(const std::string& file, int topic) {
        std::string text = "passage " + file + "\ntitle: A Title\ntopic: " + std::to_string(topic) + "\n\n";
        for (int p = 0; p < 6; ++p) {
            for (int w = 0; w < 30; ++w) text += "word ";
            text += "end.\n\n";
        }
        return text;
    }
    static std::string question_block(int n) {
        const std::string labels = n % 2 == 1 ? "ABCD" : "FGHJ";
        std::string text = "question\nstem: Stem of question " + std::to_string(n) + "?\n";
        for (char l : labels) text += std::string(1, l) + ": Choice " + l + "\n";
        text += "key: " + std::string(1, labels[static_cast<std::size_t>((n - 1) % 4)]) + "\n";
        for (char l : labels) text += std::string("why ") + l + ": Because " + l + ".\n";
        return text + "\n";
    }
    static std::string item(int file, int passages, int per_passage, bool skill) {
        std::string text;
        int n = 1;
        for (int p = 0; p < passages; ++p) {
            char name[32];
            if (skill)
                std::snprintf(name, sizeof name, "velrs%02d.p1", 2 * file - 1 + p);
            else
                std::snprintf(name, sizeof name, "velr%02d.p1", 4 + file);
            text += passage_block(name, skill ? (file + 1) / 2 : file);
            for (int q = 0; q < per_passage; ++q) text += question_block(n++);
        }
        return text;
    }
};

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

// Each fault reported where it is, and the source's files left unwritten.
TEST_F(VelcourseBuild, ReportsEachSourceFaultWhereItIs) {
    struct fault {
        std::string_view name;
        std::function<std::string(std::string)> edit;  // of test/velr06.txt
        int line, column;
        std::string_view message;
    };
    auto replace = [](std::string from, std::string to) {
        return [from, to](std::string text) {
            std::size_t at = text.find(from);
            return at == std::string::npos ? text : text.replace(at, from.size(), to);
        };
    };
    // In test/velr06.txt the passage block is lines 1..16 and question k starts at
    // line 17 + 12 (k - 1).
    const fault faults[] = {
        {"no key", replace("key: A\n", ""), 17, 1, "no 'key:'"},
        {"a key that is no label", replace("key: A\n", "key: F\n"), 23, 6, "the key must be one of ABCD"},
        {"labels out of order", replace("A: Choice A\nB: Choice B", "B: Choice B\nA: Choice A"), 17, 1,
         "labelled A: B: C: D: or F: G: H: J:"},
        {"a label of the other set", replace("B: Choice B", "G: Choice B"), 25, 5, "no choice B above this explanation"},
        {"text outside a field", replace("why A: Because A.\n", "why A: Because A.\n\nstray\n"), 26, 1,
         "text outside a field"},
        {"a word too wide", replace("Stem of question 1?", "Stem " + std::string(80, 'x')), 18, 7, "too wide"},
        {"too many rows", replace("Choice A\n", "Choice A" + [] {
             std::string words;
             for (char c = 'a'; c < 'i'; ++c) words += " " + std::string(60, c);
             return words;
         }() + "\n"), 17, 1, "takes 12 rows; the question window has 11"},
        {"explanations too tall", replace("why A: Because A.", "why A: " + [] {
             std::string long_text;
             for (int i = 0; i < 150; ++i) long_text += "because ";
             return long_text;
         }()), 25, 8, "the explanations of A and B together take"},
        {"more blank lines between paragraphs are fine", replace("word end.\n\n", "word end.\n\n\n"), 0, 0, ""},
        {"a text line may begin with a keyword's word",
         replace("why A: Because A.", "why A: Because\npassage one says so and\nquestion 2 agrees."), 0, 0, ""},
        {"a hyphenated word across lines is one word",
         replace("Stem of question 1?", "Stem " + std::string(60, 'x') + "-\n" + std::string(20, 'y')), 18, 7, "too wide"},
        {"a topic out of range", replace("topic: 2", "topic: 5"), 3, 8, "the topic must be a number from 1 to 4"},
        {"a wrong passage file", replace("passage velr06.p1", "passage velr07.p1"), 1, 9, "is \"velr06.p1\""},
    };
    for (const fault& f : faults) {
        SCOPED_TRACE(f.name);
        fs::remove_all(dir);
        course_source source(dir / "src");
        const fs::path file = dir / "src/test/velr06.txt";
        source.write("test/velr06.txt", f.edit(read_text(file)));
        std::vector<diagnostic> list = build();
        if (f.message.empty()) {
            EXPECT_TRUE(list.empty()) << listed(list);
            continue;
        }
        ASSERT_FALSE(list.empty());
        const diagnostic& d = list.front();
        EXPECT_EQ(d.file, file.string());
        EXPECT_EQ(d.line, f.line) << listed(list);
        EXPECT_EQ(d.column, f.column) << listed(list);
        EXPECT_NE(d.message.find(f.message), std::string::npos) << d.message;
        EXPECT_FALSE(fs::exists(dir / "out/velr06.dat"));
        EXPECT_FALSE(fs::exists(dir / "out/ar_vel.dat"));
        EXPECT_TRUE(fs::exists(dir / "out/velr05.dat"));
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
        EXPECT_TRUE(fs::exists(dir / "out/velr05.dat"));
        if (f.message.empty()) {
            EXPECT_EQ(fs::file_size(dir / "out/vellogo.pic"), 16384u);
            continue;
        }
        const diagnostic& d = list.front();
        EXPECT_EQ(d.file, file.string());
        EXPECT_EQ(d.line, f.line) << listed(list);
        EXPECT_EQ(d.column, f.column) << listed(list);
        EXPECT_NE(d.message.find(f.message), std::string::npos) << d.message;
        EXPECT_FALSE(fs::exists(dir / "out/vellogo.pic"));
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

}  // namespace
