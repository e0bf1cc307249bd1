// The skill builders end to end: the real rskill in a pseudo-terminal, on
// exercise sets written for each case. rskill is started as the skill-builder
// menu starts it, with "exec" as its program name and the area, the first and
// the last set after it. It shares the tutorial's question screen; what is
// tested here is what rskill does its own way: its sets, passages, help file,
// status window, ending, text escape and command line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"
#include "tests/harness/item_fixture.hpp"

namespace {

using harness::cells;
using harness::Key;
using harness::row_has;
using harness::Session;
using item_fixture::passage_line;
using item_fixture::Question;
namespace fs = std::filesystem;

const std::string rskill_program = VEL_BIN_DIR "/rskill";
constexpr int exit_status = 157;  // exit(-99) as the system reports it
constexpr int refused_status = 99;

// Screen places (absolute rows and columns).
constexpr int passage_row = 3, passage_col = 4;
constexpr int question_row = 10, number_col = 13;
constexpr int text_row = 11, text_col = 3;
constexpr int box_row = 23;
constexpr int help_row = 4, help_col = 5;
// The status window: frame rows 16..24 from column 10, interior from column 11.
constexpr int status_top = 16, status_left = 10, status_col = 11, area_row = 20;
constexpr int message_row = 22, message_col = 28, key_row = 23, key_col = 25;

constexpr std::string_view space_key = "<SPACE BAR> CONTINUE";

// The status window's row for a topic area.
std::string area_row_text(std::string_view name, int questions, int try_1, int try_2) {
    char text[80];
    std::snprintf(text, sizeof text, " %s     %2d        %2d      %2d", std::string(name).c_str(), questions, try_1,
                  try_2);
    return text;
}

// Exercise set s: questions numbered 10 (s - 1) + 1 on, the first five on
// passage 2s - 1 and the rest on 2s, of topic area (s + 1) / 2, key A.
std::vector<Question> exercise_set(int set, int count = 10) {
    std::vector<Question> questions(static_cast<std::size_t>(count));
    for (int index = 0; index < count; ++index) {
        Question& question = questions[static_cast<std::size_t>(index)];
        question.number = 10 * (set - 1) + index + 1;
        question.passage = 2 * set - (index < 5 ? 1 : 0);
        question.topic = (set + 1) / 2;
    }
    return questions;
}

// The files of a run: sets, passages and the help file.
struct SkillRun {
    harness::TempDir dir;
    std::unique_ptr<Session> session;

    explicit SkillRun(std::string_view help_tail = {}) {
        harness::write_file(dir.file("vel_rts.hlp"),
                            item_fixture::help_file({{"Skill introduction" + std::string(help_tail), "Space to begin"},
                                                     {"Skill keys", "Space to go back"}}));
    }
    void write_set(int set, const std::vector<Question>& questions) const {
        harness::write_file(dir.file(item_fixture::numbered("velrs", set, ".dat")), item_fixture::item_file(questions));
    }
    void write_passage(int passage, std::string_view first_tail = {}) const {
        harness::write_file(dir.file(item_fixture::numbered("velrs", passage, ".p1")),
                            item_fixture::passage_file(passage, 20, first_tail));
    }
    // A set with its two passages.
    void write_set_and_passages(int set, int count = 10) const {
        write_set(set, exercise_set(set, count));
        write_passage(2 * set - 1);
        write_passage(2 * set);
    }

