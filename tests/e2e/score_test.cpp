// The score report end to end: the real rscore in a pseudo-terminal on a small
// fixture course (an answer key with keys 1..4 in turn and ten questions to a
// topic, and a two-page help file), with a record written for each case. The
// printer here is a file (VEL_PRINTER with a '/'); the print service's own
// tests are in print_service_test.cpp.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/harness.hpp"
#include "tests/harness/score_fixture.hpp"

namespace {

using harness::Key;
using harness::Session;
namespace fs = std::filesystem;

using harness::row_has;

TEST(ScoreScreen, SummaryAndTopicTableAtTheirPlaces) {
    score_fixture::ScoreRun run(score_fixture::thirty_three_right);
    ASSERT_TRUE(run.start({{"VEL_PRINTER", run.dir.file("report.txt")}})) << harness::screen_text(*run.session);
    const Session& s = *run.session;
    EXPECT_TRUE(row_has(s, 0, 22, " VEL READING - [Score & Analysis] ")) << harness::screen_text(s);
    EXPECT_TRUE(row_has(s, 1, 2, "STUDENT:  Ann Lee"));
    const struct {
        int row;
        std::string_view label, value;
    } totals[] = {
        {3, "Total Questions     = ", "40"},
        {4, "Questions Correct   = ", "33"},
        {5, "Questions Incorrect = ", " 7"},
        {6, "Percent Correct     = ", "82.5"},
    };
    for (const auto& line : totals) {
        EXPECT_TRUE(row_has(s, line.row, 12, line.label)) << harness::row_text(s, line.row);
        EXPECT_TRUE(row_has(s, line.row, 36, line.value)) << harness::row_text(s, line.row);
        EXPECT_EQ(harness::cell(s, line.row, 37).fg, harness::palette(6));
        EXPECT_EQ(harness::cell(s, line.row, 13).fg, harness::palette(7));
    }
    EXPECT_TRUE(row_has(s, 8, 1, "     TOPIC                        QUESTIONS   CORRECT   PERCENT  "));
    const std::string_view topics[] = {
        "  Prose Fiction                       10         8       80.0     ",
        "  Humanities                          10        10      100.0     ",
        "  Social Studies                      10         9       90.0     ",
        "  Natural Sciences                    10         6       60.0     ",
    };
    for (int topic = 0; topic < 4; ++topic) {
        EXPECT_TRUE(row_has(s, 9 + topic, 1, topics[topic])) << harness::row_text(s, 9 + topic);
        EXPECT_EQ(harness::cell(s, 9 + topic, 3).fg, harness::palette(6));
    }
    EXPECT_TRUE(row_has(s, 23, 1, "<ESC> EXIT :  <F9> PRINT  "));
}

// The help opens on page 0; F9 shows page 1 and Space goes back to page 0;
// Space there closes the help.
TEST(ScoreScreen, HelpPagesBeforeTheScore) {
    score_fixture::ScoreRun run(score_fixture::thirty_three_right);
    ASSERT_TRUE(run.start_at_help({{"VEL_PRINTER", run.dir.file("report.txt")}}));
    Session& s = *run.session;
    harness::send_key(s, Key::f9);
    ASSERT_TRUE(harness::wait_for_text(s, 2, "Score help page two")) << harness::screen_text(s);
    harness::send_key(s, Key::f9);  // ignored on page 1
    harness::send_key(s, Key::space);
    ASSERT_TRUE(harness::wait_for_text(s, 2, "Score help page one")) << harness::screen_text(s);
    harness::send_key(s, Key::space);
    EXPECT_TRUE(harness::wait_for_text(s, 23, "<F9> PRINT")) << harness::screen_text(s);
}

// ESC ends rscore with -99; nothing is written and the record is untouched.
TEST(ScoreScreen, EscLeavesWithoutWritingAnything) {
    score_fixture::ScoreRun run(score_fixture::thirty_three_right);
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(run.dir.path)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    const std::string record = *harness::read_file(run.dir.file("sr_vel.dat"));
    ASSERT_TRUE(run.start({{"VEL_PRINTER", run.dir.file("no-such-dir/report.txt")}}));
    harness::send(*run.session, "x\r ");
    harness::send_key(*run.session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*run.session), score_fixture::exit_status);
    EXPECT_EQ(listing(), before);
    EXPECT_EQ(harness::read_file(run.dir.file("sr_vel.dat")), record);
}

