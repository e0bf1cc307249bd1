// The timed test end to end: the real rtest in a pseudo-terminal, run in a
// fresh copy of the compiled sample course with a student record written for
// the case. The screen tells where the test stands (the question number on row
// 10, the X in the boxes on row 23, the status window's message on row 18); the
// record file tells what was kept.
//
// The clock ticks every second while a question waits, so the screen is never
// quiet for long: every wait is for what is expected to show. Only the tests
// about time passing wait for the seconds to go by.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"

namespace {

using harness::Key;
using harness::Session;
using harness::shown_text;
namespace fs = std::filesystem;

const std::string rtest_program = VEL_BIN_DIR "/rtest";
const std::string course_dir = VEL_COURSE_DIR;
constexpr int exit_status = 157;  // exit(-99) as the system reports it
constexpr std::string_view student = "Ann Lee";

// Screen places (absolute rows and columns).
constexpr int clock_row = 1, clock_col = 56, clock_width = 16;
constexpr int passage_row = 3, passage_col = 4;
constexpr int question_row = 10, number_col = 13;
constexpr int text_row = 11, text_col = 3;
constexpr int letter_row = 22, box_row = 23;
constexpr int box_cols[] = {3, 9, 15, 21, 27};
constexpr int message_row = 18, closing_row = 23;  // the status window's interior rows 1 and 6
constexpr int help_row = 4;                         // the help window's first text row

constexpr std::string_view letters_ad = " SKIP   A     B     C     D";
constexpr std::string_view letters_fj = " SKIP   F     G     H     J";
constexpr std::string_view key_row =
    " <ESC> EXIT :  <F1> HELP :  <F3> PREVIOUS :  <F7> TIME :  <F8> STATUS";
constexpr std::string_view continue_line = "<SPACE BAR> CONTINUE";
constexpr std::string_view review_line = "<SPACE BAR> REVIEW TEST :  <ESC> EXIT";

// Forty answer codes: the given ones first, the rest 0.
std::string codes(std::string_view given) { return std::string(given) + std::string(40 - given.size(), '0'); }

std::string record_with(int seconds, std::string_view status, std::string_view given) {
    char time[16];
    std::snprintf(time, sizeof time, "%04d\n", seconds);
    return std::string(student) + "\n" + time + time + std::string(status) + "\n99\n" + codes(given);
}

using harness::Record;
using harness::parse_record;

int number_at(std::string_view line, std::size_t offset) {
    if (offset >= line.size()) return 0;
    return std::atoi(std::string(line.substr(offset, 3)).c_str());
}

using harness::cells;
using harness::row_has;

// The box holding the X; -1 for none, -2 for more than one.
int mark_box(const Session& session) {
    int found = -1;
    for (int box = 0; box < 5; ++box) {
        if (harness::cell(session, box_row, box_cols[box]).glyph != "X") continue;
        if (found != -1) return -2;
        found = box;
    }
    return found;
}

int shown_question(const Session& session) {
    const std::string number = cells(session, question_row, number_col, 2);
    return row_has(session, question_row, 3, "QUESTION: ") ? std::atoi(number.c_str()) : 0;
}

// The seconds the clock shows, or nullopt when its place holds no clock.
std::optional<int> clock_seconds(const Session& session) {
    const std::string text = cells(session, clock_row, clock_col, clock_width);
    int minutes = 0, seconds = 0;
    char colon = 0;
    if (text.rfind("TIME LEFT: ", 0) != 0) return std::nullopt;
    if (std::sscanf(text.c_str() + 11, "%2d%c%2d", &minutes, &colon, &seconds) != 3 || colon != ':')
        return std::nullopt;
    return minutes * 60 + seconds;
}

// One run of rtest in its own copy of the course.
struct TestRun {
    harness::TempDir dir;
    std::unique_ptr<Session> session;

    explicit TestRun(const std::string& record) {
        harness::copy_files(course_dir, dir.path);
        harness::write_file(dir.file("sr_vel.dat"), record);
    }

    std::string file(std::string_view name) const { return harness::read_file(dir.file(name)).value_or(""); }
    Record record() const { return parse_record(harness::read_file(dir.file("sr_vel.dat"))); }

