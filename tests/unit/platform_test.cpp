// The platform's smaller pieces: code page 437, the BIOS scroll, the terminfo
// colour count, starting sibling programs and printing to a fifo.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "platform/printer.hpp"
#include "platform/process.hpp"
#include "platform/terminfo.hpp"
#include "platform/video.hpp"
#include "tests/harness/harness.hpp"
#include "tests/unit/glyph.hpp"

namespace {

TEST(CodePage437, GlyphsAndTheWayBack) {
    struct example { std::uint8_t code; const char* glyph; };
    for (example e : {example{0, " "}, example{1, "\u263A"}, example{31, "\u25BC"}, example{65, "A"},
                      example{127, "\u2302"}, example{179, "\u2502"}, example{201, "\u2554"},
                      example{214, "\u2553"}, example{248, "\u00B0"}, example{255, "\u00A0"}}) {
        EXPECT_EQ(platform::cp437_glyph(e.code), e.glyph) << int(e.code);
    }
    // Every code but 0 comes back from its own glyph.
    for (int code = 1; code < 256; ++code) {
        char32_t c = test_glyph::code_point(static_cast<std::uint8_t>(code));
        EXPECT_EQ(platform::cp437_from_unicode(c), code);
    }
    EXPECT_EQ(platform::cp437_from_unicode(U' '), 32);
    EXPECT_EQ(platform::cp437_from_unicode(U'\u20AC'), -1);  // no euro sign on the PC
}

// Writes a row of distinct letters into each screen row so moves can be seen.
void fill_screen() {
    std::uint8_t* cells = platform::video_memory();
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            cells[row * 160 + column * 2] = static_cast<std::uint8_t>('A' + row);
            cells[row * 160 + column * 2 + 1] = 7;
        }
}
char at(int row, int column) { return static_cast<char>(platform::video_memory()[row * 160 + column * 2]); }
int attribute_at(int row, int column) { return platform::video_memory()[row * 160 + column * 2 + 1]; }

TEST(VideoScroll, MovesTheRectangleOnlyAndFillsTheFreedLine) {
    fill_screen();
    platform::scroll_up(1, 3, 4, 8, 74, 0);
    EXPECT_EQ(at(3, 4), 'E');
    EXPECT_EQ(at(7, 74), 'I');
    EXPECT_EQ(at(8, 4), ' ');
    EXPECT_EQ(attribute_at(8, 74), 0);
    EXPECT_EQ(at(3, 3), 'D');   // beside the rectangle: untouched
    EXPECT_EQ(at(3, 75), 'D');
    EXPECT_EQ(at(9, 4), 'J');
    fill_screen();
    platform::scroll_down(1, 3, 4, 8, 74, 0);
    EXPECT_EQ(at(4, 4), 'D');
    EXPECT_EQ(at(8, 74), 'H');
    EXPECT_EQ(at(3, 10), ' ');
    EXPECT_EQ(at(2, 10), 'C');
}

TEST(VideoScroll, ZeroLinesClearsAndOversizedRectanglesAreClipped) {
    fill_screen();
    platform::scroll_up(0, 0, 0, 24, 79, 7);
    EXPECT_EQ(at(0, 0), ' ');
    EXPECT_EQ(at(24, 79), ' ');
    EXPECT_EQ(attribute_at(12, 40), 7);
    fill_screen();
    platform::scroll_down(3, -5, -5, 40, 200, 0);  // clipped to the screen, no write outside
    EXPECT_EQ(at(3, 0), 'A');
    EXPECT_EQ(at(24, 79), 'V');
    fill_screen();
    platform::scroll_up(30, 10, 10, 12, 12, 0);  // more lines than rows: cleared
    EXPECT_EQ(at(10, 10), ' ');
    EXPECT_EQ(at(12, 12), ' ');
    EXPECT_EQ(at(13, 12), 'N');
}

// A compiled terminfo entry in the legacy format with the given numbers.
std::vector<unsigned char> terminfo_entry(std::vector<int> numbers, bool odd_names) {
    std::string names = odd_names ? "t|test" : "tt|test";
    names.push_back('\0');
    std::vector<unsigned char> e;
    auto put16 = [&](int v) {
        e.push_back(static_cast<unsigned char>(v & 0xFF));
        e.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
    };
    put16(0432);
    put16(static_cast<int>(names.size()));
    put16(1);  // one boolean
    put16(static_cast<int>(numbers.size()));
    put16(0);
    put16(0);
    e.insert(e.end(), names.begin(), names.end());
    e.push_back(1);
    if (e.size() % 2 != 0) e.push_back(0);
    for (int n : numbers) put16(n);
    return e;
}

