// Files that are not what they seem, in place of the record and of each course
// file a program reads: a fifo, a directory, a link to /dev/zero, a device, a
// 100 MB file and an empty file. Each ends in the program's fatal lines for
// that file, at once; none makes a program wait or read without end.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"

namespace {

namespace fs = std::filesystem;

enum class odd { fifo, directory, zero_link, device, huge, empty };

void put_odd_file(const std::string& path, odd kind) {
    fs::remove_all(path);
    switch (kind) {
        case odd::fifo: ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); break;
        case odd::directory: fs::create_directory(path); break;
        case odd::zero_link: fs::create_symlink("/dev/zero", path); break;
        case odd::device: fs::create_symlink("/dev/null", path); break;
        case odd::huge: {
            harness::write_file(path, "");
            fs::resize_file(path, 100u << 20);  // sparse: no disk taken
            break;
        }
        case odd::empty: harness::write_file(path, ""); break;
    }
}

TEST(OddFiles, EachReaderRefusesWhatIsNotItsFile) {
    const struct {
        const char* program;
        const char* file;
        const char* tag;
        std::vector<std::pair<std::string, std::string>> env;
    } readers[] = {
        {"rtest", "sr_vel.dat", "READ_SCORES", {}},
        {"rtest", "vel_r.hlp", "HELP_FILE", {}},
        {"rtest", "velr05.dat", "READ_FILE", {}},
        {"rtest", "velr05.p1", "PAR_FILE", {}},
        {"rscore", "ar_vel.dat", "READ_SCORES", {{"VEL_PRINTER", "/dev/null/x"}}},
        {"rstart", "vellogo.pic", "DISPLAY", {}},
    };
    const struct {
        odd kind;
        const char* what;
    } kinds[] = {{odd::fifo, "a fifo"},           {odd::directory, "a directory"}, {odd::zero_link, "a link to /dev/zero"},
                 {odd::device, "a device"},        {odd::huge, "a 100 MB file"}, {odd::empty, "an empty file"}};
    for (const auto& reader : readers) {
        for (const auto& kind : kinds) {
            // An empty help, passage or picture file is a short one, not a fault.
            if (kind.kind == odd::empty && std::string_view(reader.file) != "sr_vel.dat" &&
                std::string_view(reader.file) != "ar_vel.dat")
                continue;
            SCOPED_TRACE(std::string(reader.program) + ", " + reader.file + " is " + kind.what);
            harness::TempDir dir;
            harness::copy_files(VEL_COURSE_DIR, dir.path);
            harness::write_file(dir.file("sr_vel.dat"), harness::record_text("Ann Lee", "4"));
            put_odd_file(dir.file(reader.file), kind.kind);
            harness::Options options;
            options.cwd = dir.path;
            options.env = reader.env;
            auto session = harness::start(std::string(VEL_BIN_DIR) + "/" + reader.program, options);
            // rtest and rscore show their help first, rstart its logo: the file
            // read after them is reached with Space.
            for (int press = 0; press < 3 && !session->status; ++press) {
                harness::pump(*session, harness::milliseconds(300));
                harness::send_key(*session, harness::Key::space);
            }
            EXPECT_EQ(harness::wait_exit(*session, harness::milliseconds(3000)), 99) << harness::screen_text(*session);
            EXPECT_NE(session->log.find(std::string(" ") + reader.tag + "\r\n"), std::string::npos)
                << harness::printable(session->log.substr(0, 400));
        }
    }
}

}  // namespace

namespace {

// A stop signal ends a program within a second whatever it is doing: here while
// the logo is up (a sleep, not a key wait), and the terminal is given back.
TEST(OddFiles, TerminateDuringTheLogoEndsAtOnce) {
    harness::TempDir dir;
    harness::copy_files(VEL_COURSE_DIR, dir.path);
    harness::write_file(dir.file("sr_vel.dat"), harness::record_text("Ann Lee"));
    harness::Options options;
    options.cwd = dir.path;
    auto session = harness::start(VEL_BIN_DIR "/rstart", options);
    ASSERT_TRUE(harness::wait_until(*session, [&] { return session->log.find("\x1b[?25l") != std::string::npos; }));
    harness::pump(*session, harness::milliseconds(300));
    harness::send_signal(*session, SIGTERM);
    const int status = harness::wait_exit(*session, harness::milliseconds(1000));
    EXPECT_NE(status, harness::timed_out);
    EXPECT_FALSE(session->alt_screen);
}

}  // namespace

namespace {

// The course tool meets the same files: it reports them and ends at once.
TEST(OddFiles, CourseToolReportsThemWithoutWaiting) {
    const struct {
        odd kind;
        const char* what;
    } kinds[] = {{odd::fifo, "a fifo"}, {odd::zero_link, "a link to /dev/zero"}, {odd::huge, "a 100 MB file"}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        harness::TempDir dir;
        harness::copy_files(VEL_COURSE_DIR, dir.path);
        put_odd_file(dir.file("velr05.dat"), kind.kind);
        harness::Options options;
        options.args = {"check", dir.path};
        auto check = harness::start(VEL_BIN_DIR "/velcourse", options);
        EXPECT_EQ(harness::wait_exit(*check, harness::milliseconds(3000)), 1);
        EXPECT_NE(check->log.find("velr05.dat"), std::string::npos) << harness::printable(check->log);

        // A source in place of test/velr05.txt.
        harness::TempDir source;
        fs::copy(VEL_SOURCE_DIR "/course/form1", source.file("course"), fs::copy_options::recursive);
        put_odd_file(source.file("course/test/velr05.txt"), kind.kind);
        options.args = {"build", source.file("course"), source.file("out")};
        auto build = harness::start(VEL_BIN_DIR "/velcourse", options);
        EXPECT_EQ(harness::wait_exit(*build, harness::milliseconds(3000)), 1);
        EXPECT_NE(build->log.find("velr05.txt"), std::string::npos) << harness::printable(build->log);
    }
}

}  // namespace