// A file printer: each F9 appends one whole report, exactly its bytes, after
// what the file held; the score screen comes back each time.
TEST(ScorePrint, EachF9AppendsOneWholeReportToTheFile) {
    score_fixture::ScoreRun run(score_fixture::thirty_three_right);
    const std::string path = run.dir.file("report.txt");
    harness::write_file(path, "earlier\n");
    ASSERT_TRUE(run.start({{"VEL_PRINTER", path}}));
    const std::string screen = harness::screen_text(*run.session);
    for (int press = 1; press <= 2; ++press) {
        harness::send_key(*run.session, Key::f9);
        std::string expected = "earlier\n";
        for (int report = 0; report < press; ++report) expected += score_fixture::thirty_three_report;
        ASSERT_TRUE(harness::wait_until(*run.session, [&] { return harness::read_file(path) == expected; }))
            << harness::printable(harness::read_file(path).value_or(""));
        EXPECT_TRUE(harness::wait_until(*run.session, [&] { return harness::screen_text(*run.session) == screen; }))
            << harness::screen_text(*run.session);
    }
    harness::send_key(*run.session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*run.session), score_fixture::exit_status);
}

// A file that cannot be opened is a printer not selected, with the reason and
// what to do under the message in a wider window; one that takes the report but
// cannot hold it (a full device) says the report was not printed. Either way
// only Space closes the message and brings the score screen back exactly.
TEST(ScorePrint, FilePrinterMessages) {
    const struct {
        const char* what;
        std::string printer;
        std::string_view message;
        int row, col;             // where the message is
        std::string_view reason;  // the line under it, when there is one
    } cases[] = {
        {"cannot be opened", "/no-such-dir/report.txt", " PRINTER NOT SELECTED", score_fixture::reason_message_row,
         score_fixture::reason_message_col, "Cannot open /no-such-dir/report.txt: No such file or directory."},
        {"cannot hold it", "/dev/full", "  REPORT NOT PRINTED", score_fixture::message_row, score_fixture::message_col,
         ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        score_fixture::ScoreRun run(score_fixture::thirty_three_right);
        ASSERT_TRUE(run.start({{"VEL_PRINTER", test.printer}}));
        Session& s = *run.session;
        const std::string screen = harness::screen_text(s);
        harness::send_key(s, Key::f9);
        ASSERT_TRUE(harness::wait_until(s, [&] { return row_has(s, test.row, test.col, test.message); }))
            << harness::screen_text(s);
        int next_row = test.row + 1;
        if (!test.reason.empty()) {
            EXPECT_TRUE(row_has(s, next_row++, score_fixture::reason_col, test.reason)) << harness::screen_text(s);
            EXPECT_TRUE(row_has(s, next_row++, score_fixture::reason_col, score_fixture::choice_hint));
        }
        EXPECT_TRUE(row_has(s, next_row, test.reason.empty() ? test.col : score_fixture::reason_col,
                            "<Space Bar to Continue>"))
            << harness::screen_text(s);
        EXPECT_EQ(harness::cell(s, test.row, test.col + 2).fg, harness::palette(1));  // red
        harness::send(s, "x\r");
        harness::send_key(s, Key::f9);  // only Space closes the message
        harness::pump(s, harness::milliseconds(200));
        EXPECT_TRUE(row_has(s, test.row, test.col, test.message));
        harness::send_key(s, Key::space);
        EXPECT_TRUE(harness::wait_until(s, [&] { return harness::screen_text(s) == screen; })) << harness::screen_text(s);
    }
}

// A fifo whose reader has stopped reading (its pipe is full): the report gets
// "REPORT NOT PRINTED" once the print's deadline has passed, never a screen that
// hangs; and SIGTERM while it prints ends the program at once.
TEST(ScorePrint, AFifoThatStopsReadingIsBounded) {
    score_fixture::ScoreRun run(score_fixture::thirty_three_right);
    const std::string fifo = run.dir.file("printer");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int filler = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_TRUE(reader >= 0 && filler >= 0);
    const std::string block(4096, 'x');
    while (::write(filler, block.data(), block.size()) > 0) {
    }
    ASSERT_TRUE(run.start({{"VEL_PRINTER", fifo}}));
    Session& s = *run.session;
    const std::string screen = harness::screen_text(s);
    harness::send_key(s, Key::f9);
    ASSERT_TRUE(harness::wait_until(s, [&] { return row_has(s, score_fixture::message_row, 33, "P R I N T I N G"); }));
    // The deadline is six seconds; the harness waits ten.
    EXPECT_TRUE(harness::wait_until(s, [&] {
        return row_has(s, score_fixture::message_row, score_fixture::message_col, "  REPORT NOT PRINTED");
    })) << harness::screen_text(s);
    harness::send_key(s, Key::space);
    EXPECT_TRUE(harness::wait_until(s, [&] { return harness::screen_text(s) == screen; })) << harness::screen_text(s);

    harness::send_key(s, Key::f9);
    ASSERT_TRUE(harness::wait_until(s, [&] { return row_has(s, score_fixture::message_row, 33, "P R I N T I N G"); }));
    harness::pump(s, harness::milliseconds(300));
    harness::send_signal(s, SIGTERM);
    EXPECT_EQ(harness::wait_exit(s, harness::milliseconds(1000)), harness::signalled(SIGTERM));
    ::close(reader);
    ::close(filler);
}

}  // namespace
