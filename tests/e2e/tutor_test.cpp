// The tutorial end to end: the real rtutor in a pseudo-terminal, on a small
// fixture course written for each case, with a student record made for it.
// Every fixture line names its question, choice and line ("Q7 why C 2"), so the
// screen alone tells what is shown.
//
// The screen tells where a question stands: its number on row 10, the four
// answer boxes on row 23 while a choice is taken, the continue row there while
// an explanation is up, and the explanation window's title in its top frame.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <array>
#include <csignal>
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
#include "tests/harness/tutor_screen.hpp"

namespace {

using harness::cells;
using harness::Key;
using harness::row_has;
using harness::Session;
using tutor_screen::box_cols;
using tutor_screen::box_row;
using tutor_screen::explanation_bottom;
using tutor_screen::explanation_left;
using tutor_screen::explanation_right;
using tutor_screen::explanation_title;
using tutor_screen::explanation_top;
using tutor_screen::help_col;
using tutor_screen::help_row;
using tutor_screen::number_col;
using tutor_screen::question_row;
using tutor_screen::shown_question;
using tutor_screen::status_left;
using tutor_screen::status_top;
using tutor_screen::x_box;
using item_fixture::choice_line;
using item_fixture::passage_line;
using item_fixture::why_line;

const std::string rtutor_program = VEL_BIN_DIR "/rtutor";
constexpr int exit_status = 157;  // exit(-99) as the system reports it
constexpr std::string_view student = "Ann Lee";
constexpr std::string_view title = " VEL READING - [Tutorial Mode] ";

// Screen places (absolute rows and columns).
constexpr int name_row = 1, name_col = 12, topic_label_col = 52, topic_col = 58;
constexpr int passage_row = 3, passage_col = 4, passage_frame_bottom = 9;
constexpr int text_row = 11, text_col = 3;
constexpr int letter_row = 22, legend_row = 24;
constexpr int explanation_col = 4;
// The status window: frame rows 13..24 from column 10, interior from column 11.
constexpr int status_col = 11, first_topic_row = 17;
constexpr int message_row = 22, message_col = 28, key_row = 23, space_key_col = 26, escape_key_col = 31;

const harness::Color light_green = harness::palette(10), light_red = harness::palette(9),
                     light_magenta = harness::palette(13), yellow = harness::palette(11),
                     cyan = harness::palette(6);

constexpr std::string_view letters_ad = "  A      B      C      D", letters_fj = "  F      G      H      J";
constexpr std::string_view continue_row = " <SPACE BAR> CONTINUE :  <F5> EXPLANATION";
constexpr std::string_view key_legend =
    "  <ESC> EXIT :  <F1> HELP :  <F8> STATUS :  PASSAGE| Line <↑> <↓>, Full <Home>";
constexpr std::string_view space_key = "<SPACE BAR> CONTINUE", escape_key = "<ESC> EXIT";
constexpr std::string_view topic_names[] = {" ", " PROSE FICTION    ", " HUMANITIES       ", " SOCIAL STUDIES   ",
                                            " NATURAL SCIENCES "};

// The tutorial's course: the practice test's files and the tutorial's help file.
struct Course : item_fixture::TestCourse {
    void write(const harness::TempDir& dir) const {
        TestCourse::write(dir);
        harness::write_file(dir.file("vel_rt.hlp"),
                            item_fixture::help_file({{"Tutorial introduction", "Space to begin"},
                                                     {"Tutorial keys", "Space to go back"}}));
    }
};

// Forty answer codes: the given ones first, the rest 0.
std::string codes(std::string_view given) { return std::string(given) + std::string(40 - given.size(), '0'); }

// The record file as the tutorial writes it for this fixture's student.
std::string record(std::string_view status, std::string_view given) {
    return harness::record_text(student, status, codes(given));
}

// A topic's row of the status window.
std::string status_row(int topic, int questions, int try_1, int try_2) {
    char text[80];
    std::snprintf(text, sizeof text, " %s   %2d        %2d      %2d", topic_names[topic].data(), questions, try_1,
                  try_2);
    return text;
}



// The explanation window's interior rows, blanks at the end dropped.
std::vector<std::string> explanation_rows(const Session& session) {
    std::vector<std::string> rows;
    for (int row = explanation_top(session) + 1; row > 0 && row < explanation_bottom; ++row)
        rows.push_back(harness::shown_text(cells(session, row, explanation_col, 73)));
    return rows;
}

std::vector<std::string> why_lines(int number, char choice, int count) {
    std::vector<std::string> lines;
    for (int line = 1; line <= count; ++line) lines.push_back(why_line(number, choice, line));
    return lines;
}

// One run of rtutor on a fixture course with the given record file.
struct TutorRun {
    harness::TempDir dir;
    std::unique_ptr<Session> session;