    // The first text line of help page `page`, as the help window shows it.
    std::string help_first_line(int page) const {
        const std::vector<std::string> lines = harness::split_lines(file("vel_r.hlp"));
        const int first = number_at(lines.at(0), 3 * static_cast<std::size_t>(page));
        return shown_text(lines.at(static_cast<std::size_t>(first - 1)));
    }
    // The first text line of the question at `position` of item file `item`.
    std::string question_first_line(std::string_view item, int position) const {
        const std::vector<std::string> lines = harness::split_lines(file(item));
        std::size_t start = 3;
        for (int j = 1; j <= position; ++j) start += static_cast<std::size_t>(number_at(lines.at(0), 3 * j));
        return shown_text(lines.at(start));  // the line after the header (line numbers count from 1)
    }
    std::string passage_line(std::string_view passage, int line) const {
        return shown_text(harness::split_lines(file(passage)).at(static_cast<std::size_t>(line - 1)));
    }

    bool fail(std::string_view what) const {
        ADD_FAILURE() << what << "\n" << harness::screen_text(*session);
        return false;
    }
    // Starts rtest and waits for the introduction.
    bool start() {
        harness::Options options;
        options.cwd = dir.path;
        session = harness::start(rtest_program, options);
        const std::string intro = help_first_line(0);
        if (!harness::wait_until(*session, [&] {
                return harness::row_text(*session, help_row).find(intro) != std::string::npos;
            }))
            return fail("no introduction");
        return true;
    }
    // Waits until question `number` is up with the X in `box` (and only there).
    bool on_question(int number, int box) {
        if (!harness::wait_until(*session,
                                 [&] { return shown_question(*session) == number && mark_box(*session) == box; }))
            return fail("expected question " + std::to_string(number) + " with the X in box " + std::to_string(box));
        return true;
    }
    // Starts, closes the introduction and waits for the first question.
    bool begin(int number, int box = 0) {
        if (!start()) return false;
        harness::send_key(*session, Key::space);
        return on_question(number, box);
    }
    bool message(std::string_view text, std::string_view closing) {
        if (!harness::wait_until(*session, [&] {
                return harness::row_text(*session, message_row).find(text) != std::string::npos &&
                       harness::row_text(*session, closing_row).find(closing) != std::string::npos;
            }))
            return fail("expected the message " + std::string(text));
        return true;
    }
    bool mark_on(int box) {
        if (!harness::wait_until(*session, [&] { return mark_box(*session) == box; }))
            return fail("expected the X in box " + std::to_string(box));
        return true;
    }
    bool record_codes(std::string_view expected) {
        if (!harness::wait_until(*session, [&] { return record().codes == expected; }))
            return fail("the record holds " + record().codes + ", not " + std::string(expected));
        return true;
    }
    // True while the program still runs after what was sent has been read.
    bool still_running() {
        harness::pump(*session, harness::milliseconds(200));
        return harness::wait_exit(*session, harness::milliseconds(100)) == harness::timed_out;
    }
    int leave() {
        harness::send_key(*session, Key::escape);
        return harness::wait_exit(*session);
    }
};

// The resume point: the first question whose code is 0, with its item file's
// question and its passage on screen and the letter row of its letter set.
TEST(TestModeStart, OpensAtTheFirstQuestionNeverReached) {
    struct Row {
        std::string_view given;
        int question;
        std::string_view item, passage;
        int position;
        std::string_view letters;
    };
    const Row rows[] = {
        {"", 1, "velr05.dat", "velr05.p1", 0, letters_ad},
        {"12349123491234912349123", 24, "velr07.dat", "velr07.p1", 3, letters_fj},
        {"999999999999999999999999999999999999999", 40, "velr08.dat", "velr08.p1", 9, letters_fj},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("question " + std::to_string(row.question));
        TestRun run(record_with(2100, row.given.empty() ? "0" : "1", row.given));
        ASSERT_TRUE(run.start());
        // The introduction comes first; the clock is not running yet.
        EXPECT_EQ(clock_seconds(*run.session), std::nullopt) << harness::screen_text(*run.session);
        EXPECT_NE(harness::row_text(*run.session, 0).find(" VEL READING - [Test Mode] "), std::string::npos);
        if (row.question == 1) {
            // The time spent on the introduction is not the student's.
            std::this_thread::sleep_for(std::chrono::milliseconds(3100));
        }
        harness::send_key(*run.session, Key::space);
        ASSERT_TRUE(run.on_question(row.question, 0));
        ASSERT_TRUE(harness::wait_until(*run.session, [&] { return clock_seconds(*run.session).has_value(); }));
        // A second's leeway for a slow machine; the introduction's three would show.
        EXPECT_GE(*clock_seconds(*run.session), 2098) << harness::row_text(*run.session, clock_row);
        const Session& s = *run.session;
        EXPECT_TRUE(row_has(s, clock_row, 3, "STUDENT: " + std::string(student))) << harness::row_text(s, 1);
        EXPECT_TRUE(row_has(s, passage_row, passage_col, run.passage_line(row.passage, 2)))
            << harness::screen_text(s);
        EXPECT_TRUE(row_has(s, text_row, text_col, run.question_first_line(row.item, row.position)))
            << harness::screen_text(s);
        EXPECT_TRUE(row_has(s, letter_row, 1, row.letters)) << harness::row_text(s, letter_row);
        EXPECT_TRUE(row_has(s, box_row, 1, " [X]   [ ]   [ ]   [ ]   [ ]  :")) << harness::row_text(s, box_row);
        EXPECT_TRUE(row_has(s, 24, 0, key_row)) << harness::row_text(s, 24);
        // Colours: the clock light red, the number yellow, the name, text and X cyan.
        EXPECT_EQ(harness::cell(s, clock_row, clock_col).fg, harness::palette(9));
        EXPECT_EQ(harness::cell(s, question_row, number_col + 1).fg, harness::palette(11));
        EXPECT_EQ(harness::cell(s, clock_row, 12).fg, harness::palette(6));
        EXPECT_EQ(harness::cell(s, text_row, text_col).fg, harness::palette(6));
        EXPECT_EQ(harness::cell(s, box_row, box_cols[0]).fg, harness::palette(6));
        EXPECT_EQ(harness::cell(s, clock_row, 3).fg, harness::palette(7));
        EXPECT_EQ(run.leave(), exit_status);
    }
}

// Questions 1 to 10 in turn (odd ones lettered A-D, even ones F-J), each with
// keys that must leave the question where it is and move the X as given, then
// the key that answers it. A wrong set's letter does nothing; upper case works
// as lower case; the boxes wrap both ways; Enter takes the box under the X.
TEST(TestModeAnswers, LetterKeysMarkMovesAndEnter) {
    struct Step {
        std::string keys;
        int box;
    };
    struct Row {
        std::string_view what;
        std::vector<Step> steps;
        std::string answer;
        char code;
    };
    const std::string left(harness::key_bytes(Key::left)), right(harness::key_bytes(Key::right));
    const Row rows[] = {
        {"g on A-D does nothing, c records 3", {{"g", 0}, {right, 1}}, "c", '3'},
        {"b on F-J does nothing, g records 2", {{"b", 0}, {right, 1}}, "g", '2'},
        {"upper-case C", {}, "C", '3'},
        {"upper-case J", {}, "J", '4'},
        {"a", {}, "a", '1'},
        {"upper-case F; d does nothing", {{"d", 0}, {left, 4}}, "F", '1'},
        {"the X wraps both ways; Enter on the fourth box",
         {{left, 4}, {right, 0}, {left, 4}, {" ", 0}, {" ", 1}, {left, 0}, {left, 4}},
         "\r", '4'},
        {"upper-case S skips", {}, "S", '9'},
        {"Enter on the second box", {{" ", 1}, {right, 2}}, "\r", '2'},
        {"Enter on SKIP skips", {}, "\r", '9'},
    };
    TestRun run(harness::record_text(student));
    ASSERT_TRUE(run.begin(1));
    std::string expected;
    int question = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(question) + ": " + std::string(row.what));
        EXPECT_TRUE(row_has(*run.session, letter_row, 1, question % 2 == 1 ? letters_ad : letters_fj));
        for (const Step& step : row.steps) {
            harness::send(*run.session, step.keys);
            ASSERT_TRUE(run.on_question(question, step.box));
        }
        harness::send(*run.session, row.answer);
        ++question;
        ASSERT_TRUE(run.on_question(question, 0));
        expected += row.code;
        // Each answer is in the file at once.
        ASSERT_TRUE(run.record_codes(codes(expected)));
    }
    EXPECT_EQ(run.leave(), exit_status);
    EXPECT_EQ(run.record().codes, codes("3234114929"));
}

