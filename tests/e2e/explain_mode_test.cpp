// The explanation review end to end: the real rexplain in a pseudo-terminal, on
// a small fixture course written for each case, with a student record made for
// it. Every question of the fixture says who it is on every line ("Q7 stem",
// "Q7 why C 2"), so the screen alone tells which question, which choice and
// which explanation line is shown.
//
// The screen tells where the review stands: the question number on row 10, the
// choice box on row 21, the option selection's window from row 10 down, a
// session status notice on row 19.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"
#include "tests/harness/item_fixture.hpp"

namespace {

using harness::Key;
using harness::Session;

const std::string rexplain_program = VEL_BIN_DIR "/rexplain";
constexpr int exit_status = 157;  // exit(-99) as the system reports it
constexpr std::string_view student = "Ann Lee";

// Screen places (absolute rows and columns).
constexpr int name_row = 1, name_col = 12, topic_col = 58;
constexpr int passage_row = 3, passage_col = 4;
constexpr int question_row = 10, number_col = 13;
constexpr int text_row = 11, text_col = 3;
constexpr int box_frame_row = 20, box_row = 21, box_left = 24;
constexpr int mine_col = 30, skipped_col = 28, bar_col = 37, best_col = 42;
constexpr int option_frame_row = 10, option_left = 18, option_col = 19;
constexpr int no_matches_row = 22;
constexpr int notice_frame_row = 17, notice_row = 19, notice_col = 11, notice_left = 10;
constexpr int help_row = 4, help_col = 5;
constexpr int explanation_bottom = 19, explanation_col = 4;

// Colours as the emulator holds them.
const harness::Color light_green = harness::palette(10), light_red = harness::palette(9),
                     light_magenta = harness::palette(13), yellow = harness::palette(11),
                     cyan = harness::palette(6);

constexpr std::string_view first_notice = "                 -FIRST QUESTION- ";
constexpr std::string_view last_notice = "                 -LAST QUESTION-  ";
constexpr std::string_view no_matches = "           NO MATCHES FOUND";
constexpr std::string_view examine_all = "   <F1> to Examine ALL Questions    ";
constexpr std::string_view start_first = " <F1> -  Start from beginning";

using item_fixture::choice_line;
using item_fixture::choice_row;
using item_fixture::passage_line;
using item_fixture::why_line;

// The fixture: the practice test's four item files of ten questions each (fewer
// where per_file says so), four passages of 20 lines and the review's help file.
// Passage p's topic is p.
struct Course : item_fixture::TestCourse {
    void write(const harness::TempDir& dir) const {
        TestCourse::write(dir);
        harness::write_file(dir.file("vel_rx.hlp"),
                            item_fixture::help_file({{"Review introduction", "Space to go on"},
                                                     {"Review keys", "Space to go back"}}));
    }
};

// Forty keys from a string of digits.
Course course_with_keys(std::string_view keys) {
    Course course;
    for (std::size_t index = 0; index < 40; ++index) course.questions[index].key = keys[index] - '0';
    return course;
}

const std::string all_keys_one(40, '1');

using harness::cells;
using harness::row_has;

// The question on the screen with nothing over it (no option selection, no
// notice, no search), or 0.
int shown_question(const Session& session) {
    if (!row_has(session, question_row, 3, "QUESTION: ")) return 0;
    if (harness::cell(session, option_frame_row, option_left).glyph == "╔") return 0;
    if (harness::cell(session, notice_frame_row, notice_left).glyph == "┌") return 0;
    return std::atoi(cells(session, question_row, number_col, 4).c_str());
}

// The explanation window's interior height, 0 when it is closed.
int explanation_height(const Session& session) {
    for (int row = 0; row < explanation_bottom; ++row)
        if (harness::cell(session, row, 3).glyph == "╔" && harness::cell(session, row, 77).glyph == "╗")
            return explanation_bottom - row - 1;
    return 0;
}

// The explanation window's interior rows as text, blanks at the end dropped.
std::vector<std::string> explanation_rows(const Session& session) {
    std::vector<std::string> rows;
    const int height = explanation_height(session);
    for (int row = explanation_bottom - height; row < explanation_bottom; ++row) {
        std::string text = cells(session, row, explanation_col, 73);
        while (!text.empty() && text.back() == ' ') text.pop_back();
        rows.push_back(text);
    }
    return rows;
}

// One run of rexplain on a fixture course with a record of the given answer codes.
struct ExplainRun {
    harness::TempDir dir;
    std::unique_ptr<Session> session;