    TutorRun(const Course& course, const std::string& record_file) {
        course.write(dir);
        harness::write_file(record_path(), record_file);
    }
    std::string record_path() const { return dir.file("sr_vel.dat"); }
    std::optional<std::string> record_file() const { return harness::read_file(record_path()); }

    bool fail(std::string_view what) const {
        ADD_FAILURE() << what << "\n" << harness::screen_text(*session);
        return false;
    }
    bool wait(const std::function<bool()>& done, std::string_view what) {
        return harness::wait_until(*session, done) || fail(what);
    }
    void start() {
        harness::Options options;
        options.cwd = dir.path;
        session = harness::start(rtutor_program, options);
    }
    bool introduction() {
        return wait([&] { return row_has(*session, help_row, help_col, "Tutorial introduction"); },
                    "no introduction");
    }
    // Started, past the introduction.
    bool begin() {
        start();
        if (!introduction()) return false;
        harness::send_key(*session, Key::space);
        return true;
    }
    // Question `number` waits for a choice, the X in `box`.
    bool choosing(int number, int box = 0) {
        return wait(
            [&] {
                return shown_question(*session) == number && row_has(*session, box_row, 2, "[") &&
                       x_box(*session) == box;
            },
            "expected question " + std::to_string(number) + " with the X in box " + std::to_string(box));
    }
    // The explanation window with this title is up, the continue row below it.
    bool explanation(std::string_view expected) {
        return wait(
            [&] {
                return explanation_title(*session) == expected && row_has(*session, box_row, 1, continue_row);
            },
            "expected the explanation" + std::string(expected) + "with the continue row");
    }
    bool status_message(std::string_view message) {
        return wait([&] { return row_has(*session, message_row, message_col, message); },
                    "expected the status message " + std::string(message));
    }
    // Nothing more comes from what was sent, and the program still runs.
    bool settled_and_running() {
        harness::quiet(*session, harness::milliseconds(300));
        return harness::wait_exit(*session, harness::milliseconds(100)) == harness::timed_out;
    }
};

// The question text's row where choice `position` of question `number` begins.
int choice_screen_row(const Course& course, int number, int position) {
    return text_row + item_fixture::choice_row(course.questions[static_cast<std::size_t>(number - 1)], position);
}

// The choice's first two cells hold its label in inverse video.
bool marked_best(const Session& session, int row, char label) {
    const harness::Cell letter = harness::cell(session, row, text_col);
    const harness::Cell blank = harness::cell(session, row, text_col + 1);
    return letter.glyph == std::string(1, label) && blank.glyph == " " && letter.bg == harness::palette(7) &&
           letter.fg == harness::palette(0) && blank.bg == harness::palette(7);
}

// The choice's first cell holds a light red "*", and no inverse label stands there.
bool marked_wrong(const Session& session, int row) {
    return harness::cell(session, row, text_col).glyph == "*" &&
           harness::cell(session, row, text_col).fg == light_red &&
           harness::cell(session, row, text_col + 1).bg != harness::palette(7);
}

// A fresh record starts at question 1 once the introduction (help page 0) is
// closed; the screen has its fixed parts in place, and F1 shows help page 1.
TEST(TutorStart, FreshRecordBeginsWithQuestionOneAfterTheIntroduction) {
    TutorRun run(Course{}, record("0", ""));
    run.start();
    ASSERT_TRUE(run.introduction());
    const Session& s = *run.session;
    EXPECT_TRUE(row_has(s, 0, 23, title)) << harness::row_text(s, 0);
    EXPECT_FALSE(row_has(s, question_row, 3, "QUESTION"));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(1));
    EXPECT_TRUE(row_has(s, name_row, 3, "STUDENT: " + std::string(student)));
    EXPECT_EQ(harness::cell(s, name_row, name_col).fg, cyan);
    EXPECT_TRUE(row_has(s, name_row, topic_label_col, "TOPIC:"));
    EXPECT_TRUE(row_has(s, name_row, topic_col, topic_names[1]));
    EXPECT_EQ(harness::cell(s, name_row, topic_col + 1).fg, cyan);
    for (int line = 0; line < 6; ++line)
        EXPECT_TRUE(row_has(s, passage_row + line, passage_col, passage_line(1, line + 2))) << line;
    EXPECT_TRUE(row_has(s, question_row, 3, "QUESTION:   1 "));
    EXPECT_EQ(harness::cell(s, question_row, number_col + 2).fg, yellow);
    EXPECT_TRUE(row_has(s, text_row, text_col, "Q1 stem 1"));
    EXPECT_EQ(harness::cell(s, text_row, text_col).fg, cyan);
    for (int position = 1; position <= 4; ++position)
        EXPECT_TRUE(row_has(s, text_row + 1 + position, text_col, choice_line(1, "ABCD"[position - 1])));
    EXPECT_TRUE(row_has(s, letter_row, 1, letters_ad));
    EXPECT_TRUE(row_has(s, box_row, 1, " [X]    [ ]    [ ]    [ ] :"));
    EXPECT_EQ(harness::cell(s, box_row, box_cols[0]).fg, cyan);
    EXPECT_TRUE(row_has(s, legend_row, 0, key_legend)) << harness::row_text(s, legend_row);