// F3 on question 11 goes back into the first item file: question 10 with its
// passage and the X on its recorded answer; F3 again leaves that answer as it
// was, and Enter keeps the answer under the X.
TEST(TestModeBack, F3FromTheEleventhQuestionToTheTenth) {
    TestRun run(record_with(2100, "1", "1234912343"));
    ASSERT_TRUE(run.begin(11));
    EXPECT_TRUE(row_has(*run.session, passage_row, passage_col, run.passage_line("velr06.p1", 2)));
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.on_question(10, 3));
    EXPECT_TRUE(row_has(*run.session, passage_row, passage_col, run.passage_line("velr05.p1", 2)))
        << harness::screen_text(*run.session);
    EXPECT_TRUE(row_has(*run.session, text_row, text_col, run.question_first_line("velr05.dat", 9)));
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.on_question(9, 4));
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.on_question(8, 3));
    harness::send(*run.session, "\r");  // keeps 3
    ASSERT_TRUE(run.on_question(9, 4));
    harness::send(*run.session, "b");  // replaces 4
    ASSERT_TRUE(run.on_question(10, 3));
    EXPECT_EQ(run.leave(), exit_status);
    const Record record = run.record();
    EXPECT_EQ(record.codes, codes("1234912323"));
    EXPECT_EQ(record.status, 1);
}

