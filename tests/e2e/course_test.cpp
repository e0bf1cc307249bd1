// The sample course as a student meets it: the real programs on the compiled
// course files, in a copy of the run directory. Every help page and every passage
// must show whole in its window: nothing the course says may be cut off.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"

namespace {

namespace fs = std::filesystem;
using harness::Key;
using harness::shown_text;

const std::string bin_dir = VEL_BIN_DIR;
const fs::path course_dir = VEL_COURSE_DIR;

std::vector<std::string> lines_of(const fs::path& path) {
    return harness::split_lines(harness::read_file(path.string()).value_or(""));
}

// A row's text from col for width cells, trailing blanks trimmed.
std::string row_at(const harness::Session& s, int row, int col, int width) {
    std::string text;
    for (int c = col; c < col + width; ++c) text += harness::cell(s, row, c).glyph;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

struct run_directory {
    harness::TempDir dir;
    run_directory() {
        harness::copy_files(course_dir, dir.path);
        harness::write_file(dir.file("sr_vel.dat"), harness::record_text("Ada Lane"));
    }
    harness::Options options(std::vector<std::string> args = {}) const {
        harness::Options o;
        o.cwd = dir.path;
        o.args = std::move(args);
        return o;
    }
};

// The menus' help, page 0 of menu1.hlp, shows every line whole in window 4
// (interior from row 4, column 8).
TEST(SampleCourse, MenuHelpShowsWhole) {
    run_directory run;
    // Without colour there is no logo; the credits wait for Space.
    harness::Options options = run.options();
    options.env = {{"NO_COLOR", "1"}};
    auto session = harness::start(bin_dir + "/rstart", options);
    ASSERT_TRUE(harness::wait_for_text(*session, 23, "<SPACE BAR> START")) << harness::screen_text(*session);
    harness::send_key(*session, Key::space);
    ASSERT_TRUE(harness::wait_for_text(*session, 23, "<ESC> EXIT")) << harness::screen_text(*session);
    ASSERT_TRUE(harness::wait_for_text(*session, 4, "Ada Lane"));
    harness::send_key(*session, Key::f1);
    const std::vector<std::string> help = lines_of(course_dir / "menu1.hlp");
    ASSERT_GE(help.size(), 2u);
    ASSERT_TRUE(harness::wait_for_text(*session, 4, shown_text(help[1]))) << harness::screen_text(*session);
    for (std::size_t line = 1; line < help.size(); ++line)
        EXPECT_EQ(row_at(*session, 3 + static_cast<int>(line), 8, 65), shown_text(help[line]))
            << "help line " << line + 1;
    harness::send_key(*session, Key::space);
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), 157);
}

// Each passage of the course: the six-line window starts on lines 2..7, and the
// full view's first page shows lines 1..19, all whole (the skill builders' as
// the skill builders show them).
TEST(SampleCourse, PassagesShowWhole) {
    run_directory run;
    for (const auto& entry : fs::directory_iterator(course_dir)) {
        if (entry.path().extension() != ".p1") continue;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        const bool skill = name.rfind("velrs", 0) == 0;
        const std::vector<std::string> lines = lines_of(entry.path());
        auto session = harness::start(bin_dir + "/vel_passage_view", run.options({name}));
        ASSERT_TRUE(harness::wait_for_text(*session, 23, "Full <Home>")) << harness::screen_text(*session);
        for (int row = 0; row < 6; ++row)
            EXPECT_EQ(row_at(*session, 3 + row, 4, 71),
                      shown_text(lines[static_cast<std::size_t>(row + 1)], skill));
        harness::send_key(*session, Key::home);
        ASSERT_TRUE(harness::wait_for_text(*session, 23, "<Pg Up>"));
        for (int row = 0; row < 19; ++row)
            EXPECT_EQ(row_at(*session, 4 + row, 5, 72),
                      shown_text(lines[static_cast<std::size_t>(row)], skill));
        harness::send_key(*session, Key::end);
        harness::send_key(*session, Key::escape);
        EXPECT_EQ(harness::wait_exit(*session), 0);
    }
}

}  // namespace