    ExplainRun(const Course& course, std::string_view codes) {
        course.write(dir);
        harness::write_file(dir.file("sr_vel.dat"), harness::record_text(student, "4", codes));
    }

    bool fail(std::string_view what) const {
        ADD_FAILURE() << what << "\n" << harness::screen_text(*session);
        return false;
    }
    bool wait(const std::function<bool()>& done, std::string_view what) {
        return harness::wait_until(*session, done) || fail(what);
    }
    // Starts rexplain and waits for the help page 0 that opens the first pass.
    bool start() {
        harness::Options options;
        options.cwd = dir.path;
        session = harness::start(rexplain_program, options);
        return wait([&] { return row_has(*session, help_row, help_col, "Review introduction"); }, "no introduction");
    }
    bool examine_step() {
        return wait([&] { return row_has(*session, 12, option_col, examine_all); }, "no examine step");
    }
    bool start_step() {
        return wait([&] { return row_has(*session, 12, option_col, start_first); }, "no start step");
    }
    // From the start: the introduction closed, then the two option keys.
    bool begin(Key examine, Key start_key) {
        if (!start()) return false;
        harness::send_key(*session, Key::space);
        return choose(examine, start_key);
    }
    bool choose(Key examine, Key start_key) {
        if (!examine_step()) return false;
        harness::send_key(*session, examine);
        if (!start_step()) return false;
        harness::send_key(*session, start_key);
        return true;
    }
    bool on_question(int number) {
        return wait([&] { return shown_question(*session) == number; },
                    "expected question " + std::to_string(number));
    }
    bool notice(std::string_view text) {
        return wait([&] { return row_has(*session, notice_row, notice_col, text); },
                    "expected the notice " + std::string(text));
    }
    // Space on each question from `first` to `last`, checking each one comes.
    bool walk(int first, int last, Key key = Key::space) {
        const int step = first <= last ? 1 : -1;
        for (int number = first; number != last + step; number += step) {
            if (!on_question(number)) return false;
            if (number != last) harness::send_key(*session, key);
        }
        return true;
    }
    // True while the program still runs after what was sent has been read.
    bool still_running() {
        harness::pump(*session, harness::milliseconds(200));
        return harness::wait_exit(*session, harness::milliseconds(100)) == harness::timed_out;
    }
};

// ESC at either step of the option selection ends the program with status
// -99 and leaves the record as it was, to the byte and the modification time.
TEST(ExplainModeLeave, EscAtEitherOptionStep) {
    for (const bool after_examine : {false, true}) {
        SCOPED_TRACE(after_examine ? "second step" : "first step");
        ExplainRun run(Course{}, "");
        const std::string record_path = run.dir.file("sr_vel.dat");
        const std::string before = *harness::read_file(record_path);
        const utimbuf old_times{1000000000, 1000000000};
        ASSERT_EQ(utime(record_path.c_str(), &old_times), 0);
        ASSERT_TRUE(run.start());
        harness::send_key(*run.session, Key::space);
        ASSERT_TRUE(run.examine_step());
        EXPECT_TRUE(row_has(*run.session, 23, option_col, "              <ESC> EXIT"));
        if (after_examine) {
            harness::send_key(*run.session, Key::f5);
            ASSERT_TRUE(run.start_step());
        }
        // Keys that are not the step's are ignored.
        harness::send(*run.session, "x\r ");
        harness::send_key(*run.session, Key::f9);
        ASSERT_TRUE(run.still_running());
        harness::send_key(*run.session, Key::escape);
        EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
        EXPECT_EQ(harness::read_file(record_path), before);
        struct stat status {};
        ASSERT_EQ(stat(record_path.c_str(), &status), 0);
        EXPECT_EQ(status.st_mtime, old_times.modtime);
    }
}

// The first pass opens with the help page 0; ESC at a question goes back to the
// options without it.
TEST(ExplainModeOptions, HelpPageBeforeTheFirstPassOnly) {
    ExplainRun run(Course{}, "");
    ASSERT_TRUE(run.start());
    EXPECT_TRUE(row_has(*run.session, 0, 22, " VEL READING - [Explanation Mode] "));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choose(Key::f1, Key::f1));
    ASSERT_TRUE(run.on_question(1));
    harness::send_key(*run.session, Key::escape);
    ASSERT_TRUE(run.examine_step());
    harness::pump(*run.session, harness::milliseconds(200));
    EXPECT_FALSE(row_has(*run.session, help_row, help_col, "Review introduction")) << harness::screen_text(*run.session);
    // F1 on a question shows page 1, and Space gives the screen back.
    ASSERT_TRUE(run.choose(Key::f1, Key::f5));
    ASSERT_TRUE(run.on_question(21));
    const std::string before = harness::screen_text(*run.session);
    harness::send_key(*run.session, Key::f1);
    ASSERT_TRUE(run.wait([&] { return row_has(*run.session, help_row, help_col, "Review keys"); }, "no help page 1"));
    harness::send_key(*run.session, Key::space);
    EXPECT_TRUE(run.wait([&] { return harness::screen_text(*run.session) == before; }, "screen not given back"));
}