// F3 on question 1: "-FIRST QUESTION-", which only Space closes, and question 1
// again as it was.
TEST(TestModeBack, F3OnTheFirstQuestion) {
    TestRun run(record_with(2100, "1", ""));
    ASSERT_TRUE(run.begin(1));
    harness::send(*run.session, "c");
    ASSERT_TRUE(run.on_question(2, 0));
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.on_question(1, 3));
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.message("-FIRST QUESTION-", continue_line));
    EXPECT_TRUE(row_has(*run.session, message_row, 11, "                 -FIRST QUESTION- "));
    EXPECT_TRUE(row_has(*run.session, closing_row, 26, continue_line));
    // ESC, a letter, Enter and F3 are ignored here.
    harness::send_key(*run.session, Key::escape);
    harness::send(*run.session, "a\r");
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.still_running());
    EXPECT_NE(harness::row_text(*run.session, message_row).find("-FIRST QUESTION-"), std::string::npos);
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.on_question(1, 3));
    EXPECT_TRUE(harness::wait_until(*run.session, [&] {
        return harness::row_text(*run.session, message_row).find("FIRST") == std::string::npos;
    }));
    EXPECT_TRUE(row_has(*run.session, text_row, text_col, run.question_first_line("velr05.dat", 0)));
    EXPECT_TRUE(row_has(*run.session, letter_row, 1, letters_ad));
    EXPECT_EQ(run.leave(), exit_status);
    EXPECT_EQ(run.record().codes, codes("3"));
}

// Answering question 40 brings "-LAST QUESTION-"; ESC there writes status 4,
// Space reviews from question 1 with every answer kept and the X on each
// recorded answer.
TEST(TestModeEnd, LastQuestionThenReviewOrLeave) {
    const std::string given = "312" + std::string(36, '4');  // questions 1 to 39
    for (const bool review : {false, true}) {
        SCOPED_TRACE(review ? "review" : "leave");
        TestRun run(record_with(2100, "1", given));
        ASSERT_TRUE(run.begin(40));
        harness::send(*run.session, "h");
        ASSERT_TRUE(run.message("-LAST QUESTION-", review_line));
        EXPECT_TRUE(row_has(*run.session, message_row, 11, "                  -LAST QUESTION- "));
        EXPECT_TRUE(row_has(*run.session, closing_row, 18, review_line));
        // The answer to question 40 is kept at once, and completes the test.
        ASSERT_TRUE(run.record_codes(given + "3"));
        EXPECT_EQ(run.record().status, 4);
        harness::send(*run.session, "a\r");  // ignored
        if (!review) {
            harness::send_key(*run.session, Key::escape);
            EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
        } else {
            harness::send_key(*run.session, Key::space);
            ASSERT_TRUE(run.on_question(1, 3));
            EXPECT_TRUE(row_has(*run.session, passage_row, passage_col, run.passage_line("velr05.p1", 2)));
            harness::send(*run.session, "\r");
            ASSERT_TRUE(run.on_question(2, 1));
            harness::send(*run.session, "j");
            ASSERT_TRUE(run.on_question(3, 2));
            EXPECT_TRUE(clock_seconds(*run.session).has_value()) << "the clock still runs";
            EXPECT_EQ(run.leave(), exit_status);
        }
        const Record record = run.record();
        EXPECT_TRUE(record.well_formed);
        EXPECT_EQ(record.status, 4);
        EXPECT_EQ(record.codes, review ? "34" + given.substr(2) + "3" : given + "3");
    }
}

