// rstart's opening end to end: the logo picture for five to six seconds on a
// colour terminal, then the credits, then the main menu. The picture here is the
// test's own: white above, magenta below, so its cells tell that it is up. The
// emulator is a 256-colour terminal: the picture comes as character cells whose
// colours are the picture's (white 231, magenta 207 in the 256-colour palette).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>

#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"

namespace {

using harness::Key;
using harness::Session;
using Clock = std::chrono::steady_clock;

constexpr int credits_exit = 168;  // exit(-88) as the system reports it
constexpr int white = 231, magenta = 207;

// The nine credit lines: screen row, column, colour (palette index).
struct credit {
    int row, col, colour;
    std::string_view text;
};
constexpr credit credits[] = {
    {6, 37, 10, "VEL PRESS"},
    {8, 30, 7, "VEL READING"},
    {10, 17, 7, "Practice for the reading section of admission tests"},
    {12, 30, 10, "First edition, 2026"},
    {14, 28, 6, "All rights reserved."},
    {16, 14, 6, "Passages, questions and explanations written for this"},
    {17, 14, 6, "course by the VEL authors; programs by the VEL team."},
    {19, 14, 6, "No part of this course may be copied, sold or passed"},
    {20, 14, 6, "on without the written consent of its authors."},
};
constexpr std::string_view start_line = " <SPACE BAR> START";

// The picture: rows 0..99 white, 100..199 magenta.
std::string test_picture() {
    std::string bytes(16384, '\0');
    for (int y = 0; y < 200; ++y) {
        const char value = y < 100 ? '\xFF' : '\xAA';  // four pixels of 3, or of 2
        const std::size_t line = (y % 2 == 1 ? 8192 : 0) + static_cast<std::size_t>(y / 2) * 80;
        for (std::size_t x = 0; x < 80; ++x) bytes[line + x] = value;
    }
    return bytes;
}

// Whether a cell shows the colour: as its background, or as the foreground of
// a block glyph.
bool shows(const Session& s, int row, int col, int colour) {
    const harness::Cell cell = harness::cell(s, row, col);
    return cell.bg == harness::palette(colour) || (cell.glyph != " " && cell.fg == harness::palette(colour));
}

bool picture_up(const Session& s) { return shows(s, 5, 40, white) && shows(s, 20, 40, magenta); }

struct StartRun {
    harness::TempDir dir;
    std::unique_ptr<Session> session;
    explicit StartRun(bool with_picture = true) {
        harness::copy_files(VEL_COURSE_DIR, dir.path);
        if (with_picture) harness::write_file(dir.file("vellogo.pic"), test_picture());
        else std::remove(dir.file("vellogo.pic").c_str());
        harness::write_file(dir.file("sr_vel.dat"), harness::record_text("Ann Lee"));
    }
    void start(std::vector<std::pair<std::string, std::string>> env = {}) {
        harness::Options options;
        options.cwd = dir.path;
        options.env = std::move(env);
        session = harness::start(VEL_BIN_DIR "/rstart", options);
    }
    bool credits_shown() const { return harness::row_has(*session, 23, 1, start_line); }
};

// The picture comes up with nothing of the text screens, stays five to six
// seconds, and the credits follow with their lines at their places and colours;
// ESC there ends rstart with -88 and leaves the credits on the screen.
TEST(StartLogo, PictureThenCreditsThenEscape) {
    StartRun run;
    run.start();
    Session& s = *run.session;
    ASSERT_TRUE(harness::wait_until(s, [&] { return picture_up(s); })) << harness::screen_text(s);
    const auto shown_at = Clock::now();
    const std::string screen = harness::screen_text(s);
    EXPECT_EQ(screen.find("VEL"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("EXIT"), std::string::npos);
    ASSERT_TRUE(harness::wait_until(s, [&] { return run.credits_shown(); }, harness::milliseconds(9000)));
    const double seconds = std::chrono::duration<double>(Clock::now() - shown_at).count();
    EXPECT_GE(seconds, 4.5);
    EXPECT_LE(seconds, 7.0);
    for (const credit& line : credits) {
        EXPECT_TRUE(harness::row_has(s, line.row, line.col, line.text)) << harness::row_text(s, line.row);
        EXPECT_EQ(harness::cell(s, line.row, line.col).fg, harness::palette(line.colour)) << line.text;
        EXPECT_EQ(harness::cell(s, line.row, line.col).bg, harness::palette(0)) << line.text;
    }
    EXPECT_FALSE(shows(s, 5, 40, white)) << "the text screen is drawn whole again";
    harness::send(s, "x\r");
    harness::send_key(s, Key::escape);
    EXPECT_EQ(harness::wait_exit(s), credits_exit);
    const std::string left = harness::screen_text_at(s, harness::alt_screen_end(s));
    for (const credit& line : credits) EXPECT_NE(left.find(line.text), std::string::npos) << line.text;
}

// A Space typed while the picture is up is kept: it passes the credits at once
// and the main menu follows.
TEST(StartLogo, SpaceTypedDuringThePicturePassesTheCredits) {
    StartRun run;
    run.start();
    Session& s = *run.session;
    ASSERT_TRUE(harness::wait_until(s, [&] { return picture_up(s); })) << harness::screen_text(s);
    harness::send_key(s, Key::space);
    ASSERT_TRUE(harness::wait_for_text(s, 23, "<ESC> EXIT", harness::milliseconds(9000))) << harness::screen_text(s);
    EXPECT_NE(s.log.find(std::string(start_line)), std::string::npos) << "the credits were drawn on the way";
    harness::send_key(s, Key::escape);
    EXPECT_EQ(harness::wait_exit(s), 157);
}

// Without colour there is no picture: the credits come at once, in monochrome.
TEST(StartLogo, MonochromeHasNoPicture) {
    StartRun run;
    run.start({{"NO_COLOR", "1"}});
    Session& s = *run.session;
    ASSERT_TRUE(harness::wait_until(s, [&] { return run.credits_shown(); }, harness::milliseconds(3000)))
        << harness::screen_text(s);
    EXPECT_EQ(s.log.find("\x1b[48;5;"), std::string::npos) << "no picture cells were sent";
    for (const credit& line : credits)
        EXPECT_NE(harness::cell(s, line.row, line.col).fg, harness::palette(10)) << line.text;
    harness::send_key(s, Key::space);
    ASSERT_TRUE(harness::wait_for_text(s, 23, "<ESC> EXIT")) << harness::screen_text(s);
    harness::send_key(s, Key::escape);
    EXPECT_EQ(harness::wait_exit(s), 157);
}

// A colour display without the picture file ends through fatal.
TEST(StartLogo, MissingPictureIsFatal) {
    StartRun run(false);
    run.start();
    EXPECT_EQ(harness::wait_exit(*run.session), 99);
    std::size_t lines = 0;
    for (std::size_t at = run.session->log.find("ERROR : can't open file DISPLAY"); at != std::string::npos;
         at = run.session->log.find("ERROR : can't open file DISPLAY", at + 1))
        ++lines;
    EXPECT_EQ(lines, 23u) << harness::printable(run.session->log);
}

}  // namespace