// ALL: Space walks every question; past the tenth the next item file and its
// passage come in, and F3 goes back across. Space on 40 gives "-LAST
// QUESTION-" and 40 again; F3 on 1 gives "-FIRST QUESTION-" and 1 again.
TEST(ExplainModeAll, WalksTheFortyQuestionsWithBothNotices) {
    ExplainRun run(Course{}, "");
    ASSERT_TRUE(run.begin(Key::f1, Key::f1));
    ASSERT_TRUE(run.walk(1, 11));
    EXPECT_TRUE(row_has(*run.session, passage_row, passage_col, passage_line(2, 2)));
    EXPECT_TRUE(row_has(*run.session, text_row, text_col, "Q11 stem 1"));
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.on_question(10));
    EXPECT_TRUE(row_has(*run.session, passage_row, passage_col, passage_line(1, 2)));
    EXPECT_TRUE(row_has(*run.session, text_row, text_col, "Q10 stem 1"));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.walk(11, 40));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.notice(last_notice));
    EXPECT_TRUE(row_has(*run.session, 23, 20, "<SPACE BAR> CONTINUE : <ESC> EXIT"));
    EXPECT_EQ(harness::cell(*run.session, notice_row, notice_col + 17).fg, light_red);
    harness::send(*run.session, "a\r");  // ignored
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.still_running());
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.on_question(40));
    ASSERT_TRUE(run.walk(40, 1, Key::f3));
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.notice(first_notice));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.on_question(1));
    // ESC at a notice goes back to the options.
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.notice(first_notice));
    harness::send_key(*run.session, Key::escape);
    ASSERT_TRUE(run.examine_step());
}

// INCORRECT with every answer right, from question 1: the search passes all
// forty and the option selection says "NO MATCHES FOUND", once.
TEST(ExplainModeSearch, NoMatchesFoundOnce) {
    ExplainRun run(Course{}, all_keys_one);
    ASSERT_TRUE(run.begin(Key::f5, Key::f1));
    ASSERT_TRUE(run.wait([&] { return row_has(*run.session, no_matches_row, option_col, no_matches); },
                         "no NO MATCHES FOUND"));
    EXPECT_EQ(harness::cell(*run.session, no_matches_row, option_col + 11).fg, light_magenta);
    ASSERT_TRUE(run.examine_step());
    // The search's overlay is still up under the options: the passage window is blank.
    EXPECT_EQ(cells(*run.session, passage_row, passage_col, 10), std::string(10, ' '));
    harness::send_key(*run.session, Key::f1);
    ASSERT_TRUE(run.start_step());
    harness::send_key(*run.session, Key::f7);
    ASSERT_TRUE(run.on_question(31));
    harness::send_key(*run.session, Key::escape);
    ASSERT_TRUE(run.examine_step());
    harness::pump(*run.session, harness::milliseconds(200));
    EXPECT_FALSE(row_has(*run.session, no_matches_row, option_col, no_matches)) << harness::screen_text(*run.session);
}