// With a fourth item file of seven questions, question 37 is the last.
TEST(TestModeEnd, ShortFourthFileEndsAfterQuestion37) {
    TestRun run(record_with(2100, "1", std::string(35, '1')));
    std::string items = run.file("velr08.dat");
    items.replace(21, 3, "  0");  // line 1's seventh field: no question 8
    harness::write_file(run.dir.file("velr08.dat"), items);
    ASSERT_TRUE(run.begin(36));
    harness::send(*run.session, "f");
    ASSERT_TRUE(run.on_question(37, 0));
    harness::send(*run.session, "b");
    ASSERT_TRUE(run.message("-LAST QUESTION-", review_line));
    harness::send_key(*run.session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
    const Record record = run.record();
    EXPECT_EQ(record.codes, codes(std::string(35, '1') + "12"));
    // Question 40 has no answer, so the test is still in progress by the rule.
    EXPECT_EQ(record.status, 1);
}

// All forty answered at start: the introduction, "-TEST COMPLETED-" until
// Space, and the record is not touched, not even rewritten with the same bytes.
TEST(TestModeEnd, CompleteAtStartLeavesTheRecordUntouched) {
    const std::string text = record_with(1234, "4", "1234912349123491234912349123491234912349");
    TestRun run(text);
    const std::string path = run.dir.file("sr_vel.dat");
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(path, old_time);
    ASSERT_TRUE(run.start());
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.message("-TEST COMPLETED-", continue_line));
    EXPECT_TRUE(row_has(*run.session, message_row, 11, "                 -TEST COMPLETED- "));
    harness::send_key(*run.session, Key::escape);
    harness::send(*run.session, "a\r");
    ASSERT_TRUE(run.still_running());
    harness::send_key(*run.session, Key::space);
    EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
    EXPECT_EQ(harness::read_file(path), text);
    EXPECT_EQ(fs::last_write_time(path), old_time);
}

// ESC on question 12 after answering 1 to 11 (across the first two item files):
// status 1, the seconds left in both time lines, the eleven codes and 29 zeros.
TEST(TestModeRecord, EscOnQuestion12) {
    TestRun run(harness::record_text(student));
    ASSERT_TRUE(run.begin(1));
    const std::string answers = "afSgdjc\rshb";  // questions 1 to 11
    const std::string expected = "11924439932";
    for (std::size_t i = 0; i < answers.size(); ++i) {
        harness::send(*run.session, answers.substr(i, 1));
        ASSERT_TRUE(run.on_question(static_cast<int>(i) + 2, 0));
    }
    EXPECT_TRUE(row_has(*run.session, passage_row, passage_col, run.passage_line("velr06.p1", 2)));
    EXPECT_EQ(run.leave(), exit_status);
    const Record record = run.record();
    ASSERT_TRUE(record.well_formed) << run.file("sr_vel.dat");
    EXPECT_EQ(record.name, student);
    EXPECT_EQ(record.status, 1);
    EXPECT_EQ(record.spare, 99);
    EXPECT_EQ(record.codes, codes(expected));
    EXPECT_EQ(record.seconds, record.seconds_copy);
    EXPECT_LE(record.seconds, 2100);
    EXPECT_GE(record.seconds, 2070);
}

