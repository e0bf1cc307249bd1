// One run per record: a second copy of the suite started on a run directory
// that a run is using is refused before it touches anything, and a run that
// was killed leaves no lock behind.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"

namespace {

constexpr std::string_view refused =
    "VEL: another copy of VEL is using the student record in this directory; finish it first.";

TEST(RunLock, SecondCopyIsRefusedUntilTheFirstIsGone) {
    harness::TempDir dir;
    harness::copy_files(VEL_COURSE_DIR, dir.path);
    harness::write_file(dir.file("sr_vel.dat"), harness::record_text("Ann Lee", "1"));
    harness::Options options;
    options.cwd = dir.path;
    const std::string rtest = VEL_BIN_DIR "/rtest";

    auto first = harness::start(rtest, options);
    ASSERT_TRUE(harness::wait_for_text(*first, 0, "[Test Mode]")) << harness::screen_text(*first);
    harness::send_key(*first, harness::Key::space);
    harness::send(*first, "b");  // question 1 answered: the record is saved
    const std::string answered = harness::record_text("Ann Lee", "1", "2" + std::string(39, '0'));
    ASSERT_TRUE(harness::wait_until(*first, [&] {
        const std::string record = harness::read_file(dir.file("sr_vel.dat")).value_or("");
        return record.size() >= 40 && record.substr(record.size() - 40) == answered.substr(answered.size() - 40);
    }));
    const std::string record = *harness::read_file(dir.file("sr_vel.dat"));

    // The second copy: the menu on the same directory, and the test itself.
    for (const char* program : {"/rmenu", "/rtest"}) {
        SCOPED_TRACE(program);
        auto second = harness::start(std::string(VEL_BIN_DIR) + program, options);
        EXPECT_EQ(harness::wait_exit(*second), 99);
        EXPECT_NE(second->log.find(refused), std::string::npos) << harness::printable(second->log);
        EXPECT_EQ(second->log.find("\x1b[?1049h"), std::string::npos) << "the terminal was not taken";
        EXPECT_EQ(harness::read_file(dir.file("sr_vel.dat")), record);
    }

    harness::send_signal(*first, SIGKILL);
    EXPECT_EQ(harness::wait_exit(*first), harness::signalled(SIGKILL));
    auto third = harness::start(rtest, options);
    EXPECT_TRUE(harness::wait_for_text(*third, 0, "[Test Mode]")) << harness::screen_text(*third);
    harness::send_key(*third, harness::Key::escape);
}

}  // namespace