// CORRECT with no answer right (skipped and unanswered count as wrong): no match.
TEST(ExplainModeSearch, CorrectWithNothingRightFindsNoMatch) {
    ExplainRun run(Course{}, "9092" + std::string(36, '3'));
    ASSERT_TRUE(run.begin(Key::f3, Key::f1));
    EXPECT_TRUE(run.wait([&] { return row_has(*run.session, no_matches_row, option_col, no_matches); },
                         "no NO MATCHES FOUND"));
}

// After a search that ended with no match, a question shown in ALL mode has its
// own passage in the passage window, not the blank the search's overlay left.
TEST(ExplainModeSearch, OverlayGoesWhenAQuestionIsShownInAllMode) {
    ExplainRun run(Course{}, all_keys_one);
    ASSERT_TRUE(run.begin(Key::f5, Key::f1));
    ASSERT_TRUE(run.wait([&] { return row_has(*run.session, no_matches_row, option_col, no_matches); },
                         "no NO MATCHES FOUND"));
    ASSERT_TRUE(run.choose(Key::f1, Key::f7));
    ASSERT_TRUE(run.on_question(31));
    EXPECT_TRUE(row_has(*run.session, passage_row, passage_col, passage_line(4, 2)))
        << harness::screen_text(*run.session);
    EXPECT_TRUE(row_has(*run.session, name_row, 3, "STUDENT: " + std::string(student)));
    EXPECT_TRUE(row_has(*run.session, 23, 1, " <SPACE BAR> CONTINUE :"));
}

// INCORRECT from question 11 with every answer right: no "NO MATCHES FOUND";
// the search runs to the end, then back to the start, and on, until ESC.
TEST(ExplainModeSearch, FromElevenCyclesBetweenTheNotices) {
    ExplainRun run(Course{}, all_keys_one);
    ASSERT_TRUE(run.begin(Key::f5, Key::f3));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(run.notice(last_notice));
        harness::send_key(*run.session, Key::space);
        ASSERT_TRUE(run.notice(first_notice));
        harness::send_key(*run.session, Key::space);
    }
    ASSERT_TRUE(run.notice(last_notice));
    harness::send_key(*run.session, Key::escape);
    ASSERT_TRUE(run.examine_step());
    EXPECT_FALSE(row_has(*run.session, no_matches_row, option_col, no_matches));
}

// The overlay reaches the terminal as soon as a search begins, before the
// question it finds replaces it: some frame the terminal got shows it.
TEST(ExplainModeSearch, OverlayIsSentWhenTheSearchBegins) {
    std::string codes(40, '2');
    codes[4] = '1';
    ExplainRun run(Course{}, codes);
    ASSERT_TRUE(run.start());
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.examine_step());
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.start_step());
    const std::size_t before = harness::mark(*run.session);
    harness::send_key(*run.session, Key::f1);
    ASSERT_TRUE(run.on_question(5));
    const std::string& log = run.session->log;
    bool seen = false;
    for (std::size_t at = log.find('G', before); at != std::string::npos && !seen; at = log.find('G', at + 1))
        seen = harness::screen_text_at(*run.session, at + 1).find("S E A R C H I N G") != std::string::npos;
    EXPECT_TRUE(seen);
}

// CORRECT with right answers at 5 and 17 only: 5, then 17, then "-LAST
// QUESTION-", and Space there searches back to 17.
TEST(ExplainModeSearch, CorrectShowsOnlyTheRightAnswers) {
    std::string codes(40, '2');
    codes[4] = codes[16] = '1';
    ExplainRun run(Course{}, codes);
    ASSERT_TRUE(run.begin(Key::f3, Key::f1));
    ASSERT_TRUE(run.on_question(5));
    EXPECT_TRUE(row_has(*run.session, passage_row, passage_col, passage_line(1, 2)));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.on_question(17));
    // The search crossed into the second passage, whose first lines show.
    EXPECT_TRUE(row_has(*run.session, passage_row, passage_col, passage_line(2, 2)))
        << harness::screen_text(*run.session);
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.notice(last_notice));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.on_question(17));
    // F3 searches back from there: 5, then the first notice, then forward to 5.
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.on_question(5));
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.notice(first_notice));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.on_question(5));
}