// Three seconds left: the clock runs down, "-TIME EXPIRED-" comes, the record
// already holds status 4 (questions from the current one on still 0), and only
// Space closes the message and ends the program.
TEST(TestModeClock, TimeRunsOut) {
    const std::string given = "123412341234123412349999";  // 24 codes: opens at 25
    TestRun run(record_with(3, "1", given));
    ASSERT_TRUE(run.begin(25));
    ASSERT_TRUE(harness::wait_until(*run.session, [&] { return clock_seconds(*run.session).has_value(); }));
    EXPECT_LE(*clock_seconds(*run.session), 3);
    ASSERT_TRUE(run.message("-TIME EXPIRED-", continue_line));
    EXPECT_TRUE(row_has(*run.session, message_row, 11, "                  -TIME EXPIRED-  "));
    EXPECT_TRUE(row_has(*run.session, clock_row, clock_col, "TIME LEFT:  0:00")) << "the last display";
    Record record = run.record();
    EXPECT_EQ(record.status, 4);
    EXPECT_EQ(record.seconds, 0);
    EXPECT_EQ(record.codes, codes(given));
    harness::send_key(*run.session, Key::escape);
    harness::send(*run.session, "a\r");
    ASSERT_TRUE(run.still_running());
    harness::send_key(*run.session, Key::space);
    EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
    record = run.record();
    EXPECT_EQ(record.status, 4);
    EXPECT_EQ(record.seconds, 0);
    EXPECT_EQ(record.seconds_copy, 0);
    EXPECT_EQ(record.codes, codes(given));
}

// F8 with ten answered and two skipped: the time at the last tick (as the top
// row shows it) and the three counts; Space gives the screen back as it was.
TEST(TestModeClock, F8ShowsTheTimeAndTheCounts) {
    TestRun run(record_with(2100, "1", "123412341299"));
    ASSERT_TRUE(run.begin(13));
    harness::send(*run.session, " ");
    ASSERT_TRUE(run.mark_on(1));
    ASSERT_TRUE(harness::wait_until(*run.session, [&] { return clock_seconds(*run.session).has_value(); }));
    harness::send_key(*run.session, Key::f8);
    ASSERT_TRUE(run.message("TIME LEFT:", continue_line));
    const Session& s = *run.session;
    // The clock stands still while the window is open, so the two agree.
    EXPECT_EQ(cells(s, message_row, 28, clock_width), cells(s, clock_row, clock_col, clock_width))
        << harness::screen_text(s);
    EXPECT_EQ(harness::cell(s, message_row, 28).fg, harness::palette(9));
    const std::string lines[] = {" Questions viewed    " "   12", " Questions answered  " "   10",
                                 " Questions skipped   " "    2"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(row_has(s, message_row + 1 + i, 25, lines[i])) << harness::row_text(s, message_row + 1 + i);
        EXPECT_EQ(harness::cell(s, message_row + 1 + i, 26).fg, harness::palette(13));
    }
    EXPECT_TRUE(row_has(s, closing_row, 26, continue_line));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(harness::wait_until(*run.session, [&] { return row_has(*run.session, 24, 0, key_row); }));
    ASSERT_TRUE(run.on_question(13, 1));
    EXPECT_TRUE(row_has(s, letter_row, 1, letters_ad));
    EXPECT_TRUE(row_has(s, text_row, text_col, run.question_first_line("velr06.dat", 2)));
    EXPECT_TRUE(harness::row_text(s, message_row).find("TIME LEFT") == std::string::npos) << harness::screen_text(s);
    EXPECT_EQ(run.leave(), exit_status);
}

// F7 hides the clock (16 blanks) but the seconds go on: shown again, and in the
// record written at ESC, the time that passed is gone.
TEST(TestModeClock, F7HidesTheClockWhileTheTimeRuns) {
    TestRun run(harness::record_text(student));
    ASSERT_TRUE(run.begin(1));
    ASSERT_TRUE(harness::wait_until(*run.session, [&] { return clock_seconds(*run.session).has_value(); }));
    const int before = *clock_seconds(*run.session);
    harness::send_key(*run.session, Key::f7);
    ASSERT_TRUE(harness::wait_until(*run.session, [&] {
        return cells(*run.session, clock_row, clock_col, clock_width) == std::string(clock_width, ' ');
    })) << harness::row_text(*run.session, clock_row);
    const std::size_t hidden = harness::mark(*run.session);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    harness::pump(*run.session, harness::milliseconds(50));
    EXPECT_EQ(cells(*run.session, clock_row, clock_col, clock_width), std::string(clock_width, ' '));
    EXPECT_EQ(harness::written_since(*run.session, hidden).find("TIME"), std::string_view::npos)
        << "nothing is drawn for the hidden clock";
    // The mark still moves while the clock is hidden.
    harness::send_key(*run.session, Key::right);
    ASSERT_TRUE(run.mark_on(1));
    harness::send_key(*run.session, Key::f7);
    ASSERT_TRUE(harness::wait_until(*run.session, [&] { return clock_seconds(*run.session).has_value(); }));
    const int after = *clock_seconds(*run.session);
    EXPECT_LE(after, before - 2);
    EXPECT_GE(after, before - 10);
    harness::send_key(*run.session, Key::f7);
    ASSERT_TRUE(harness::wait_until(*run.session, [&] { return !clock_seconds(*run.session).has_value(); }));
    EXPECT_EQ(run.leave(), exit_status);
    const Record record = run.record();
    EXPECT_LE(record.seconds, before - 2);
    EXPECT_GE(record.seconds, before - 10);
    EXPECT_EQ(record.codes, codes(""));
}