    const std::string before = harness::screen_text(s);
    harness::send_key(*run.session, Key::f1);
    ASSERT_TRUE(run.wait([&] { return row_has(s, help_row, help_col, "Tutorial keys"); }, "no help page 1"));
    harness::send_key(*run.session, Key::space);
    EXPECT_TRUE(run.wait([&] { return harness::screen_text(s) == before; }, "screen not given back"));
}

// Codes for questions 1 to 12: the run starts at 13, the third question of
// velr06.dat, and the status window counts this run's questions only. ESC
// does not close it; Space does, and gives the screen back.
TEST(TutorStart, ResumesAtTheFirstQuestionWithoutACode) {
    TutorRun run(Course{}, record("5", "123412341234"));
    ASSERT_TRUE(run.begin());
    ASSERT_TRUE(run.choosing(13));
    const Session& s = *run.session;
    EXPECT_TRUE(row_has(s, text_row, text_col, "Q13 stem 1"));
    EXPECT_TRUE(row_has(s, passage_row, passage_col, passage_line(2, 2)));
    EXPECT_TRUE(row_has(s, name_row, topic_col, topic_names[2]));
    const std::string before = harness::screen_text(s);

    harness::send_key(*run.session, Key::f8);
    ASSERT_TRUE(run.wait([&] { return row_has(s, status_top, 28, " SESSION STATUS "); }, "no status window"));
    EXPECT_TRUE(row_has(s, status_top + 1, status_col, "                                  CORRECT"));
    EXPECT_TRUE(row_has(s, status_top + 2, status_col, "  TOPIC           QUESTIONS    try 1   try 2"));
    for (int topic = 1; topic <= 4; ++topic)
        EXPECT_TRUE(row_has(s, first_topic_row + topic - 1, status_col, status_row(topic, topic == 2 ? 1 : 0, 0, 0)))
            << harness::row_text(s, first_topic_row + topic - 1);
    EXPECT_EQ(harness::cell(s, first_topic_row, status_col + 2).fg, light_magenta);
    EXPECT_EQ(cells(s, message_row, status_col, 51), std::string(51, ' '));
    EXPECT_TRUE(row_has(s, key_row, space_key_col, space_key)) << harness::row_text(s, key_row);
    harness::send_key(*run.session, Key::escape);
    ASSERT_TRUE(run.settled_and_running());
    EXPECT_TRUE(row_has(s, key_row, space_key_col, space_key));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.wait([&] { return harness::screen_text(s) == before; }, "screen not given back"));

    harness::send(*run.session, "a");
    ASSERT_TRUE(run.explanation(" BEST ANSWER A "));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(14));
    harness::send_key(*run.session, Key::f8);
    ASSERT_TRUE(run.wait([&] { return row_has(s, first_topic_row + 1, status_col, status_row(2, 2, 1, 0)); },
                         "topic 2 does not count two shown, one right"));
    EXPECT_TRUE(row_has(s, first_topic_row, status_col, status_row(1, 0, 0, 0)));
}

