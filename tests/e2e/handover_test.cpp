// One screen across the programs of a run: a program started with wait, or by
// replacement, starts on exactly the screen its parent left, the terminal stays
// in the alternate screen between them, and only the outermost program gives the
// shell its screen back. The stand-in program plays the parent (or the child).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/harness/harness.hpp"

namespace {

const std::string standin_program = VEL_BIN_DIR "/vel_standin";

// How often a byte sequence occurs in the log.
int count(std::string_view log, std::string_view what) {
    int n = 0;
    for (std::size_t at = log.find(what); at != std::string_view::npos; at = log.find(what, at + 1)) ++n;
    return n;
}

constexpr std::string_view enter_alternate = "\x1b[?1049h", leave_alternate = "\x1b[?1049l";
constexpr std::string_view erase_display = "\x1b[2J";

harness::Options in_dir(const harness::TempDir& dir, std::vector<std::pair<std::string, std::string>> env) {
    harness::Options options;
    options.cwd = dir.path;
    env.emplace_back("VEL_STANDIN_LOG", dir.file("standin.log"));
    options.env = std::move(env);
    return options;
}

// Only the first frame of the run repaints, the alternate screen is entered and
// left once each, and the shell's screen is back at the end.
void expect_one_screen(const harness::Session& session) {
    EXPECT_EQ(count(session.log, enter_alternate), 1) << harness::printable(session.log);
    EXPECT_EQ(count(session.log, leave_alternate), 1);
    EXPECT_EQ(count(session.log, erase_display), 1);
    EXPECT_FALSE(session.alt_screen);
    EXPECT_TRUE(session.cursor.visible);
}

TEST(HandOver, ChildStartsOnTheScreenItsParentLeft) {
    harness::TempDir dir;
    auto session = harness::start(standin_program,
                                  in_dir(dir, {{"VEL_STANDIN_TEXT", "PARENT-SCREEN"},
                                               {"VEL_STANDIN_SPAWN", "vel_standin"},
                                               {"VEL_STANDIN_CHILD_TEXT", "CHILD"}}));
    EXPECT_EQ(harness::wait_exit(*session), 0);
    // The parent's frame went out before the child started; the child changed
    // only its five cells of it.
    std::size_t parent_frame = session->log.find("PARENT-SCREEN");
    ASSERT_NE(parent_frame, std::string::npos) << harness::printable(session->log);
    EXPECT_GT(session->log.find("CHILD"), parent_frame);
    std::string last = harness::screen_text_at(*session, harness::alt_screen_end(*session));
    EXPECT_EQ(last.substr(0, 14), "CHILDT-SCREEN ");
    expect_one_screen(*session);
    EXPECT_EQ(harness::read_file(dir.file("standin.log")), standin_program + "\nvel_standin\nstatus 0\n");
}

TEST(HandOver, ProgramStartedWithWaitLeavesItsScreenForTheParent) {
    harness::TempDir dir;
    auto session = harness::start(standin_program,
                                  in_dir(dir, {{"VEL_STANDIN_TEXT", "MENU"}, {"VEL_STANDIN_SPAWN", "rsetup"}}));
    ASSERT_TRUE(harness::wait_for_text(*session, 22, "No[X]")) << harness::screen_text(*session);
    EXPECT_TRUE(session->alt_screen);
    harness::send(*session, "n");
    EXPECT_EQ(harness::wait_exit(*session), 0);
    // rsetup's dialog, mark gone, is what the parent was left with.
    std::string last = harness::screen_text_at(*session, harness::alt_screen_end(*session));
    EXPECT_NE(last.find("Clear score file : No[ ]  or  Yes[ ]"), std::string::npos) << last;
    expect_one_screen(*session);
    EXPECT_EQ(harness::read_file(dir.file("standin.log")), standin_program + "\nstatus 157\n");
}

TEST(HandOver, ReplacementKeepsTheTerminalAndRestoresItAtTheEnd) {
    harness::TempDir dir;
    auto session = harness::start(standin_program,
                                  in_dir(dir, {{"VEL_STANDIN_TEXT", "BEFORE"}, {"VEL_STANDIN_REPLACE", "rsetup"}}));
    ASSERT_TRUE(harness::wait_for_text(*session, 22, "No[X]")) << harness::screen_text(*session);
    harness::send(*session, "N");
    EXPECT_EQ(harness::wait_exit(*session), 157);
    expect_one_screen(*session);
    EXPECT_EQ(harness::read_file(dir.file("standin.log")), standin_program + "\n");
}

TEST(HandOver, FatalInsideARunWritesItsLinesOnTheSharedScreen) {
    harness::TempDir dir;
    // A directory where the record belongs: the record cannot replace it.
    std::filesystem::create_directory(dir.file("sr_vel.dat"));
    auto session = harness::start(standin_program,
                                  in_dir(dir, {{"VEL_STANDIN_TEXT", "MENU"}, {"VEL_STANDIN_SPAWN", "rsetup"}}));
    ASSERT_TRUE(harness::wait_for_text(*session, 22, "No[X]")) << harness::screen_text(*session);
    harness::send(*session, "y");
    ASSERT_TRUE(harness::wait_for_text(*session, 22, "Enter Student Name:"));
    harness::send(*session, "Al\r");
    EXPECT_EQ(harness::wait_exit(*session), 0);
    EXPECT_EQ(harness::read_file(dir.file("standin.log")), standin_program + "\nstatus 99\n");
    // The screen was cleared and the line written 23 times from the top, as a
    // console does; the parent finds them there.
    std::string last = harness::screen_text_at(*session, harness::alt_screen_end(*session));
    EXPECT_EQ(count(last, "ERROR : I/O error WRITE_SCORES"), 23) << last;
    EXPECT_EQ(last.find("MENU"), std::string::npos);
    expect_one_screen(*session);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("sr_vel.dat")));
}