// The search direction outlives the option selection. After F3 it is backward,
// so a new review from 11, whose first question does not match, finds 5 before
// it, not 17 after it; a review from 1 then goes back to "-FIRST QUESTION-"
// first, and Space there turns it forward.
TEST(ExplainModeSearch, DirectionKeptAcrossTheOptionSelection) {
    std::string codes(40, '2');
    codes[4] = codes[16] = '1';
    ExplainRun run(Course{}, codes);
    ASSERT_TRUE(run.begin(Key::f3, Key::f1));
    ASSERT_TRUE(run.on_question(5));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.on_question(17));
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.on_question(5));
    harness::send_key(*run.session, Key::escape);
    ASSERT_TRUE(run.choose(Key::f3, Key::f3));
    ASSERT_TRUE(run.on_question(5));
    harness::send_key(*run.session, Key::escape);
    ASSERT_TRUE(run.choose(Key::f3, Key::f1));
    ASSERT_TRUE(run.notice(first_notice));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.on_question(5));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.on_question(17));
}

// The header fields and the choice box for each kind of recorded answer, and
// what F5 opens: the same choice (green, Lk + 1 rows), another choice (red, Lc
// + Lk + 2 rows), a skip or no answer ("skipped", Lk + 3 rows), and the F-J
// letters. Each question's key is 2, its explanations 1, 2, 3 and 4 lines.
TEST(ExplainModeQuestion, ChoiceBoxAndExplanationForEachKindOfAnswer) {
    Course course = course_with_keys(std::string(40, '2'));
    course.questions[4].letter_set = 1;
    struct Row {
        int question;
        std::string_view mine;  // the box's label for the recorded choice
        int mine_col;
        std::string_view best;
        harness::Color colour;
        std::vector<std::string> explanation;
    };
    const auto why = why_line;
    const Row rows[] = {
        {1, " B ", mine_col, " B ", light_green, {" BEST ANSWER:  B", why(1, 'B', 1), why(1, 'B', 2)}},
        {2, " C ", mine_col, " B ", light_red,
         {" MY CHOICE:    C", why(2, 'C', 1), why(2, 'C', 2), why(2, 'C', 3), " BEST ANSWER:  B", why(2, 'B', 1),
          why(2, 'B', 2)}},
        {3, "skipped", skipped_col, " B ", light_red,
         {" MY CHOICE:   skipped", "skipped", " BEST ANSWER:  B", why(3, 'B', 1), why(3, 'B', 2)}},
        {4, "skipped", skipped_col, " B ", light_red,
         {" MY CHOICE:   skipped", "skipped", " BEST ANSWER:  B", why(4, 'B', 1), why(4, 'B', 2)}},
        {5, " F ", mine_col, " G ", light_red,
         {" MY CHOICE:    F", why(5, 'F', 1), " BEST ANSWER:  G", why(5, 'G', 1), why(5, 'G', 2)}},
    };
    ExplainRun run(course, "23901");
    ASSERT_TRUE(run.begin(Key::f1, Key::f1));
    for (const Row& row : rows) {
        SCOPED_TRACE("question " + std::to_string(row.question));
        ASSERT_TRUE(run.on_question(row.question));
        const Session& s = *run.session;
        char number[24];
        std::snprintf(number, sizeof number, "QUESTION:  %2d ", row.question);
        EXPECT_TRUE(row_has(s, question_row, 3, number)) << harness::row_text(s, question_row);
        EXPECT_EQ(harness::cell(s, question_row, number_col + 2).fg, yellow);
        EXPECT_TRUE(row_has(s, name_row, 3, "STUDENT: " + std::string(student)));
        EXPECT_EQ(harness::cell(s, name_row, name_col).fg, cyan);
        EXPECT_TRUE(row_has(s, name_row, 52, "TOPIC: PROSE FICTION    ")) << harness::row_text(s, name_row);
        EXPECT_EQ(harness::cell(s, name_row, topic_col + 1).fg, cyan);
        EXPECT_TRUE(row_has(s, box_frame_row, box_left, "╓─ MY CHOICE | BEST ANSWER ──╖")) << harness::screen_text(s);
        EXPECT_TRUE(row_has(s, box_row, row.mine_col, row.mine)) << harness::row_text(s, box_row);
        EXPECT_TRUE(row_has(s, box_row, bar_col, "|"));
        EXPECT_TRUE(row_has(s, box_row, best_col, row.best)) << harness::row_text(s, box_row);
        EXPECT_EQ(harness::cell(s, box_row, row.mine_col + 1).fg, row.colour);
        EXPECT_EQ(harness::cell(s, box_row, best_col + 1).fg, row.colour);
        // The best answer's letter and the blank after it in inverse video in the text.
        const int best_row = text_row + choice_row(course.questions[0], 2);
        const std::string best_letter(1, row.best[1]);
        EXPECT_TRUE(row_has(s, best_row, text_col, best_letter + "  Q" + std::to_string(row.question)));
        for (const int col : {text_col, text_col + 1}) {
            EXPECT_EQ(harness::cell(s, best_row, col).bg, harness::palette(7)) << col;
            EXPECT_EQ(harness::cell(s, best_row, col).fg, harness::palette(0)) << col;
        }
        EXPECT_NE(harness::cell(s, best_row, text_col + 2).bg, harness::palette(7));

        harness::send_key(*run.session, Key::f5);
        ASSERT_TRUE(run.wait([&] { return explanation_height(*run.session) > 0; }, "no explanation"));
        EXPECT_EQ(explanation_rows(s), row.explanation);
        const int top = explanation_bottom - static_cast<int>(row.explanation.size());
        EXPECT_TRUE(row_has(s, top - 1, 33, " EXPLANATION "));
        // The header lines plain, the best answer's lines green, the student's red.
        const std::string best_why = " why " + best_letter;
        for (std::size_t line = 0; line < row.explanation.size(); ++line) {
            const std::string& text = row.explanation[line];
            const harness::Color expected = text.rfind(" MY", 0) == 0 || text.rfind(" BEST", 0) == 0
                                                ? harness::palette(7)
                                            : text.find(best_why) != std::string::npos ? light_green
                                                                                       : light_red;
            EXPECT_EQ(harness::cell(s, top + static_cast<int>(line), explanation_col + 1).fg, expected) << text;
        }
        harness::send_key(*run.session, Key::space);
    }
}