// Every question has a code: only the status window with "-TEST COMPLETED-"
// and zeros, no introduction; Space ends the program and the record stays as
// it was, to the byte and the modification time.
TEST(TutorStart, NothingLeftShowsTestCompletedAndWritesNothing) {
    TutorRun run(Course{}, record("5", std::string(40, '2')));
    const std::string before = *run.record_file();
    const utimbuf old_times{1000000000, 1000000000};
    ASSERT_EQ(utime(run.record_path().c_str(), &old_times), 0);
    run.start();
    ASSERT_TRUE(run.status_message("-TEST COMPLETED-"));
    const Session& s = *run.session;
    EXPECT_EQ(harness::cell(s, message_row, message_col).fg, light_red);
    EXPECT_TRUE(row_has(s, key_row, space_key_col, space_key));
    for (int topic = 1; topic <= 4; ++topic)
        EXPECT_TRUE(row_has(s, first_topic_row + topic - 1, status_col, status_row(topic, 0, 0, 0)));
    EXPECT_EQ(harness::screen_text(s).find("Tutorial introduction"), std::string::npos);
    harness::send(*run.session, "x\r");
    harness::send_key(*run.session, Key::escape);
    ASSERT_TRUE(run.settled_and_running());
    harness::send_key(*run.session, Key::space);
    EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
    EXPECT_EQ(run.record_file(), before);
    struct stat status {};
    ASSERT_EQ(stat(run.record_path().c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, old_times.modtime);
}

// ESC on the first question before any choice: status 5, all codes 0, the
// name and the spare number as read, both time lines from the second one.
TEST(TutorRecord, EscBeforeAnyChoiceWritesStatusFive) {
    TutorRun run(Course{}, std::string(student) + "\n1500\n1234\n0\n7\n" + codes(""));
    ASSERT_TRUE(run.begin());
    ASSERT_TRUE(run.choosing(1));
    harness::send_key(*run.session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
    EXPECT_EQ(run.record_file(), std::string(student) + "\n1234\n1234\n5\n07\n" + codes(""));
}

// The first try on question 40 is made, then ESC: status 8.
TEST(TutorRecord, FirstTryOnTheLastQuestionThenEscWritesStatusEight) {
    const std::string done(39, '1');
    TutorRun run(Course{}, record("5", done));
    ASSERT_TRUE(run.begin());
    ASSERT_TRUE(run.choosing(40));
    harness::send(*run.session, "c");
    ASSERT_TRUE(run.explanation(" INCORRECT CHOICE C "));
    harness::send_key(*run.session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
    EXPECT_EQ(run.record_file(), record("8", done + "3"));
}

// After question 40: "-LAST QUESTION- " with "<ESC> EXIT" and this run's
// counts; Space and other keys do nothing; ESC writes the record and ends.
TEST(TutorEnd, LastQuestionWaitsForEscThenWrites) {
    const std::string done(39, '1');
    TutorRun run(Course{}, record("5", done));
    ASSERT_TRUE(run.begin());
    ASSERT_TRUE(run.choosing(40));
    harness::send(*run.session, "a");
    ASSERT_TRUE(run.explanation(" BEST ANSWER A "));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.status_message("-LAST QUESTION- "));
    const Session& s = *run.session;
    EXPECT_TRUE(row_has(s, key_row, escape_key_col, escape_key)) << harness::row_text(s, key_row);
    EXPECT_EQ(cells(s, key_row, status_col, 51).find(space_key), std::string::npos);
    for (int topic = 1; topic <= 4; ++topic)
        EXPECT_TRUE(row_has(s, first_topic_row + topic - 1, status_col,
                            topic == 4 ? status_row(4, 1, 1, 0) : status_row(topic, 0, 0, 0)));
    harness::send(*run.session, " x\ra");
    harness::send_key(*run.session, Key::f8);
    harness::send_key(*run.session, Key::f1);
    ASSERT_TRUE(run.settled_and_running());
    EXPECT_TRUE(row_has(s, message_row, message_col, "-LAST QUESTION- "));
    EXPECT_TRUE(row_has(s, key_row, escape_key_col, escape_key));
    harness::send_key(*run.session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
    EXPECT_EQ(run.record_file(), record("8", done + "1"));
}

// The three ways through a question's two tries, on question 1 (key B, topic
// 3): the marks in the question text, each explanation window's title, lines
// and colour in turn, what the status window counts and the code recorded.
TEST(TutorQuestion, OutcomesOfTheTwoTries) {
    struct Step {
        std::string_view keys;  // what leads to this explanation
        char choice;
        bool best;
    };
    struct Outcome {
        std::string_view name;
        std::vector<Step> steps;
        std::array<int, 3> counts;  // questions, try 1, try 2 of topic 3
        std::string_view code;
    };
    const Outcome outcomes[] = {
        {"first try right", {{"b", 'B', true}}, {1, 1, 0}, "2"},
        {"first wrong, then right", {{"c", 'C', false}, {"b", 'B', true}}, {1, 0, 1}, "3"},
        {"both wrong", {{"c", 'C', false}, {"d", 'D', false}, {" ", 'B', true}}, {1, 0, 0}, "3"},
    };
    Course course;
    course.question(1).key = 2;
    course.question(1).topic = 3;
    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE(outcome.name);
        TutorRun run(course, record("0", ""));
        ASSERT_TRUE(run.begin());
        ASSERT_TRUE(run.choosing(1));
        const Session& s = *run.session;
        EXPECT_TRUE(row_has(s, name_row, topic_col, topic_names[3]));
        for (std::size_t step = 0; step < outcome.steps.size(); ++step) {
            const Step& now = outcome.steps[step];
            SCOPED_TRACE(std::string("choice ") + now.choice);
            // A wrong first try's explanation gives way to the boxes before the second try.
            if (step == 1 && now.keys != " ") {
                harness::send_key(*run.session, Key::space);
                ASSERT_TRUE(run.choosing(1));
            }
            harness::send(*run.session, now.keys);
            const std::string expected_title =
                std::string(now.best ? " BEST ANSWER " : " INCORRECT CHOICE ") + now.choice + " ";
            ASSERT_TRUE(run.explanation(expected_title));
            const int position = now.choice - 'A' + 1;
            const int lines = position;  // choice k explains itself in k lines
            EXPECT_EQ(explanation_rows(s), why_lines(1, now.choice, lines));
            EXPECT_EQ(explanation_top(s), explanation_bottom - lines - 1);
            EXPECT_EQ(harness::cell(s, explanation_bottom - lines, explanation_col).fg,
                      now.best ? light_green : light_red);
            EXPECT_EQ(cells(s, letter_row, 1, 30), std::string(30, ' '));
            // The mark, unless the window covers its row (D's four lines cover D).
            const int row = choice_screen_row(course, 1, position);
            if (row < explanation_top(s)) {
                EXPECT_TRUE(now.best ? marked_best(s, row, now.choice) : marked_wrong(s, row));
            }
        }
        // All the marks stand together at the end.
        for (int position = 1; position <= 4; ++position) {
            const char choice = "ABCD"[position - 1];
            bool wrong = false;
            for (const Step& step : outcome.steps) wrong = wrong || (!step.best && step.choice == choice);
            const int row = choice_screen_row(course, 1, position);
            if (position == 2) {
                EXPECT_TRUE(marked_best(s, row, 'B'));
            } else if (wrong) {
                EXPECT_TRUE(marked_wrong(s, row)) << choice;
            } else {
                EXPECT_TRUE(row_has(s, row, text_col, choice_line(1, choice))) << choice;
            }
        }
        harness::send_key(*run.session, Key::f8);
        ASSERT_TRUE(run.wait([&] { return row_has(s, key_row, space_key_col, space_key); }, "no status window"));
        EXPECT_TRUE(row_has(s, first_topic_row + 2, status_col,
                            status_row(3, outcome.counts[0], outcome.counts[1], outcome.counts[2])))
            << harness::row_text(s, first_topic_row + 2);
        EXPECT_TRUE(row_has(s, first_topic_row, status_col, status_row(1, 0, 0, 0)));
        harness::send_key(*run.session, Key::space);
        ASSERT_TRUE(run.explanation(" BEST ANSWER B "));
        harness::send_key(*run.session, Key::space);
        ASSERT_TRUE(run.choosing(2));
        EXPECT_TRUE(row_has(s, letter_row, 1, letters_ad));
        harness::send_key(*run.session, Key::escape);
        EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
        EXPECT_EQ(run.record_file(), record("5", outcome.code));
    }
}

// The X moves with Space, Left and Right and wraps. After a wrong first try
// the first choice's box holds a red "*" and never the X: its letter key, and
// Enter with the X moved onto it, change nothing but put the X back in the
// start box. After a wrong A the X starts in box B.
TEST(TutorQuestion, BlockedBoxOnTheSecondTry) {
    Course course;
    course.question(1).key = 2;
    course.question(2).key = 2;
    TutorRun run(course, record("0", ""));
    ASSERT_TRUE(run.begin());
    ASSERT_TRUE(run.choosing(1));
    harness::send_key(*run.session, Key::left);
    ASSERT_TRUE(run.choosing(1, 3));
    harness::send_key(*run.session, Key::right);
    ASSERT_TRUE(run.choosing(1, 0));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(1, 1));

    harness::send(*run.session, "c");
    ASSERT_TRUE(run.explanation(" INCORRECT CHOICE C "));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(1, 0));
    const Session& s = *run.session;
    EXPECT_EQ(harness::cell(s, box_row, box_cols[2]).glyph, "*");
    EXPECT_EQ(harness::cell(s, box_row, box_cols[2]).fg, light_red);
    harness::quiet(*run.session, harness::milliseconds(100));
    const std::string at_start = harness::screen_text(s);

    harness::send_key(*run.session, Key::right);
    ASSERT_TRUE(run.choosing(1, 1));
    harness::send(*run.session, "c");
    ASSERT_TRUE(run.choosing(1, 0));
    ASSERT_TRUE(run.settled_and_running());
    EXPECT_EQ(harness::screen_text(s), at_start);

    harness::send_key(*run.session, Key::right);
    ASSERT_TRUE(run.choosing(1, 1));
    harness::send_key(*run.session, Key::right);
    ASSERT_TRUE(run.choosing(1, -1));  // on the blocked box: no X
    EXPECT_EQ(harness::cell(s, box_row, box_cols[2]).glyph, "*");
    harness::send_key(*run.session, Key::enter);
    ASSERT_TRUE(run.choosing(1, 0));
    ASSERT_TRUE(run.settled_and_running());
    EXPECT_EQ(harness::screen_text(s), at_start);

    harness::send(*run.session, "b");
    ASSERT_TRUE(run.explanation(" BEST ANSWER B "));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(2, 0));
    harness::send(*run.session, "a");
    ASSERT_TRUE(run.explanation(" INCORRECT CHOICE A "));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(2, 1));
    EXPECT_EQ(harness::cell(s, box_row, box_cols[0]).glyph, "*");
}