TEST(HandOver, StopSignalToTheParentReachesTheChildFirst) {
    harness::TempDir dir;
    harness::write_file(dir.file("sr_vel.dat"), "Old\n0100\n0100\n1\n99\n");
    auto session = harness::start(standin_program,
                                  in_dir(dir, {{"VEL_STANDIN_TEXT", "MENU"}, {"VEL_STANDIN_SPAWN", "rsetup"}}));
    ASSERT_TRUE(harness::wait_for_text(*session, 22, "No[X]")) << harness::screen_text(*session);
    harness::send(*session, "yAb");
    ASSERT_TRUE(harness::wait_for_text(*session, 22, "Ab"));
    harness::send_signal(*session, SIGTERM);
    // The child ended first (the parent logs nothing more), then the parent
    // restored the terminal and ended as the signal would have ended it.
    EXPECT_EQ(harness::wait_exit(*session), harness::signalled(SIGTERM));
    EXPECT_EQ(harness::read_file(dir.file("standin.log")), standin_program + "\n");
    EXPECT_FALSE(session->alt_screen);
    EXPECT_TRUE(session->cursor.visible);
    EXPECT_EQ(harness::read_file(dir.file("sr_vel.dat")), "Old\n0100\n0100\n1\n99\n");
}

// Keys typed ahead stay queued in order across a program start: the parent's
// read took all three bytes from the terminal, and the child finds the rest.
TEST(HandOver, KeysTypedAheadReachTheNextProgramInOrder) {
    harness::TempDir dir;
    auto session = harness::start(standin_program,
                                  in_dir(dir, {{"VEL_STANDIN_TEXT", "MENU"}, {"VEL_STANDIN_KEYS", "1"},
                                               {"VEL_STANDIN_SPAWN", "vel_standin"},
                                               {"VEL_STANDIN_CHILD_KEYS", "2"}}));
    ASSERT_TRUE(harness::wait_for_text(*session, 0, "MENU"));
    harness::send(*session, "ab\x1b[A");
    EXPECT_EQ(harness::wait_exit(*session), 0);
    EXPECT_EQ(harness::read_file(dir.file("standin.log")),
              standin_program + "\nkey 1e61\nvel_standin\nkey 3062\nkey 4800\nstatus 0\n");
    expect_one_screen(*session);
}

// The ways a program is stopped from outside while it waits for a key: the
// registered save runs for a hang-up or a stop, not for a crash, and the
// terminal is given back every time.
TEST(HandOver, EveryWayOutRestoresTheTerminal) {
    struct way_out {
        const char* name;
        std::vector<std::pair<std::string, std::string>> env;
        int signal_number;  // sent while it waits; 0: none
        const char* log_after_start;
    };
    const way_out ways[] = {
        {"SIGHUP", {{"VEL_STANDIN_KEYS", "1"}}, SIGHUP, "saved\n"},
        {"SIGTERM", {{"VEL_STANDIN_KEYS", "1"}}, SIGTERM, "saved\n"},
        {"SIGINT", {{"VEL_STANDIN_KEYS", "1"}}, SIGINT, "saved\n"},
        {"SIGQUIT", {{"VEL_STANDIN_KEYS", "1"}}, SIGQUIT, "saved\n"},
        {"a crash", {{"VEL_STANDIN_CRASH", "segv"}}, 0, ""},
        {"an abort", {{"VEL_STANDIN_CRASH", "abort"}}, 0, ""},
    };
    for (const way_out& way : ways) {
        SCOPED_TRACE(way.name);
        harness::TempDir dir;
        auto env = way.env;
        env.emplace_back("VEL_STANDIN_TEXT", "WAITING");
        env.emplace_back("VEL_STANDIN_SAVE", "1");
        auto session = harness::start(standin_program, in_dir(dir, env));
        if (way.signal_number != 0) {
            ASSERT_TRUE(harness::wait_for_text(*session, 0, "WAITING")) << harness::screen_text(*session);
            harness::send_signal(*session, way.signal_number);
        }
        int status = harness::wait_exit(*session);
        EXPECT_NE(status, harness::timed_out);
        EXPECT_NE(status, 0);
        if (way.signal_number != 0) {
            EXPECT_EQ(status, harness::signalled(way.signal_number));
        }
        EXPECT_EQ(harness::read_file(dir.file("standin.log")), standin_program + "\n" + way.log_after_start);
        EXPECT_EQ(count(session->log, enter_alternate), 1);
        EXPECT_EQ(count(session->log, leave_alternate), 1) << harness::printable(session->log);
        EXPECT_FALSE(session->alt_screen);
        EXPECT_TRUE(session->cursor.visible);
    }
}

}  // namespace