// F5 twice gives back the screen beneath exactly; F6 hides the choice box so
// the lines of a long question under it show, and F6 again puts it back; Home
// and End give the screen back too.
TEST(ExplainModeQuestion, F5F6AndHomeGiveTheScreenBack) {
    Course course;
    course.questions[0].text_lines = 11;  // choices on rows 7..10: C and D run under the box
    course.questions[0].key = 3;
    ExplainRun run(course, "2");
    ASSERT_TRUE(run.begin(Key::f1, Key::f1));
    ASSERT_TRUE(run.on_question(1));
    harness::send_key(*run.session, Key::up);  // the passage scrolled, as a student leaves it
    ASSERT_TRUE(run.wait([&] { return row_has(*run.session, passage_row, passage_col, passage_line(1, 3)); },
                         "no scroll"));
    const std::string before = harness::screen_text(*run.session);
    constexpr int mark_row = text_row + 9;  // choice C, the best answer
    const harness::Cell mark_cell = harness::cell(*run.session, mark_row, text_col);
    EXPECT_EQ(mark_cell.bg, harness::palette(7));
    harness::send_key(*run.session, Key::f5);
    ASSERT_TRUE(run.wait([&] { return explanation_height(*run.session) == 2 + 3 + 2; }, "no explanation"));
    harness::send_key(*run.session, Key::f5);
    ASSERT_TRUE(run.wait([&] { return harness::screen_text(*run.session) == before; }, "F5 twice changed the screen"));
    EXPECT_EQ(harness::cell(*run.session, mark_row, text_col).bg, mark_cell.bg);
    EXPECT_EQ(harness::cell(*run.session, mark_row, text_col).fg, mark_cell.fg);

    const std::string choice_d = choice_line(1, 'D');
    EXPECT_FALSE(row_has(*run.session, box_row, text_col, choice_d));
    harness::send_key(*run.session, Key::f6);
    ASSERT_TRUE(run.wait([&] { return row_has(*run.session, box_row, text_col, choice_d); }, "box not hidden"));
    EXPECT_TRUE(row_has(*run.session, mark_row, text_col, choice_line(1, 'C')));
    harness::send_key(*run.session, Key::f6);
    ASSERT_TRUE(run.wait([&] { return harness::screen_text(*run.session) == before; }, "box not given back"));
    EXPECT_TRUE(row_has(*run.session, box_row, mine_col, " B "));
    EXPECT_TRUE(row_has(*run.session, box_row, best_col, " C "));
    EXPECT_EQ(harness::cell(*run.session, box_row, best_col + 1).fg, light_red);

    harness::send_key(*run.session, Key::home);
    ASSERT_TRUE(run.wait([&] { return row_has(*run.session, help_row, help_col, " 20  Passage 1"); }, "no full view"));
    harness::send_key(*run.session, Key::end);
    EXPECT_TRUE(run.wait([&] { return harness::screen_text(*run.session) == before; }, "full view changed the screen"));
}