// A question lettered F to J: its letter row, its labels and titles, and its
// keys in either case; the A-D keys choose nothing. The next question, lettered
// A to D, gets its own letter row back.
TEST(TutorQuestion, LettersFToJ) {
    Course course;
    course.question(1).letter_set = 1;
    course.question(1).key = 3;
    TutorRun run(course, record("0", ""));
    ASSERT_TRUE(run.begin());
    ASSERT_TRUE(run.choosing(1));
    const Session& s = *run.session;
    EXPECT_TRUE(row_has(s, letter_row, 1, letters_fj)) << harness::row_text(s, letter_row);
    for (int position = 1; position <= 4; ++position)
        EXPECT_TRUE(row_has(s, choice_screen_row(course, 1, position), text_col, choice_line(1, "FGHJ"[position - 1])));
    harness::send(*run.session, "abcd");
    harness::send_key(*run.session, Key::right);
    ASSERT_TRUE(run.choosing(1, 1));
    EXPECT_EQ(explanation_top(s), -1);
    harness::send(*run.session, "G");
    ASSERT_TRUE(run.explanation(" INCORRECT CHOICE G "));
    EXPECT_EQ(explanation_rows(s), why_lines(1, 'G', 2));
    EXPECT_TRUE(marked_wrong(s, choice_screen_row(course, 1, 2)));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(1, 0));
    EXPECT_TRUE(row_has(s, letter_row, 1, letters_fj));
    EXPECT_EQ(harness::cell(s, box_row, box_cols[1]).glyph, "*");
    harness::send(*run.session, "h");
    ASSERT_TRUE(run.explanation(" BEST ANSWER H "));
    EXPECT_TRUE(marked_best(s, choice_screen_row(course, 1, 3), 'H'));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(2));
    EXPECT_TRUE(row_has(s, letter_row, 1, letters_ad));
}

