// The teaching programs' question screen in-process: one question of a fixture
// item file, keys typed into standard input (a pipe), the screen read back from
// video memory. The tutorial's own per-question step drives it, so the first
// try lands in the tutorial's record and its file. What is left after a
// question tells its outcome: the marks in the question text, the counters, the
// first try recorded, and the explanation window's last rectangle.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <string>

#include "platform/run_state.hpp"
#include "shared/course.hpp"
#include "shared/record.hpp"
#include "shared/screens/program_files.hpp"
#include "shared/screens/topic_status.hpp"
#include "shared/screens/two_try_screen.hpp"
#include "tests/harness/fields.hpp"
#include "tests/harness/harness.hpp"
#include "tests/unit/fatal_capture.hpp"
#include "toolkit/toolkit.hpp"
#include "tutor/screen.hpp"
#include "tutor/session.hpp"

namespace {

using harness::fields;
using two_try::question_end;

// The question: number 7, topic 2, choices on rows 2..5 of the question text,
// explanation lengths `why`.
std::string item_file(int key, int letter_set, std::array<int, 4> why) {
    std::string block = fields({6, why[0], why[1], why[2], why[3], 7, key, 2, 3, 4, 5, 0, letter_set, 2}) + "\n";
    block += "stem\n\nfirst choice\nsecond choice\nthird choice\nfourth choice\n";
    for (int c = 0; c < 4; ++c)
        for (int line = 0; line < why[static_cast<std::size_t>(c)]; ++line) block += "why\n";
    return fields({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + "\nfixture\n" + block;
}

class TutorQuestion : public ::testing::Test {
protected:
    void SetUp() override {
        toolkit::reset_screen();
        ASSERT_EQ(pipe(pipe_ends), 0);
        saved_input = dup(0);
        ASSERT_EQ(dup2(pipe_ends[0], 0), 0);
        platform::state().input_length = 0;
        two_try::teaching_state teaching;
        teaching.program = &tutor::tutorial;
        two_try::make_screen(teaching);
    }
    void TearDown() override {
        dup2(saved_input, 0);
        close(saved_input);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        platform::state().input_length = 0;
    }
    void type(std::string_view bytes) const {
        ASSERT_EQ(write(pipe_ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Loads the question into a fresh tutorial and takes it with the keys typed.
    question_end ask(tutor::tutorial_state& state, const std::string& file, std::string_view keys) const {
        std::ofstream("velr05.dat") << file;
        state.teaching.program = &tutor::tutorial;
        program_files::read_items(state.teaching.items, "velr05.dat");
        state.walk.line = 3;
        type(keys);
        return tutor::ask_question(state);
    }
    harness::WorkingTempDir directory;
    int pipe_ends[2] = {-1, -1};
    int saved_input = -1;
};

char glyph(int row, int column) { return static_cast<char>(toolkit::screen_cells()[row * 160 + column * 2]); }
int colour(int row, int column) { return toolkit::screen_cells()[row * 160 + column * 2 + 1]; }

// The first tries a record holds, as "question:code" pairs.
std::string first_tries(const record::student_record& record) {
    std::string tries;
    for (int number = 1; number <= record::question_count; ++number)
        if (const int code = record::answer_of(record, number); code != record::answer_none)
            tries += (tries.empty() ? "" : " ") + std::to_string(number) + ":" + std::to_string(code);
    return tries;
}

// The record file as the tutorial saved it.
record::student_record saved_record() {
    std::string problem;
    return record::load_record(record::file_name, problem).value_or(record::student_record{});
}

// Choice k's first row on the screen: the question text starts on row 11.
constexpr int choice_row(int k) { return 11 + 1 + k; }

TEST_F(TutorQuestion, TwoTryOutcomes) {
    const struct {
        const char* what;
        std::string keys;
        int key, letter_set;
        std::string marks;  // what stands at the start of choices 1..4: ' ' none, '*' wrong, a letter inverse
        int try_1, try_2, code;
    } cases[] = {
        {"first try right", "b ", 2, 0, " B  ", 1, 0, 2},
        {"first wrong, second right", "c b ", 2, 0, " B* ", 0, 1, 3},
        {"both wrong", "a c  ", 2, 0, "*B* ", 0, 0, 1},
        {"letters F to J, upper case", "H G ", 2, 1, " G* ", 0, 1, 3},
        {"the first choice again is refused", "d d\r ", 1, 0, "A  *", 0, 1, 4},
        {"Enter on the X, Space and Left move it", "  \x1b[D\r ", 2, 0, " B  ", 1, 0, 2},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        tutor::tutorial_state state;
        EXPECT_EQ(ask(state, item_file(test.key, test.letter_set, {1, 2, 3, 4}), test.keys), question_end::done);
        for (int k = 1; k <= 4; ++k) {
            const char mark = test.marks[static_cast<std::size_t>(k - 1)];
            const int row = choice_row(k);
            SCOPED_TRACE("choice " + std::to_string(k));
            if (mark == ' ') {
                EXPECT_EQ(colour(row, 3), toolkit::attribute::cyan);
            } else if (mark == '*') {
                EXPECT_EQ(glyph(row, 3), '*');
                EXPECT_EQ(colour(row, 3), toolkit::attribute::light_red);
            } else {
                EXPECT_EQ(glyph(row, 3), mark);
                EXPECT_EQ(colour(row, 3), toolkit::attribute::inverse);
                EXPECT_EQ(colour(row, 4), toolkit::attribute::inverse);
            }
        }
        EXPECT_EQ(state.teaching.counts.questions[2], 1);
        EXPECT_EQ(state.teaching.counts.try_1[2], test.try_1);
        EXPECT_EQ(state.teaching.counts.try_2[2], test.try_2);
        EXPECT_EQ(first_tries(state.record), "7:" + std::to_string(test.code));
        EXPECT_EQ(first_tries(saved_record()), "7:" + std::to_string(test.code));
        // The boxes are back under the letter row.
        EXPECT_EQ(glyph(23, 1), ' ');
        EXPECT_EQ(glyph(23, 2), '[');
    }
}

// ESC in any of the three key loops ends the question at once; the first try,
// once made, stays recorded.
TEST_F(TutorQuestion, EscapeFromEachLoop) {
    const struct {
        std::string keys;
        std::string recorded;
    } cases[] = {{"\x1b", ""}, {"c\x1b", "7:3"}, {"b\x1b", "7:2"}, {"c b\x1b", "7:3"}};
    for (const auto& test : cases) {
        tutor::tutorial_state state;
        EXPECT_EQ(ask(state, item_file(2, 0, {1, 2, 3, 4}), test.keys), question_end::escape) << test.keys;
        EXPECT_EQ(first_tries(state.record), test.recorded) << test.keys;
    }
}

// The explanation window grows upward from row 21 with its lines; 0 lines and
// more than 20 end the program with the window toolkit's range errors.
TEST_F(TutorQuestion, ExplanationWindowRectangle) {
    for (const int lines : {1, 9, 18, 20}) {
        tutor::tutorial_state state;
        EXPECT_EQ(ask(state, item_file(1, 0, {lines, 1, 1, 1}), "a "), question_end::done) << lines;
        const toolkit::window_record& window = toolkit::window_state(toolkit::window::explanation);
        EXPECT_EQ(window.top, 20 - lines) << lines;
        EXPECT_EQ(window.bottom, 21);
        EXPECT_EQ(window.left, 3);
        EXPECT_EQ(window.right, 77);
    }
    const struct {
        int lines;
        const char* output;
    } failing[] = {{0, "ERROR : range error WINDOW_XY"}, {21, "ERROR : range error MAKE_WINDOW"}};
    for (const auto& test : failing) {
        const std::string file = item_file(1, 0, {test.lines, 1, 1, 1});
        EXPECT_EQ(fatal_capture::fatal_output([&] {
                      tutor::tutorial_state state;
                      ask(state, file, "a ");
                  }),
                  fatal_capture::repeated_line(test.output))
            << test.lines;
    }
}

// The status window's rows: a blank, the topic name, three blanks, the count
// of questions, eight blanks, try 1, six blanks, try 2; a count of 100 prints
// whole and pushes the rest of its row to the right.
TEST(TutorStatus, TopicRows) {
    topic_status::counters counts;
    counts.questions = {0, 10, 100, 0, 3};
    counts.try_1 = {0, 7, 50, 0, 1};
    counts.try_2 = {0, 2, 9, 0, 0};
    const topic_status::layout& layout = tutor::tutorial.status;
    EXPECT_EQ(topic_status::topic_row(layout, counts, 1), std::string(" ") + " PROSE FICTION    " + "   10" + "        " + " 7" + "      " + " 2");
    EXPECT_EQ(topic_status::topic_row(layout, counts, 2), std::string(" ") + " HUMANITIES       " + "   100" + "        " + "50" + "      " + " 9");
    EXPECT_EQ(topic_status::topic_row(layout, counts, 4), std::string(" ") + " NATURAL SCIENCES " + "    3" + "        " + " 1" + "      " + " 0");
}

}  // namespace