// Rows 2 to 24: everything but the title and the clock's row.
std::string below_clock(const Session& session) {
    std::string text;
    for (int row = 2; row < 25; ++row) text += harness::row_text(session, row) + "\n";
    return text;
}

// Help, the status window and the full passage view each give back the
// question, the X and the scrolled passage window exactly; the clock stands
// still while one is open, but the time spent there is counted.
TEST(TestModeScreens, HelpStatusAndFullViewGiveTheScreenBack) {
    struct Row {
        std::string_view what;
        Key open;
        int row;
        std::string marker;  // empty: help page 1's first line
        Key close;
        bool wait;
    };
    const Row rows[] = {
        {"F1 help page 1", Key::f1, help_row, "", Key::space, true},
        {"F8 status", Key::f8, 19, " Questions viewed", Key::space, false},
        {"Home full view", Key::home, 23, " <Pg Up> :  <Pg Dn> :  <End> ", Key::end, false},
    };
    TestRun run(harness::record_text(student));
    ASSERT_TRUE(run.begin(1));
    harness::send(*run.session, "  ");
    harness::send_key(*run.session, Key::up);
    ASSERT_TRUE(harness::wait_until(*run.session, [&] {
        return row_has(*run.session, passage_row, passage_col, run.passage_line("velr05.p1", 3)) &&
               mark_box(*run.session) == 2;
    })) << harness::screen_text(*run.session);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string before = below_clock(*run.session);
        const std::string marker = row.marker.empty() ? run.help_first_line(1) : row.marker;
        harness::send_key(*run.session, row.open);
        ASSERT_TRUE(harness::wait_until(*run.session, [&] {
            return harness::row_text(*run.session, row.row).find(marker) != std::string::npos;
        })) << harness::screen_text(*run.session);
        if (row.wait) {
            const std::string clock = cells(*run.session, clock_row, clock_col, clock_width);
            const std::optional<int> seconds = clock_seconds(*run.session);
            ASSERT_TRUE(seconds.has_value());
            std::this_thread::sleep_for(std::chrono::milliseconds(3100));
            harness::pump(*run.session, harness::milliseconds(50));
            EXPECT_EQ(cells(*run.session, clock_row, clock_col, clock_width), clock);
            harness::send_key(*run.session, row.close);
            EXPECT_TRUE(harness::wait_until(*run.session, [&] {
                const std::optional<int> now = clock_seconds(*run.session);
                return now && *now <= *seconds - 2;
            })) << harness::row_text(*run.session, clock_row);
        } else {
            harness::send_key(*run.session, row.close);
        }
        EXPECT_TRUE(harness::wait_until(*run.session, [&] { return below_clock(*run.session) == before; }))
            << "before:\n" << before << "after:\n" << below_clock(*run.session);
    }
    harness::send(*run.session, "\r");
    ASSERT_TRUE(run.on_question(2, 0));
    EXPECT_TRUE(run.record_codes(codes("2")));
    EXPECT_EQ(run.leave(), exit_status);
}