// F5 closes and reopens the explanation, both after a wrong first try and
// after the best answer; with the first try's explanation closed, Space still
// goes on to the second try.
TEST(TutorQuestion, F5ClosesAndReopensTheExplanation) {
    Course course;
    course.question(1).key = 2;
    TutorRun run(course, record("0", ""));
    ASSERT_TRUE(run.begin());
    ASSERT_TRUE(run.choosing(1));
    const Session& s = *run.session;
    const int row_c = choice_screen_row(course, 1, 3), row_d = choice_screen_row(course, 1, 4);
    harness::send(*run.session, "c");
    ASSERT_TRUE(run.explanation(" INCORRECT CHOICE C "));
    harness::send_key(*run.session, Key::f5);
    ASSERT_TRUE(run.wait([&] { return explanation_top(s) == -1; }, "F5 did not close the explanation"));
    EXPECT_TRUE(marked_wrong(s, row_c));
    EXPECT_TRUE(row_has(s, row_d, text_col, choice_line(1, 'D')));
    EXPECT_TRUE(row_has(s, box_row, 1, continue_row));
    harness::send_key(*run.session, Key::f5);
    ASSERT_TRUE(run.explanation(" INCORRECT CHOICE C "));
    EXPECT_EQ(explanation_rows(s), why_lines(1, 'C', 3));
    EXPECT_EQ(harness::cell(s, explanation_bottom - 3, explanation_col).fg, light_red);
    harness::send_key(*run.session, Key::f5);
    ASSERT_TRUE(run.wait([&] { return explanation_top(s) == -1; }, "F5 did not close the explanation"));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(1));
    EXPECT_TRUE(marked_wrong(s, row_c));
    EXPECT_TRUE(row_has(s, row_d, text_col, choice_line(1, 'D')));

    harness::send(*run.session, "b");
    ASSERT_TRUE(run.explanation(" BEST ANSWER B "));
    harness::send_key(*run.session, Key::f5);
    ASSERT_TRUE(run.wait([&] { return explanation_top(s) == -1; }, "F5 did not close the explanation"));
    EXPECT_TRUE(marked_best(s, choice_screen_row(course, 1, 2), 'B'));
    EXPECT_TRUE(row_has(s, box_row, 1, continue_row));
    harness::send_key(*run.session, Key::f5);
    ASSERT_TRUE(run.explanation(" BEST ANSWER B "));
    EXPECT_EQ(explanation_rows(s), why_lines(1, 'B', 2));
    EXPECT_EQ(harness::cell(s, explanation_bottom - 2, explanation_col).fg, light_green);
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(2));
}