TEST(Terminfo, ReadsMaxColors) {
    std::vector<int> numbers(14, -1);
    numbers[13] = 8;
    EXPECT_EQ(platform::terminfo_max_colors(terminfo_entry(numbers, true)), 8);
    EXPECT_EQ(platform::terminfo_max_colors(terminfo_entry(numbers, false)), 8);
    numbers[13] = -1;
    EXPECT_EQ(platform::terminfo_max_colors(terminfo_entry(numbers, true)), 0);
    EXPECT_EQ(platform::terminfo_max_colors(terminfo_entry({80, 0}, true)), 0);
    auto cut = terminfo_entry(std::vector<int>(14, 256), true);
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(platform::terminfo_max_colors(cut).has_value());
    EXPECT_FALSE(platform::terminfo_max_colors(std::vector<unsigned char>{1, 2, 3}).has_value());
    // The machine's own entries (Debian always has these).
    EXPECT_EQ(platform::terminal_colours("xterm-256color"), 256);
    EXPECT_EQ(platform::terminal_colours("xterm-mono"), 0);
    EXPECT_FALSE(platform::terminal_colours("../../etc/passwd").has_value());
    EXPECT_FALSE(platform::terminal_colours("no-such-terminal-here").has_value());
}

// An entry in TERMINFO that is a fifo is passed over, without waiting on it,
// for the system's entry of the same name.
TEST(Terminfo, AFifoInAnEntrysPlaceIsPassedOver) {
    const harness::TempDir scratch;
    ASSERT_EQ(mkdir(scratch.file("x").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(scratch.file("x/xterm-256color").c_str(), 0600), 0);
    ::setenv("TERMINFO", scratch.path.c_str(), 1);
    EXPECT_EQ(platform::terminal_colours("xterm-256color"), 256);
    ::unsetenv("TERMINFO");
}

// Runs in a fresh temporary directory with a log for the stand-in program.
struct StartPrograms : ::testing::Test {
    std::filesystem::path log = std::filesystem::temp_directory_path() /
                                ("vel-standin-" + std::to_string(getpid()) + ".log");
    void SetUp() override {
        std::filesystem::remove(log);
        setenv("VEL_STANDIN_LOG", log.c_str(), 1);
    }
    void TearDown() override {
        std::filesystem::remove(log);
        unsetenv("VEL_STANDIN_LOG");
        unsetenv("VEL_STANDIN_STATUS");
    }
    std::string logged() {
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(StartPrograms, StartsASiblingWithItsArgumentsAndReturnsItsStatus) {
    setenv("VEL_STANDIN_STATUS", "7", 1);
    std::string_view arguments[] = {"vel_standin.exe", "exec", "4", "7", "8"};
    EXPECT_EQ(platform::spawn_wait("vel_standin.exe", arguments), 7);
    EXPECT_EQ(logged(), "vel_standin.exe\texec\t4\t7\t8\n");
}

TEST_F(StartPrograms, OnlyPlainNamesBesideTheProgramRun) {
    std::string_view arguments[] = {"x"};
    for (std::string_view name : {"no_such_program", "../bin/vel_standin", "/bin/true", "", ".."}) {
        errno = 0;
        EXPECT_EQ(platform::spawn_wait(name, arguments), -1) << name;
        EXPECT_EQ(errno, ENOENT) << name;
        EXPECT_EQ(platform::replace_program(name, arguments), -1) << name;
    }
    EXPECT_EQ(logged(), "");
}

TEST_F(StartPrograms, ReplacementKeepsTheProcess) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("VEL_STANDIN_STATUS", "3", 1);
        std::string_view arguments[] = {"rskmenu.exe", "execl", "two"};
        platform::replace_program("vel_standin", arguments);
        _exit(100);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(logged(), "rskmenu.exe\texecl\ttwo\n");
}

// A fifo printer whose reader goes away in the middle of a report: the print
// fails, soon, and the program goes on (no SIGPIPE ends it). The fifo is full
// before the print starts, so the report waits for room that never comes.
TEST(FilePrinter, AReaderThatGoesAwayIsAFailedPrintNotTheEnd) {
    const harness::TempDir scratch;
    const std::string fifo = scratch.file("printer");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ::setenv("VEL_PRINTER", fifo.c_str(), 1);
    std::thread goes_away([reader] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(reader);
    });
    const auto begun = std::chrono::steady_clock::now();
    EXPECT_FALSE(platform::print_document("the report\n", "test"));
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(3));
    goes_away.join();
    ::unsetenv("VEL_PRINTER");
    ::close(filler);
}

}  // namespace