// An explanation taller than eight rows reaches into the passage window: Up or
// Down closes it before the passage moves, and F5 opens it again.
TEST(ExplainModeQuestion, TallExplanationClosedByThePassageKeys) {
    Course course;
    course.questions[0].why = {8, 8, 1, 1};
    course.questions[0].key = 1;
    ExplainRun run(course, "2");
    ASSERT_TRUE(run.begin(Key::f1, Key::f1));
    ASSERT_TRUE(run.on_question(1));
    for (const Key key : {Key::up, Key::down}) {
        harness::send_key(*run.session, Key::f5);
        ASSERT_TRUE(run.wait([&] { return explanation_height(*run.session) == 18; }, "no explanation of 18 rows"));
        EXPECT_EQ(harness::cell(*run.session, 0, 3).glyph, "╔");
        harness::send_key(*run.session, key);
        const int first_line = key == Key::up ? 3 : 2;
        ASSERT_TRUE(run.wait(
            [&] {
                return explanation_height(*run.session) == 0 &&
                       row_has(*run.session, passage_row, passage_col, passage_line(1, first_line));
            },
            "the explanation is not closed, or the passage did not move"));
        EXPECT_TRUE(row_has(*run.session, 0, 22, " VEL READING - [Explanation Mode] "));
    }
    // A short explanation stays open while the passage moves.
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.on_question(2));
    harness::send_key(*run.session, Key::f5);
    ASSERT_TRUE(run.wait([&] { return explanation_height(*run.session) == 4; }, "no explanation"));
    harness::send_key(*run.session, Key::up);
    ASSERT_TRUE(run.wait([&] { return row_has(*run.session, passage_row, passage_col, passage_line(1, 3)); },
                         "no scroll"));
    EXPECT_EQ(explanation_height(*run.session), 4);
    // Leaving the question closes the explanation and the box.
    harness::send_key(*run.session, Key::escape);
    ASSERT_TRUE(run.examine_step());
    EXPECT_EQ(explanation_height(*run.session), 0);
}