    bool fail(std::string_view what) const {
        ADD_FAILURE() << what << "\n" << harness::screen_text(*session);
        return false;
    }
    bool wait(const std::function<bool()>& done, std::string_view what) {
        return harness::wait_until(*session, done) || fail(what);
    }
    // Starts rskill with "exec" as its program name and these arguments.
    void start(const std::vector<std::string>& arguments) {
        harness::Options options;
        options.cwd = dir.path;
        options.args = {"-c", "exec -a exec \"$0\" \"$@\"", rskill_program};
        options.args.insert(options.args.end(), arguments.begin(), arguments.end());
        session = harness::start("/bin/bash", options);
    }
    bool introduction() {
        return wait([&] { return row_has(*session, help_row, help_col, "Skill introduction"); }, "no introduction");
    }
    bool begin(const std::vector<std::string>& arguments) {
        start(arguments);
        if (!introduction()) return false;
        harness::send_key(*session, Key::space);
        return true;
    }
    // Question `number` waits for a choice, nothing over it.
    bool choosing(int number) {
        return wait(
            [&] {
                return row_has(*session, question_row, 3, "QUESTION: ") &&
                       harness::cell(*session, help_row - 1, help_col - 1).glyph != "┌" &&
                       harness::cell(*session, status_top, status_left).glyph != "╔" &&
                       std::atoi(cells(*session, question_row, number_col, 4).c_str()) == number &&
                       harness::cell(*session, box_row, 3).glyph == "X";
            },
            "expected question " + std::to_string(number));
    }
    // The explanation window is up with this title, the continue row below it.
    bool explanation(std::string_view title) {
        return wait(
            [&] {
                return harness::screen_text(*session).find(title) != std::string::npos &&
                       row_has(*session, box_row, 1, " <SPACE BAR> CONTINUE");
            },
            "expected the explanation" + std::string(title));
    }
    // Answers the question on screen right on the first try and goes on.
    bool answer(int number) {
        if (!choosing(number)) return false;
        harness::send(*session, "a");
        if (!explanation(" BEST ANSWER A ")) return false;
        harness::send_key(*session, Key::space);
        return true;
    }
    bool settled_and_running() {
        harness::quiet(*session, harness::milliseconds(300));
        return harness::wait_exit(*session, harness::milliseconds(100)) == harness::timed_out;
    }
    // Every file of the run directory with its size and modification time.
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> listing() const {
        std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
        for (const auto& entry : fs::directory_iterator(dir.path))
            files[entry.path().filename().string()] = {entry.file_size(), entry.last_write_time()};
        return files;
    }
};

// Area 2, sets 3 to 4: the title, help page 0 of vel_rts.hlp, then the first
// question of velrs03.dat with no student name; F1 is help page 1 of the same
// file; after the tenth question velrs04.dat goes on.
TEST(SkillSession, RunsFromTheFirstQuestionOfTheFirstSet) {
    SkillRun run;
    run.write_set_and_passages(3);
    run.write_set_and_passages(4);
    run.start({"2", "3", "4"});
    ASSERT_TRUE(run.introduction());
    const Session& s = *run.session;
    EXPECT_TRUE(row_has(s, 0, 23, " VEL READING - [Skill Builders] ")) << harness::row_text(s, 0);
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(21));
    EXPECT_TRUE(row_has(s, text_row, text_col, "Q21 stem 1"));
    EXPECT_TRUE(row_has(s, passage_row, passage_col, passage_line(5, 2)));
    EXPECT_EQ(cells(s, 1, 0, 52), std::string(52, ' '));
    EXPECT_TRUE(row_has(s, 1, 52, "TOPIC: HUMANITIES       "));
    const std::string before = harness::screen_text(s);
    harness::send_key(*run.session, Key::f1);
    ASSERT_TRUE(run.wait([&] { return row_has(s, help_row, help_col, "Skill keys"); }, "no help page 1"));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.wait([&] { return harness::screen_text(s) == before; }, "screen not given back"));
    for (int number = 21; number <= 30; ++number) ASSERT_TRUE(run.answer(number));
    ASSERT_TRUE(run.choosing(31));
    EXPECT_TRUE(row_has(s, text_row, text_col, "Q31 stem 1"));
    EXPECT_TRUE(row_has(s, passage_row, passage_col, passage_line(7, 2)));
    harness::send_key(*run.session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
}

// Questions name their passages by number, whatever their set: 5 loads
// velrs05.p1, 0 keeps it, 6 loads velrs06.p1 (no other passage file exists).
TEST(SkillSession, PassagesAsTheQuestionsNameThem) {
    SkillRun run;
    std::vector<Question> questions = exercise_set(1, 3);
    questions[0].passage = 5;
    questions[1].passage = 0;
    questions[2].passage = 6;
    run.write_set(1, questions);
    run.write_passage(5);
    run.write_passage(6);
    ASSERT_TRUE(run.begin({"1", "1", "1"}));
    const Session& s = *run.session;
    for (const auto& [number, passage] : {std::pair{1, 5}, {2, 5}, {3, 6}}) {
        ASSERT_TRUE(run.choosing(number));
        EXPECT_TRUE(row_has(s, passage_row, passage_col, passage_line(passage, 2))) << "question " << number;
        if (number < 3) {
            ASSERT_TRUE(run.answer(number));
        }
    }
}

// F8: the status window holds one table row, for the area of the command line,
// counting the questions of that topic only; ESC does not close it, Space does.
TEST(SkillStatus, F8ShowsTheAreaRowOnly) {
    SkillRun run;
    std::vector<Question> questions = exercise_set(3, 3);
    questions[1].topic = 3;
    questions[1].key = 2;
    run.write_set(3, questions);
    run.write_passage(5);
    ASSERT_TRUE(run.begin({"2", "3", "3"}));
    ASSERT_TRUE(run.answer(21));
    ASSERT_TRUE(run.choosing(22));
    harness::send(*run.session, "a");
    ASSERT_TRUE(run.explanation(" INCORRECT CHOICE A "));
    harness::send_key(*run.session, Key::space);
    harness::send(*run.session, "b");
    ASSERT_TRUE(run.explanation(" BEST ANSWER B "));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(23));
    const Session& s = *run.session;
    const std::string before = harness::screen_text(s);
    harness::send_key(*run.session, Key::f8);
    ASSERT_TRUE(run.wait([&] { return row_has(s, key_row, key_col, space_key); }, "no status window"));
    EXPECT_TRUE(row_has(s, status_top, 28, " SESSION STATUS "));
    EXPECT_TRUE(row_has(s, status_top + 1, status_col, "                                    CORRECT"));
    EXPECT_TRUE(row_has(s, status_top + 2, status_col, "  TOPIC             QUESTIONS    try 1   try 2"));
    EXPECT_TRUE(row_has(s, area_row, status_col, area_row_text(" HUMANITIES       ", 2, 1, 0)))
        << harness::row_text(s, area_row);
    EXPECT_EQ(harness::cell(s, area_row, status_col + 2).fg, harness::palette(13));
    for (const int row : {status_top + 3, area_row + 1, message_row})
        EXPECT_EQ(cells(s, row, status_col, 51), std::string(51, ' ')) << "row " << row;
    harness::send_key(*run.session, Key::escape);
    ASSERT_TRUE(run.settled_and_running());
    EXPECT_TRUE(row_has(s, key_row, key_col, space_key));
    harness::send_key(*run.session, Key::space);
    EXPECT_TRUE(run.wait([&] { return harness::screen_text(s) == before; }, "screen not given back"));
}