// Explanations of 12 and 20 lines grow up over the passage window, and the
// longest over the title; when they close, all they covered comes back.
TEST(TutorQuestion, LongExplanationsCoverThePassageAndComeOff) {
    for (const int lines : {12, 20}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        Course course;
        course.question(1).why = {1, 2, lines, 4};
        TutorRun run(course, record("0", ""));
        ASSERT_TRUE(run.begin());
        ASSERT_TRUE(run.choosing(1));
        const Session& s = *run.session;
        std::vector<std::string> before;
        for (int row = 0; row < explanation_bottom; ++row) before.push_back(harness::row_text(s, row));
        harness::send(*run.session, "c");
        ASSERT_TRUE(run.explanation(" INCORRECT CHOICE C "));
        EXPECT_EQ(explanation_top(s), 20 - lines);
        EXPECT_EQ(explanation_rows(s), why_lines(1, 'C', lines));
        EXPECT_TRUE(row_has(s, explanation_bottom - lines, explanation_col, why_line(1, 'C', 1)));
        if (lines == 12) {
            EXPECT_TRUE(row_has(s, passage_row + 4, passage_col, passage_line(1, 6)));
        }
        harness::send_key(*run.session, Key::space);
        ASSERT_TRUE(run.choosing(1));
        for (int row = 0; row < explanation_bottom; ++row) {
            if (row == choice_screen_row(course, 1, 3)) {
                EXPECT_TRUE(marked_wrong(s, row));
            } else {
                EXPECT_EQ(harness::row_text(s, row), before[static_cast<std::size_t>(row)]) << "row " << row;
            }
        }
    }
}

// The passage keys while an explanation reaches over the passage window: the
// passage moves and the explanation stays whole, or the explanation goes
// first; either way, once it is closed the passage window shows six lines in
// order from where the passage stands, in its own frame.
TEST(TutorQuestion, PassageKeysUnderALongExplanation) {
    for (const int lines : {12, 18}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        Course course;
        course.question(1).why = {1, 2, lines, 4};
        TutorRun run(course, record("0", ""));
        ASSERT_TRUE(run.begin());
        ASSERT_TRUE(run.choosing(1));
        const Session& s = *run.session;
        const std::string passage_frame = harness::row_text(s, passage_frame_bottom);
        harness::send(*run.session, "c");
        ASSERT_TRUE(run.explanation(" INCORRECT CHOICE C "));
        harness::send_key(*run.session, Key::up);
        ASSERT_TRUE(run.settled_and_running());
        if (explanation_top(s) >= 0) {
            EXPECT_EQ(explanation_title(s), " INCORRECT CHOICE C ");
            EXPECT_EQ(explanation_rows(s), why_lines(1, 'C', lines));
        }
        harness::send_key(*run.session, Key::space);
        ASSERT_TRUE(run.choosing(1));
        for (int line = 0; line < 6; ++line)
            EXPECT_EQ(harness::row_text(s, passage_row + line),
                      "   │" + passage_line(1, line + 3) + std::string(71 - passage_line(1, line + 3).size(), ' ') +
                          "│    ")
                << "passage row " << line;
        EXPECT_EQ(harness::row_text(s, passage_frame_bottom), passage_frame);
    }
}

