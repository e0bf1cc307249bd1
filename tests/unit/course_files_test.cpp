// The course file loaders against small fixture files written into a fresh
// directory per test: item files and their question start table, help page
// tables, passage files, and the passage window's scrolling drawn into video
// memory (no terminal: the tests point screen_base at it and read cells back).
// Failures are death tests whose child sends standard output to a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/fatal_capture.hpp"
#include "platform/run_state.hpp"
#include "platform/video.hpp"
#include "shared/course.hpp"
#include "shared/help.hpp"
#include "shared/screens/help_screen.hpp"
#include "shared/screens/passage_screen.hpp"
#include "shared/screens/program_files.hpp"
#include "shared/lines.hpp"
#include "shared/passage.hpp"
#include "tests/harness/fields.hpp"
#include "tests/harness/harness.hpp"
#include "toolkit/toolkit.hpp"

namespace {

using fatal_capture::fatal_output;
using fatal_capture::repeated_line;

void write_whole(const std::string& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// Lines "<prefix>1\n" .. "<prefix>count\n".
std::string numbered_lines(std::string_view prefix, int first, int count) {
    std::string text;
    for (int line = first; line < first + count; ++line)
        text += std::string(prefix) + std::to_string(line) + "\n";
    return text;
}

std::string screen_text(int row, int column, int length) {
    std::string text;
    for (int index = 0; index < length; ++index)
        text += static_cast<char>(toolkit::screen_cells()[row * 160 + (column + index) * 2]);
    return text;
}

// Each test runs in a directory of its own, the loaders' current directory.
class CourseFiles : public ::testing::Test {
protected:
    void SetUp() override { toolkit::reset_screen(); }
    harness::WorkingTempDir directory;
};

// An item file's line 1 with the given fields after the unused first one.
std::string table_line(std::initializer_list<int> values) { return "  1" + harness::fields(values) + "\n"; }

TEST_F(CourseFiles, QuestionStartTableFromLineOne) {
    struct table_case {
        std::string line;
        std::array<std::int16_t, 10> starts;
    };
    const table_case cases[] = {
        {table_line({20, 18, 22, 0, 0, 0, 0, 0, 0}), {3, 23, 41, 63, 0, 0, 0, 0, 0, 0}},
        {table_line({10, 10, 10, 10, 10, 10, 10, 10, 10}), {3, 13, 23, 33, 43, 53, 63, 73, 83, 93}},
        // A nonzero field after a 0 counts again from 0.
        {table_line({10, 10, 10, 10, 0, 12, 0, 0, 0}), {3, 13, 23, 33, 43, 0, 12, 0, 0, 0}},
        // Fields the line does not reach read as 0.
        {"  1 20 18\n", {3, 23, 41, 0, 0, 0, 0, 0, 0, 0}},
    };
    course::item_file buffer{};
    for (const table_case& test : cases) {
        SCOPED_TRACE(test.line);
        write_whole("velr05.dat", test.line + "second\n");
        course::load_items(buffer, "velr05.dat");
        EXPECT_EQ(buffer.question_start, test.starts);
        EXPECT_EQ(std::string(buffer.question_table_line.data()), test.line);
        EXPECT_EQ(std::string(buffer.second_line.data()), "second\n");
    }
}

TEST_F(CourseFiles, QuestionBlockLinesAndHeaderFields) {
    // T = 5, E = 2, 3, 1, 2 at line 3: a block of 13 lines, the next at line 16 + 1.
    std::string file = table_line({14, 3, 0, 0, 0, 0, 0, 0, 0}) + "free text\n";
    file += "  5  2  3  1  2 12  3  0  1  2  4  2  1  3\n";
    file += numbered_lines("text ", 1, 5) + numbered_lines("why 1.", 1, 2) + numbered_lines("why 2.", 1, 3);
    file += numbered_lines("why 3.", 1, 1) + numbered_lines("why 4.", 1, 2);
    file += "  1  1  1  1  1 13  1  0  0  0  0  0  0  1\n";
    write_whole("velr06.dat", file);

    course::item_file buffer{};
    course::load_items(buffer, "velr06.dat");
    ASSERT_EQ(buffer.question_start[1], 17);
    EXPECT_EQ(buffer.question_start[2], 20);
    EXPECT_EQ(buffer.question_start[3], 0);
    const std::string_view header = course::item_line(buffer, buffer.question_start[0]);
    EXPECT_EQ(course::header_field(header, course::field::text_lines), 5);
    EXPECT_EQ(course::header_field(header, course::field::question_number), 12);
    EXPECT_EQ(course::header_field(header, course::field::key), 3);
    EXPECT_EQ(course::header_field(header, course::field::choice_row_1 + 9), 4);
    EXPECT_EQ(course::header_field(header, course::field::passage), 2);
    EXPECT_EQ(course::header_field(header, course::field::letter_set), 1);
    EXPECT_EQ(course::header_field(header, course::field::topic), 3);
    EXPECT_EQ(course::header_field(header, -3), 0);
    EXPECT_EQ(course::header_field(header, 200), 0);
    EXPECT_EQ(course::item_line(buffer, 4), "text 1\n");
    EXPECT_EQ(course::item_line(buffer, 8), "text 5\n");
    EXPECT_EQ(course::item_line(buffer, 14), "why 3.1\n") << "choice 3's explanation";
    EXPECT_EQ(course::header_field(course::item_line(buffer, buffer.question_start[1]),
                                   course::field::question_number),
              13);
    EXPECT_EQ(course::item_line(buffer, 0), "") << "slot 0 is never a line";
    EXPECT_EQ(course::item_line(buffer, 300), "");
    EXPECT_EQ(course::item_line(buffer, -1), "");
}

TEST_F(CourseFiles, LinesSplitAtTheByteLimit) {
    const std::string long_line(74, 'a'), full_line(73, 'b');
    // 74 characters and a newline do not fit a 75-byte slot; 73 do, and a CR LF
    // counts as the one line end it stands for.
    write_whole("velr07.dat", long_line + "\n" + full_line + "\r\n" + "cr\r\n" + "lone\rcr\n" + "last");
    course::item_file buffer{};
    course::load_items(buffer, "velr07.dat");
    EXPECT_EQ(course::item_line(buffer, 1), long_line);
    EXPECT_EQ(course::item_line(buffer, 2), "\n") << "the rest of the split line";
    EXPECT_EQ(course::item_line(buffer, 3), full_line + "\n");
    EXPECT_EQ(course::item_line(buffer, 4), "cr\n");
    EXPECT_EQ(course::item_line(buffer, 5), "lone\rcr\n") << "a CR alone is an ordinary byte";
    EXPECT_EQ(course::item_line(buffer, 6), "last\n") << "a last line gets its line end";
    EXPECT_EQ(course::item_line(buffer, 7), "");

    // A last line that fills its slot has no room for a line end.
    write_whole("velr08.dat", long_line);
    course::load_items(buffer, "velr08.dat");
    EXPECT_EQ(course::item_line(buffer, 1), long_line);
    EXPECT_EQ(course::item_line(buffer, 2), "");
}

TEST_F(CourseFiles, AShorterFileLeavesNothingOfTheLongerOne) {
    write_whole("long.dat",
                table_line({10, 10, 10, 10, 10, 10, 10, 10, 10}) + numbered_lines("long ", 2, 120));
    write_whole("short.dat", table_line({2, 0, 0, 0, 0, 0, 0, 0, 0}) + numbered_lines("short ", 2, 4));
    course::item_file buffer{};
    course::load_items(buffer, "long.dat");
    ASSERT_EQ(course::item_line(buffer, 121), "long 121\n");
    course::load_items(buffer, "short.dat");
    EXPECT_EQ(course::item_line(buffer, 5), "short 5\n");
    for (int line = 6; line <= course::item_max_line; ++line)
        EXPECT_EQ(course::item_line(buffer, line), "") << line;
    const std::array<std::int16_t, 10> starts{3, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(buffer.question_start, starts);
}

TEST_F(CourseFiles, AFileOf299LinesOrMoreBuildsItsOwnTable) {
    write_whole("first.dat", table_line({10, 10, 10, 10, 10, 10, 10, 10, 10}) + "x\n");
    write_whole("exact.dat", table_line({29, 0, 0, 0, 0, 0, 0, 0, 0}) + numbered_lines("line ", 2, 298));
    write_whole("over.dat", table_line({5, 5, 0, 0, 0, 0, 0, 0, 0}) + numbered_lines("line ", 2, 320));
    course::item_file buffer{};
    course::load_items(buffer, "first.dat");

    course::load_items(buffer, "exact.dat");
    EXPECT_EQ(buffer.question_start[1], 32);
    EXPECT_EQ(buffer.question_start[2], 0);
    EXPECT_EQ(course::item_line(buffer, 299), "line 299\n");

    course::load_items(buffer, "first.dat");
    course::load_items(buffer, "over.dat");
    const std::array<std::int16_t, 10> starts{3, 8, 13, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(buffer.question_start, starts) << "the previous file's table is not kept";
    EXPECT_EQ(course::item_line(buffer, 299), "line 299\n") << "the rest of the file is not read";

    const course_lines::load_result result = course_lines::load("over.dat", buffer.lines, course::item_max_line);
    EXPECT_EQ(result.end, course_lines::load_end::line_limit);
    EXPECT_EQ(result.lines, 299);
}

TEST_F(CourseFiles, LoadFailuresEndThroughFatal) {
    std::filesystem::create_directory("adir");
    std::filesystem::create_directory("sub");
    write_whole("sub/velr05.dat", table_line({1}));
    write_whole(" ", "a file named by the blank entry is still no course file\n");
    course::item_file items{};
    help::help_buffer help_text{};
    passage::passage_buffer passage_text{};
    const std::string cant_open = "ERROR : can't open file ";
    struct failing_load {
        std::function<void()> load;
        std::string output;
    };
    const failing_load cases[] = {
        {[&] { program_files::read_items(items, "velr05.dat"); }, cant_open + "READ_FILE"},
        {[&] { program_files::read_items(items, course::file_name(course::test_item_files, 0)); },
         cant_open + "READ_FILE"},
        {[&] { program_files::read_items(items, course::file_name(course::test_item_files, 5)); },
         cant_open + "READ_FILE"},
        {[&] { program_files::read_items(items, "sub/velr05.dat"); }, cant_open + "READ_FILE"},
        // Anything but a regular file cannot be opened as a course file.
        {[&] { program_files::read_items(items, "adir"); }, cant_open + "READ_FILE"},
        {[&] { program_files::read_help(help_text, "vel_r.hlp"); }, cant_open + "HELP_FILE"},
        {[&] { program_files::read_help(help_text, "adir"); }, cant_open + "HELP_FILE"},
        {[&] { program_files::read_passage(passage_text, course::file_name(course::skill_passage_files, -1)); },
         cant_open + "PAR_FILE"},
        {[&] { program_files::read_passage(passage_text, "adir"); }, cant_open + "PAR_FILE"},
    };
    for (const failing_load& test : cases) {
        SCOPED_TRACE(test.output);
        EXPECT_EQ(fatal_output(test.load), repeated_line(test.output));
    }
    EXPECT_EQ(course::file_name(course::skill_passage_files, 16), "velrs16.p1");
    EXPECT_EQ(course::file_name(course::skill_passage_files, 17), "");
}

TEST(CourseNumbers, NumberAtReadsAsADecimalConversionDoes) {
    struct number_case {
        std::string_view line;
        std::size_t offset;
        int number;
    };
    constexpr number_case cases[] = {
        {" 12 34", 0, 12},     {" 12 34", 3, 34}, {"  7x9", 0, 7}, {"abc", 0, 0}, {"12", 2, 0},
        {"12", 40, 0},         {"   \n", 0, 0},   {" -4", 0, -4},  {"+5", 0, 5},  {"99999999999", 0, 32767},
        {"-99999", 0, -32768}, {"   ", 0, 0},     {"\t8", 0, 8},   {"1 2", 1, 2},
    };
    for (const number_case& test : cases)
        EXPECT_EQ(course_lines::number_at(test.line, test.offset), test.number)
            << test.line << " @" << test.offset;
}

TEST_F(CourseFiles, HelpPageTableWithBlankFields) {
    // Page 0 is 2..10; page 1's start field is blank and takes the 20 to its
    // right; page 2 is 20..30; pages 3..8 are not in the table, so their start
    // fields, blank to column 27, read the 10 that begins the end numbers.
    std::string table(54, ' ');
    table.replace(0, 3, "  2");
    table.replace(6, 3, " 20");
    table.replace(27, 3, " 10");
    table.replace(30, 3, " 15");
    table.replace(33, 3, " 30");
    write_whole("menu1.hlp", table + "\n" + numbered_lines("help ", 2, 60));
    help::help_buffer buffer{};
    program_files::read_help(buffer, "menu1.hlp");
    struct page_case {
        int page, first, last;
    };
    constexpr page_case pages[] = {{0, 2, 10}, {1, 20, 15}, {2, 20, 30}, {3, 10, 0},
                                   {8, 10, 0}, {9, 0, 0},   {-1, 0, 0}};
    for (const page_case& page : pages) {
        EXPECT_EQ(help::page_first(buffer, page.page), page.first) << page.page;
        EXPECT_EQ(help::page_last(buffer, page.page), page.last) << page.page;
    }
    EXPECT_EQ(course_lines::line_at(buffer, 49), "help 49\n");
    EXPECT_EQ(course_lines::line_at(buffer, 50), "") << "lines after 49 are never read";
}

// The three help displays over a patterned screen, keys queued where the
// keyboard takes its bytes from: each gives the screen back exactly and takes
// just the keys it should, and only the menus' form releases window 4.
TEST_F(CourseFiles, HelpDisplaysRestoreTheScreenAndTakeTheirKeys) {
    toolkit::reset_screen();
    for (int cell = 0; cell < 2000; ++cell) {
        toolkit::screen_cells()[cell * 2] = static_cast<std::uint8_t>('a' + cell % 26);
        toolkit::screen_cells()[cell * 2 + 1] = static_cast<std::uint8_t>(cell % 5 + 1);
    }
    toolkit::make_window(toolkit::window::frame, "", {0, 0, 24, 78}, toolkit::border::none);
    toolkit::show_window(toolkit::window::frame);
    std::array<std::uint8_t, platform::video_bytes> before{};
    std::copy(toolkit::screen_cells(), toolkit::screen_cells() + platform::video_bytes, before.begin());

    std::string table(54, ' ');
    table.replace(0, 6, "  2  5");
    table.replace(27, 6, "  4 40");  // page 1 runs past the buffer's 49 lines
    write_whole("vel_rs.hlp", table + "\n" + numbered_lines("help line ", 2, 10));
    help::help_buffer buffer{};
    program_files::read_help(buffer, "vel_rs.hlp");

    platform::run_state& run = platform::state();
    const auto queue = [&](std::string_view bytes) {
        run.input_length = 0;
        for (const char byte : bytes)
            run.input[static_cast<std::size_t>(run.input_length++)] = static_cast<std::uint8_t>(byte);
    };
    const auto restored = [&] { return std::equal(before.begin(), before.end(), toolkit::screen_cells()); };

    queue("\x1b[11~x  z");  // F1 and x ignored; the first Space closes
    help::show_help(buffer);
    EXPECT_TRUE(restored());
    EXPECT_EQ(toolkit::window_state(toolkit::window::help).save_buffer, nullptr) << "the menus' help window is released";
    EXPECT_EQ(run.input_length, 2);

    toolkit::make_window(help::mode_help_window);
    queue("q z");
    help::show_help_page(buffer, 1);
    EXPECT_TRUE(restored());
    EXPECT_NE(toolkit::window_state(toolkit::window::help).save_buffer, nullptr) << "the mode programs' window stays made";
    EXPECT_EQ(run.input_length, 1);
    queue(" z");
    help::show_help_page(buffer, 12);  // no such page: an empty window
    EXPECT_TRUE(restored());

    toolkit::make_window(help::score_help_window);
    queue("\x1b[20~k  z");  // F9 to page 1, Space back to page 0, Space closes
    help::show_score_help(buffer);
    EXPECT_TRUE(restored());
    EXPECT_EQ(run.input_length, 1);
    run.input_length = 0;
    toolkit::reset_screen();
}

// A passage file of N text lines: line 1 "N ...", then "passage line 2" ...
std::string passage_file(int text_lines, std::string_view tag = "passage line ") {
    return std::to_string(text_lines) + " lines of text\n" + numbered_lines(tag, 2, text_lines);
}

class PassageWindow : public CourseFiles {
protected:
    void SetUp() override {
        CourseFiles::SetUp();
        toolkit::reset_screen();
        toolkit::clear_screen();
        passage::make_passage_windows();
    }
    void TearDown() override {
        toolkit::reset_screen();
        CourseFiles::TearDown();
    }
    // What the six rows of the passage window's interior hold, each trimmed.
    static std::vector<std::string> window_rows() {
        std::vector<std::string> rows;
        for (int row = 3; row <= 8; ++row) {
            std::string text = screen_text(row, 4, 71);
            text.erase(text.find_last_not_of(' ') + 1);
            rows.push_back(text);
        }
        return rows;
    }
    // The window rows expected for lines first..first+5 of a passage_file.
    static std::vector<std::string> expected_rows(int first, int text_lines) {
        std::vector<std::string> rows;
        for (int line = first; line < first + 6; ++line) {
            if (line == 1)
                rows.push_back(std::to_string(text_lines) + " lines of text");
            else if (line <= text_lines + 1)
                rows.push_back("passage line " + std::to_string(line));
            else
                rows.push_back("");
        }
        return rows;
    }
    passage::passage_view view{};
    passage::passage_buffer& buffer = view.text;
};

TEST_F(PassageWindow, ScrollStopsAtBothEndsOfTheText) {
    write_whole("velr05.p1", passage_file(60));
    program_files::read_passage(buffer, "velr05.p1");
    passage::show_passage(view);
    EXPECT_EQ(view.lines, 60);
    ASSERT_EQ(window_rows(), expected_rows(2, 60));
    for (int up = 1; up <= 56; ++up) {
        passage::scroll_passage_up(view);
        const int first = std::min(2 + up, 56);
        ASSERT_EQ(window_rows(), expected_rows(first, 60)) << up << " Ups";
        ASSERT_EQ(view.first_shown, first);
        ASSERT_EQ(view.last_shown, first + 5);
    }
    for (int down = 1; down <= 57; ++down) {
        passage::scroll_passage_down(view);
        const int first = std::max(56 - down, 1);
        ASSERT_EQ(window_rows(), expected_rows(first, 60)) << down << " Downs";
        ASSERT_EQ(view.first_shown, first);
    }
    EXPECT_EQ(toolkit::screen_cells()[3 * 160 + 4 * 2 + 1], toolkit::attribute::cyan);
    EXPECT_EQ(toolkit::screen_cells()[9 * 160 + 4 * 2], 196) << "the frame below is never scrolled";
}

TEST_F(PassageWindow, AShortPassageShowsBlankRowsAfterALongOne) {
    write_whole("velr05.p1", passage_file(60, "long "));
    write_whole("velr06.p1", passage_file(3));
    program_files::read_passage(buffer, "velr05.p1");
    passage::show_passage(view);
    program_files::read_passage(buffer, "velr06.p1");
    passage::show_passage(view);
    EXPECT_EQ(window_rows(), expected_rows(2, 3));
    for (int line = 5; line <= 20; ++line) EXPECT_EQ(passage::shown_line(buffer, line), "\n") << line;
    passage::scroll_passage_up(view);
    EXPECT_EQ(view.first_shown, 2) << "the last text line is already on screen";
    for (int line : {0, -1, 99, 1000}) EXPECT_EQ(passage::shown_line(buffer, line), "\n");
}

TEST_F(PassageWindow, ACountPastTheBufferStopsAtItsLastLine) {
    write_whole("velr07.p1", "9999 lines claimed\n" + numbered_lines("passage line ", 2, 120));
    program_files::read_passage(buffer, "velr07.p1");
    passage::show_passage(view);
    EXPECT_EQ(view.lines, 97);
    EXPECT_EQ(passage::shown_line(buffer, 98), "passage line 98\n");
    for (int up = 0; up < 200; ++up) passage::scroll_passage_up(view);
    EXPECT_EQ(view.last_shown, 98);
}

TEST_F(PassageWindow, LongLinesSplitAndTheLegendShowsArrows) {
    const std::string long_line(71, 'w');
    write_whole("velr08.p1", "20\n" + long_line + "\nnext\n");
    program_files::read_passage(buffer, "velr08.p1");
    EXPECT_EQ(passage::shown_line(buffer, 2), long_line);
    EXPECT_EQ(passage::shown_line(buffer, 3), "\n");
    EXPECT_EQ(passage::shown_line(buffer, 4), "next\n");

    passage::passage_legend("PASSAGE| Line", 23, 34);
    EXPECT_EQ(screen_text(23, 34, 35), "PASSAGE| Line <\x18> <\x19>, Full <Home> ");
}

TEST(FullView, PagesForwardAndBackAndMarksTheShortLastPage) {
    struct paging_case {
        int text_lines;
        std::vector<passage::full_view_key> keys;
        std::vector<std::pair<int, int>> pages;  // first, last after each key
        std::vector<bool> at_end;
    };
    using enum passage::full_view_key;
    const paging_case cases[] = {
        {60,
         {next_page, next_page, next_page, next_page, previous_page, previous_page, previous_page,
          previous_page},
         {{20, 38}, {39, 57}, {58, 61}, {58, 61}, {39, 57}, {20, 38}, {1, 19}, {1, 19}},
         {false, false, true, true, false, false, false, false}},
        {37, {next_page, next_page, previous_page}, {{20, 38}, {20, 38}, {1, 19}}, {true, true, false}},
        {18, {next_page, next_page, previous_page}, {{20, 19}, {20, 19}, {1, 19}}, {true, true, false}},
    };
    for (const paging_case& test : cases) {
        SCOPED_TRACE(test.text_lines);
        passage::full_view_page page;
        for (std::size_t step = 0; step < test.keys.size(); ++step) {
            page = passage::full_view_step(page, test.keys[step], test.text_lines + 1);
            EXPECT_EQ(std::make_pair(page.first, page.last), test.pages[step]) << "step " << step;
            EXPECT_EQ(page.at_end, test.at_end[step]) << "step " << step;
        }
    }
}

}  // namespace