// Item files with fewer than ten questions: the walk goes from the second
// file's last question to the third file's first and back, and ends at the
// fourth file's last with "-LAST QUESTION-".
TEST(ExplainModeWalk, ShortItemFiles) {
    Course course;
    course.per_file = {10, 8, 10, 7};
    ExplainRun run(course, "");
    ASSERT_TRUE(run.begin(Key::f1, Key::f3));
    ASSERT_TRUE(run.walk(11, 18));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.on_question(21));
    EXPECT_TRUE(row_has(*run.session, passage_row, passage_col, passage_line(3, 2)));
    harness::send_key(*run.session, Key::f3);
    ASSERT_TRUE(run.on_question(18));
    EXPECT_TRUE(row_has(*run.session, text_row, text_col, "Q18 stem 1"));
    harness::send_key(*run.session, Key::escape);
    ASSERT_TRUE(run.choose(Key::f1, Key::f7));
    ASSERT_TRUE(run.walk(31, 37));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.notice(last_notice));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.on_question(37));
}

// From the menu: a student answers the last question of the test, chooses B,
// sees the answer just given beside the best one, and ESC twice brings the
// menu back.
TEST(ExplainModeHandover, FromTheTestThroughTheMenuAndBack) {
    harness::TempDir dir;
    harness::copy_files(VEL_COURSE_DIR, dir.path);
    // Question 1 is answered wrong: its key is the first digit of the key line.
    const std::string key_line =
        harness::read_file(dir.file("ar_vel.dat")).value_or("").substr(std::string("VEL answer key\n").size());
    const char best = key_line.at(0);
    const char mine = best == '3' ? '2' : '3';
    harness::write_file(dir.file("sr_vel.dat"), harness::record_text(student, "1", std::string(1, mine) + std::string(38, '1')));
    harness::Options options;
    options.cwd = dir.path;
    auto session = harness::start(VEL_BIN_DIR "/rmenu", options);
    const auto shows = [&](std::string_view text) {
        return harness::screen_text(*session).find(text) != std::string::npos;
    };
    ASSERT_TRUE(harness::wait_until(*session, [&] { return shows("Test Mode in progress"); }))
        << harness::screen_text(*session);
    harness::send(*session, "a");
    ASSERT_TRUE(harness::wait_for_text(*session, 0, "[Test Mode]")) << harness::screen_text(*session);
    harness::send_key(*session, Key::space);
    ASSERT_TRUE(harness::wait_until(*session, [&] { return shown_question(*session) == 40; }))
        << harness::screen_text(*session);
    harness::send(*session, "f");  // question 40 is lettered F to J: code 1
    ASSERT_TRUE(harness::wait_until(*session, [&] { return shows("-LAST QUESTION-"); }));
    harness::send_key(*session, Key::escape);
    const auto menu_shown = [&] { return shows("Test Mode completed") && !shows("[Explanation Mode]"); };
    ASSERT_TRUE(harness::wait_until(*session, menu_shown)) << harness::screen_text(*session);
    harness::send(*session, "b");
    ASSERT_TRUE(harness::wait_for_text(*session, 0, "[Explanation Mode]")) << harness::screen_text(*session);
    harness::send_key(*session, Key::space);
    ASSERT_TRUE(harness::wait_until(*session, [&] { return row_has(*session, 12, option_col, examine_all); }));
    harness::send_key(*session, Key::f1);
    ASSERT_TRUE(harness::wait_until(*session, [&] { return row_has(*session, 12, option_col, start_first); }));
    harness::send_key(*session, Key::f1);
    ASSERT_TRUE(harness::wait_until(*session, [&] { return shown_question(*session) == 1; }))
        << harness::screen_text(*session);
    // Question 1 is lettered A to D.
    const auto letter = [](char code) { return std::string(" ") + static_cast<char>('A' + (code - '1')) + " "; };
    EXPECT_TRUE(row_has(*session, box_row, mine_col, letter(mine))) << harness::row_text(*session, box_row);
    EXPECT_TRUE(row_has(*session, box_row, best_col, letter(best))) << harness::row_text(*session, box_row);
    EXPECT_EQ(harness::cell(*session, box_row, mine_col + 1).fg, light_red);
    harness::send_key(*session, Key::escape);
    ASSERT_TRUE(harness::wait_until(*session, [&] { return row_has(*session, 12, option_col, examine_all); }));
    harness::send_key(*session, Key::escape);
    EXPECT_TRUE(harness::wait_until(*session, menu_shown)) << harness::screen_text(*session);
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), exit_status);
}

}  // namespace