// The passage is loaded only when a question names another one: questions on
// the same passage, or on passage 0, keep it as the student left it (here
// scrolled, and its file gone); a question on another passage loads that one.
TEST(TutorQuestion, SamePassageIsNotLoadedAgain) {
    Course course;
    course.question(2).passage = 0;
    course.question(4).passage = 2;
    TutorRun run(course, record("0", ""));
    ASSERT_TRUE(run.begin());
    ASSERT_TRUE(run.choosing(1));
    const Session& s = *run.session;
    harness::send_key(*run.session, Key::up);
    ASSERT_TRUE(run.wait([&] { return row_has(s, passage_row, passage_col, passage_line(1, 3)); }, "no scroll"));
    ASSERT_EQ(std::remove(run.dir.file("velr05.p1").c_str()), 0);
    for (const int number : {1, 2, 3}) {
        SCOPED_TRACE("question " + std::to_string(number));
        harness::send(*run.session, "a");
        ASSERT_TRUE(run.explanation(" BEST ANSWER A "));
        harness::send_key(*run.session, Key::space);
        ASSERT_TRUE(run.choosing(number + 1));
        if (number < 3) {
            EXPECT_TRUE(row_has(s, passage_row, passage_col, passage_line(1, 3)));
        }
    }
    EXPECT_TRUE(row_has(s, passage_row, passage_col, passage_line(2, 2)));
    EXPECT_TRUE(row_has(s, text_row, text_col, "Q4 stem 1"));
}

// Killed right after a first try: the record already holds it.
TEST(TutorRecord, KillRightAfterAFirstTryKeepsIt) {
    TutorRun run(Course{}, record("0", ""));
    ASSERT_TRUE(run.begin());
    ASSERT_TRUE(run.choosing(1));
    harness::send(*run.session, "c");
    ASSERT_TRUE(run.explanation(" INCORRECT CHOICE C "));
    harness::send_signal(*run.session, SIGKILL);
    EXPECT_EQ(harness::wait_exit(*run.session), harness::signalled(SIGKILL));
    EXPECT_EQ(run.record_file(), record("5", "3"));
}

// A hangup or a terminate signal on a question writes the record as ESC would
// (here over a file spoilt since the last write) and ends the program.
TEST(TutorRecord, HangupAndTerminateSaveTheRecordAsEscWould) {
    for (const int signal_number : {SIGHUP, SIGTERM}) {
        SCOPED_TRACE(signal_number == SIGHUP ? "SIGHUP" : "SIGTERM");
        TutorRun run(Course{}, record("0", ""));
        ASSERT_TRUE(run.begin());
        ASSERT_TRUE(run.choosing(1));
        harness::send(*run.session, "a");
        ASSERT_TRUE(run.explanation(" BEST ANSWER A "));
        harness::send_key(*run.session, Key::space);
        ASSERT_TRUE(run.choosing(2));
        harness::write_file(run.record_path(), "spoilt\n");
        harness::send_signal(*run.session, signal_number);
        EXPECT_NE(harness::wait_exit(*run.session), harness::timed_out);
        EXPECT_EQ(run.record_file(), record("5", "1"));
    }
}

// The tutorial's text has no escapes: "~1" shows as it is written.
TEST(TutorText, TildeOneShowsAsWritten) {
    Course course;
    course.question(1).stem_tail = " at 20~1 C";
    TutorRun run(course, record("0", ""));
    ASSERT_TRUE(run.begin());
    ASSERT_TRUE(run.choosing(1));
    EXPECT_TRUE(row_has(*run.session, text_row, text_col, "Q1 stem 1 at 20~1 C  "))
        << harness::row_text(*run.session, text_row);
}

}  // namespace
