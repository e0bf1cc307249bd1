// velcourse questions: a built course's questions in the order a student meets
// them, each passage before its questions or none with --no-passages, never a
// key or an explanation; a course that does not check is refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/course_source.hpp"
#include "tests/unit/file_text.hpp"
#include "tools/build.hpp"
#include "tools/questions.hpp"

namespace {

using file_text::contents;

namespace fs = std::filesystem;
using course_fixture::course_source;

struct run_result {
    int status;
    std::string out, err;
};

run_result run(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const std::vector<std::string_view> views(args.begin(), args.end());
    const int status = velcourse::questions(views, out, err);
    return {status, contents(out), contents(err)};
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct VelcourseQuestions : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("velcourse_questions_" + std::to_string(::getpid()));
    std::string out() const { return (dir / "out").string(); }
    void SetUp() override {
        fs::remove_all(dir);
        course_source source(dir / "src");
        // Markup and the degree escape in one stem, to be shown as the screen shows them.
        std::string set_1 = course_source::item(1, 2, 5, true);
        set_1.replace(set_1.find("Stem of question 1?"), 19, "Stem of {question} 1 at 4 ~1C?");
        source.write("skill/velrs01.txt", set_1);
        ASSERT_TRUE(velcourse::build_course((dir / "src").string(), out()).empty());
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(VelcourseQuestions, PrintsEveryQuestionInOrderUnderItsPassage) {
    const run_result result = run({out()});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");

    // The headings: each passage before its questions; the test numbered 1..40,
    // each skill-builder area 1..10 and 11..20.
    std::vector<std::string> expected;
    for (int file = 0; file < 4; ++file) {
        const std::string name = "velr0" + std::to_string(file + 5);
        expected.push_back("=== Practice test: passage " + name + ".p1");
        for (int q = 1; q <= 10; ++q)
            expected.push_back("--- Question " + std::to_string(10 * file + q) + " (" + name + ".dat)");
    }
    for (int set = 1; set <= 8; ++set) {
        for (int p = 0; p < 2; ++p) {
            char passage[16];
            std::snprintf(passage, sizeof passage, "velrs%02d.p1", 2 * set - 1 + p);
            expected.push_back("=== Skill builders, set " + std::to_string(set) + ": passage " + passage);
            for (int q = 1; q <= 5; ++q)
                expected.push_back("--- Question " + std::to_string((set % 2 == 1 ? 0 : 10) + 5 * p + q) +
                                   " (velrs0" + std::to_string(set) + ".dat)");
        }
    }
    std::vector<std::string> headings;
    for (const std::string& line : lines_of(result.out))
        if (line.starts_with("=== ") || line.starts_with("--- ")) headings.push_back(line);
    EXPECT_EQ(headings, expected);

    // A passage's title and text follow its heading; a question's text its own.
    EXPECT_NE(result.out.find("=== Practice test: passage velr05.p1\nA Title\n\n   word word"), std::string::npos);
    EXPECT_NE(result.out.find("--- Question 3 (velr05.dat)\nStem of question 3?\n\nA  Choice A\nB  Choice B\n"
                              "C  Choice C\nD  Choice D\n\n"),
              std::string::npos);
    EXPECT_NE(result.out.find("--- Question 1 (velrs01.dat)\nStem of question 1 at 4 \u00b0C?\n"), std::string::npos);

    // Never the explanations, nor the header lines that hold the keys.
    EXPECT_EQ(result.out.find("Because"), std::string::npos);
    const std::regex header(R"(^( *[0-9]+){14} *$)");
    for (const std::string& line : lines_of(result.out)) EXPECT_FALSE(std::regex_match(line, header)) << line;
}

TEST_F(VelcourseQuestions, LeavesOutOnlyThePassagesWithNoPassages) {
    const run_result full = run({out()});
    const run_result bare = run({out(), "--no-passages"});
    ASSERT_EQ(bare.status, 0) << bare.err;
    EXPECT_EQ(bare.out.find("word"), std::string::npos);
    EXPECT_EQ(bare.out.find("A Title"), std::string::npos);
    // The same output with each passage's title and text taken out.
    std::string stripped;
    bool in_passage = false;
    for (const std::string& line : lines_of(full.out)) {
        if (line.starts_with("=== ")) {
            stripped += line + "\n\n";
            in_passage = true;
        } else if (line.starts_with("--- ")) {
            in_passage = false;
        }
        if (!in_passage) stripped += line + "\n";
    }
    EXPECT_EQ(bare.out, stripped);
    EXPECT_EQ(run({"--no-passages", out()}).out, bare.out);
}

TEST_F(VelcourseQuestions, RefusesACourseThatDoesNotCheckAndABadCommandLine) {
    fs::remove(dir / "out" / "velr06.p1");
    const run_result refused = run({out(), "--no-passages"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find("velr06.p1, which is missing"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("has errors"), std::string::npos) << refused.err;

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {out(), out()}, {out(), "--passages"}, {"--no-passages"}}) {
        const run_result usage = run(args);
        EXPECT_EQ(usage.status, 2);
        EXPECT_EQ(usage.out, "");
        EXPECT_EQ(usage.err, velcourse::questions_usage);
    }
}

}  // namespace
