// A terminal smaller than the screen: at start the programs end through fatal
// and say which size they need and which they found; shrunk during a run, the
// terminal shows only a notice while the program goes on underneath, and the
// whole screen comes back when it is large enough again.
#include <gtest/gtest.h>

#include <string>

#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"

namespace {

int count(std::string_view log, std::string_view what) {
    int n = 0;
    for (std::size_t at = log.find(what); at != std::string_view::npos; at = log.find(what, at + 1)) ++n;
    return n;
}

TEST(TerminalSize, TooSmallAtStart) {
    const struct {
        int cols, rows;
        std::string note;
    } cases[] = {
        {70, 20, "VEL needs a terminal of at least 80 x 25 characters; this one is 70 x 20."},
        {80, 20, "VEL needs a terminal of at least 80 x 25 characters; this one is 80 x 20."},
        {79, 25, "VEL needs a terminal of at least 80 x 25 characters; this one is 79 x 25."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.note);
        harness::TempDir dir;
        harness::Options options;
        options.cwd = dir.path;
        options.cols = test.cols;
        options.rows = test.rows;
        auto session = harness::start(VEL_BIN_DIR "/rsetup", options);
        EXPECT_EQ(harness::wait_exit(*session), 99);
        EXPECT_EQ(count(session->log, "ERROR : video must be in 80 column text mode MAIN\r\n"), 23)
            << harness::printable(session->log);
        const std::size_t last = session->log.rfind("MAIN\r\n");
        ASSERT_NE(last, std::string::npos);
        EXPECT_EQ(session->log.substr(last + 6), test.note + "\r\n");
    }
}

// Shrunk in the middle of the timed test: the notice with both sizes, the clock
// going on underneath; grown back: the screen as it was, the clock aside.
TEST(TerminalSize, ShrunkDuringTheTestAndBack) {
    harness::TempDir dir;
    harness::copy_files(VEL_COURSE_DIR, dir.path);
    harness::write_file(dir.file("sr_vel.dat"), harness::record_text("Ann Lee", "1"));
    harness::Options options;
    options.cwd = dir.path;
    auto session = harness::start(VEL_BIN_DIR "/rtest", options);
    harness::Session& s = *session;
    ASSERT_TRUE(harness::wait_for_text(s, 0, "[Test Mode]")) << harness::screen_text(s);
    harness::send_key(s, harness::Key::space);
    ASSERT_TRUE(harness::wait_for_text(s, 10, "QUESTION:  1")) << harness::screen_text(s);
    const auto without_clock = [&] {
        std::string text;
        for (int row = 0; row < 25; ++row) text += row == 1 ? "" : harness::row_text(s, row) + "\n";
        return text;
    };
    harness::quiet(s, harness::milliseconds(100));
    const std::string before = without_clock();

    const std::string notice = "VEL needs 80 x 25; this terminal is 70 x 20.";
    harness::resize(s, 20, 70);
    ASSERT_TRUE(harness::wait_until(s, [&] { return harness::screen_text(s).find(notice) != std::string::npos; }))
        << harness::screen_text(s);
    EXPECT_EQ(harness::screen_text(s).find("QUESTION"), std::string::npos) << "only the notice shows";
    harness::pump(s, harness::milliseconds(2500));  // the clock runs on underneath
    harness::resize(s, 25, 80);
    ASSERT_TRUE(harness::wait_until(s, [&] { return without_clock() == before; })) << harness::screen_text(s);

    // Keys typed while the notice shows still reach the test.
    harness::resize(s, 20, 70);
    ASSERT_TRUE(harness::wait_until(s, [&] { return harness::screen_text(s).find(notice) != std::string::npos; }));
    harness::send(s, "b");
    harness::resize(s, 25, 80);
    ASSERT_TRUE(harness::wait_for_text(s, 10, "QUESTION:  2")) << harness::screen_text(s);
    harness::send_key(s, harness::Key::escape);
    EXPECT_EQ(harness::wait_exit(s), 157);
    const std::string record = harness::read_file(dir.file("sr_vel.dat")).value_or("");
    const int seconds = std::atoi(record.substr(record.find('\n') + 1).c_str());
    EXPECT_LE(seconds, 2100 - 2) << record;
}

}  // namespace