// ESC in any of the question's key loops ends rskill at once, and it writes
// no file.
TEST(SkillSession, EscEndsAtOnceAndWritesNothing) {
    struct Moment {
        std::string_view name;
        std::string_view keys;
        std::string_view title;
    };
    const Moment moments[] = {
        {"choosing", "", ""},
        {"after a wrong first try", "b", " INCORRECT CHOICE B "},
        {"after the best answer", "a", " BEST ANSWER A "},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        SkillRun run;
        run.write_set_and_passages(1);
        const auto files = run.listing();
        ASSERT_TRUE(run.begin({"1", "1", "1"}));
        ASSERT_TRUE(run.choosing(1));
        if (!moment.keys.empty()) {
            harness::send(*run.session, moment.keys);
            ASSERT_TRUE(run.explanation(moment.title));
        }
        harness::send_key(*run.session, Key::escape);
        EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
        EXPECT_EQ(run.listing(), files);
    }
}

// A last set of six questions ends after its sixth with "-LAST QUESTION- ",
// closed by Space only.
TEST(SkillSession, ShortLastSetEndsWithLastQuestion) {
    SkillRun run;
    run.write_set_and_passages(8, 6);
    ASSERT_TRUE(run.begin({"4", "8", "8"}));
    for (int number = 71; number <= 76; ++number) ASSERT_TRUE(run.answer(number));
    const Session& s = *run.session;
    ASSERT_TRUE(run.wait([&] { return row_has(s, message_row, message_col, "-LAST QUESTION- "); },
                         "no -LAST QUESTION-"));
    EXPECT_EQ(harness::cell(s, message_row, message_col).fg, harness::palette(9));
    EXPECT_TRUE(row_has(s, key_row, key_col, space_key));
    EXPECT_TRUE(row_has(s, area_row, status_col, area_row_text(" NATURAL SCIENCES ", 6, 6, 0)))
        << harness::row_text(s, area_row);
    harness::send_key(*run.session, Key::escape);
    harness::send(*run.session, "a\r");
    ASSERT_TRUE(run.settled_and_running());
    harness::send_key(*run.session, Key::space);
    EXPECT_EQ(harness::wait_exit(*run.session), exit_status);
}

// rskill writes "~1" as the degree sign, in help pages, passages and
// question text alike.
TEST(SkillText, TildeOneIsTheDegreeSign) {
    SkillRun run(" at 0~1");
    std::vector<Question> questions = exercise_set(1, 1);
    questions[0].stem_tail = " at 20~1 C";
    run.write_set(1, questions);
    run.write_passage(1, " ~1 north");
    run.start({"1", "1", "1"});
    const Session& s = *run.session;
    ASSERT_TRUE(run.wait([&] { return row_has(s, help_row, help_col, "Skill introduction at 0° "); },
                         "no degree sign on the help page"));
    harness::send_key(*run.session, Key::space);
    ASSERT_TRUE(run.choosing(1));
    EXPECT_TRUE(row_has(s, text_row, text_col, "Q1 stem 1 at 20° C  ")) << harness::row_text(s, text_row);
    EXPECT_TRUE(row_has(s, passage_row, passage_col, "P1 line 2 ° north  ")) << harness::row_text(s, passage_row);
}

// A command line that is not an area 1..4 and sets 1..8 with the first not
// after the last is refused with one line of text and status 99, before the
// screen is touched.
TEST(SkillCommandLine, RefusesABadCommandLine) {
    const std::vector<std::vector<std::string>> command_lines = {
        {}, {"2", "3"}, {"x", "3", "4"}, {"0", "3", "4"}, {"5", "3", "4"},
        {"2", "0", "4"}, {"2", "3", "9"}, {"2", "4", "3"},
    };
    for (const auto& arguments : command_lines) {
        std::string shown = "exec";
        for (const std::string& argument : arguments) shown += " " + argument;
        SCOPED_TRACE(shown);
        SkillRun run;
        for (int set = 1; set <= 8; ++set) run.write_set_and_passages(set);
        run.start(arguments);
        EXPECT_EQ(harness::wait_exit(*run.session), refused_status);
        std::string text = run.session->log;
        std::erase(text, '\r');
        EXPECT_GT(text.size(), 1u);
        EXPECT_EQ(text.find('\n'), text.size() - 1) << harness::printable(run.session->log);
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << harness::printable(run.session->log);
    }
}

}  // namespace