// SIGHUP (the window closed) and SIGTERM save the record as ESC would. The file
// is spoilt after the last answer so that only that save can restore it.
TEST(TestModeRecord, HangupAndTerminateSaveTheRecord) {
    for (const int signal_number : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal_number == SIGHUP ? "SIGHUP" : "SIGTERM");
        TestRun run(harness::record_text(student));
        ASSERT_TRUE(run.begin(1));
        harness::send(*run.session, "b");
        ASSERT_TRUE(run.on_question(2, 0));
        harness::send(*run.session, "s");
        ASSERT_TRUE(run.on_question(3, 0));
        ASSERT_TRUE(run.record_codes(codes("29")));
        harness::write_file(run.dir.file("sr_vel.dat"), "spoilt\n");
        harness::send_signal(*run.session, signal_number);
        EXPECT_NE(harness::wait_exit(*run.session), harness::timed_out);
        const Record record = run.record();
        ASSERT_TRUE(record.well_formed) << run.file("sr_vel.dat");
        EXPECT_EQ(record.name, student);
        EXPECT_EQ(record.status, 1);
        EXPECT_EQ(record.codes, codes("29"));
        EXPECT_EQ(record.seconds, record.seconds_copy);
        EXPECT_GE(record.seconds, 2070);
        EXPECT_LE(record.seconds, 2100);
    }
}

// The state letter of a process, as /proc shows it ('T' when stopped), or 0.
char process_state(pid_t pid) {
    const std::string stat = harness::read_file("/proc/" + std::to_string(pid) + "/stat").value_or("");
    const std::size_t end = stat.rfind(')');
    return end != std::string::npos && end + 2 < stat.size() ? stat[end + 2] : '\0';
}

// SIGTSTP gives the terminal back (the normal screen, the cursor) and stops the
// test; SIGCONT takes the terminal again and repaints the whole screen. The
// clock leaves out the time stopped, and the next key (read in raw mode, with
// no Enter after it) answers the question that was on the screen.
TEST(TestModeTerminal, StopAndContinueGiveTheTerminalBackAndTakeItAgain) {
    TestRun run(harness::record_text(student));
    ASSERT_TRUE(run.begin(1));
    Session& s = *run.session;
    ASSERT_TRUE(harness::wait_until(s, [&] { return clock_seconds(s).has_value(); }));
    const std::string screen = below_clock(s);
    const int seconds = *clock_seconds(s);

    harness::send_signal(s, SIGTSTP);
    EXPECT_TRUE(harness::wait_until(s, [&] { return !s.alt_screen && s.cursor.visible && process_state(s.pid) == 'T'; }))
        << "state " << process_state(s.pid) << ", alternate screen " << s.alt_screen;
    harness::pump(s, harness::milliseconds(3000));
    EXPECT_EQ(process_state(s.pid), 'T');

    harness::send_signal(s, SIGCONT);
    EXPECT_TRUE(harness::wait_until(s, [&] { return s.alt_screen && below_clock(s) == screen; }))
        << "before:\n" << screen << "after:\n" << below_clock(s);
    ASSERT_TRUE(harness::wait_until(s, [&] { return clock_seconds(s).has_value(); }));
    EXPECT_GE(*clock_seconds(s), seconds - 1) << "the three seconds stopped are left out";
    harness::send(s, "b");
    ASSERT_TRUE(run.on_question(2, 0));
    EXPECT_TRUE(run.record_codes(codes("2")));
    EXPECT_EQ(run.leave(), exit_status);
}

// A SIGKILL gives the program no chance to save: the answers given before it
// are in the file all the same, since each was saved the moment it was given.
TEST(TestModeRecord, KillAfterAnswersKeepsThem) {
    TestRun run(record_with(2100, "1", "1111111"));
    ASSERT_TRUE(run.begin(8));
    harness::send(*run.session, "gc");
    ASSERT_TRUE(run.on_question(10, 0));
    harness::send(*run.session, "f");
    ASSERT_TRUE(run.on_question(11, 0));
    harness::send_signal(*run.session, SIGKILL);
    EXPECT_EQ(harness::wait_exit(*run.session), harness::signalled(SIGKILL));
    const Record record = run.record();
    ASSERT_TRUE(record.well_formed) << run.file("sr_vel.dat");
    EXPECT_EQ(record.codes, codes("1111111231"));
    EXPECT_EQ(record.status, 1);
    EXPECT_EQ(record.seconds, record.seconds_copy);
    EXPECT_GE(record.seconds, 2070);
}

}  // namespace
