// The review's rules without a terminal: where the explanation window takes its
// lines from and how tall it is, and the search's walk over the forty questions
// (which questions are shown, which notices come, where the search turns and
// when it gives up), driven by a scripted question screen over fixture item
// files in a fresh directory. Screens are drawn into video memory only.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <string_view>

#include "explain/question.hpp"
#include "explain/screen.hpp"
#include "explain/session.hpp"
#include "shared/record.hpp"
#include "tests/harness/fields.hpp"
#include "tests/harness/harness.hpp"
#include "toolkit/toolkit.hpp"

namespace {

using harness::fields;

// A question's header: text lines, the four explanation lengths, the number,
// the key, the choice rows, the passage, the letter set and the topic.
std::string header(int text_lines, std::array<int, 4> why, int number, int key) {
    return fields({text_lines, why[0], why[1], why[2], why[3], number, key, 2, 3, 4, 5, 1, 0, 1});
}

TEST(ExplainLayout, LinesAndHeightForEachKindOfAnswer) {
    // Question header on line 10 with 6 text lines: choice A's block starts on
    // line 17. Slot 2 holds "skipped".
    const struct {
        std::array<int, 4> why;
        int key, code;
        bool mine_shown;
        int best_start, best_end, my_start, my_end, height;
    } cases[] = {
        {{1, 2, 3, 4}, 2, 2, false, 18, 19, 0, -1, 3},  // the best answer: its lines and its header
        {{1, 2, 3, 4}, 2, 3, true, 18, 19, 20, 22, 7},  // another choice: both blocks, two headers
        {{1, 2, 3, 4}, 4, 1, true, 23, 26, 17, 17, 7},
        {{1, 2, 3, 4}, 2, 0, true, 18, 19, 2, 2, 5},    // unanswered: "skipped"
        {{1, 2, 3, 4}, 2, 9, true, 18, 19, 2, 2, 5},    // skipped
        {{1, 2, 3, 4}, 2, 6, true, 18, 19, 2, 2, 5},    // a code that names no choice
        {{0, 2, 3, 4}, 2, 1, true, 17, 18, 17, 16, 4},  // an empty block still has its header
        {{1, 2, 3, 4}, 0, 1, true, 0, -1, 17, 17, 3},   // a key that names no choice
    };
    for (const auto& test : cases) {
        const std::string line = header(6, test.why, 1, test.key);
        const explain::explanation_layout layout = explain::layout_explanation(line, 10, test.code);
        SCOPED_TRACE(line + " code " + std::to_string(test.code));
        EXPECT_EQ(layout.my_choice_shown, test.mine_shown);
        EXPECT_EQ(layout.best_start, test.best_start);
        EXPECT_EQ(layout.best_end, test.best_end);
        if (test.mine_shown) {
            EXPECT_EQ(layout.my_start, test.my_start);
            EXPECT_EQ(layout.my_end, test.my_end);
        }
        EXPECT_EQ(layout.height, test.height);
    }
}

// The search over four item files whose questions each have a one-line stem
// and one-line explanations; question n's key is 1.
class ExplainSearch : public ::testing::Test {
protected:
    void SetUp() override {
        toolkit::reset_screen();
        question_screen::make_windows(explain::review_screen);
    }
    // Writes the item files; the fourth holds `last_file` questions.
    static void write_course(int last_file = 10) {
        for (int file = 1; file <= 4; ++file) {
            const int count = file == 4 ? last_file : 10;
            std::string text = fields({count});
            for (int j = 1; j <= 9; ++j) text += fields({j < count ? 6 : 0});
            text += "\nfixture\n";
            for (int index = 0; index < count; ++index) {
                text += header(1, {1, 1, 1, 1}, 10 * (file - 1) + index + 1, 1) + "\nstem\n";
                for (int choice = 1; choice <= 4; ++choice) text += "why\n";
            }
            std::ofstream(std::string("velr0") + std::to_string(4 + file) + ".dat") << text;
        }
    }
    harness::WorkingTempDir directory;
    explain::review_state state;
};

// Answer codes from a string of digits, question 1 first.
void set_codes(record::student_record& record, std::string_view digits) {
    for (std::size_t i = 0; i < record.answer_codes.size(); ++i)
        record.answer_codes[i] = static_cast<std::int16_t>(i < digits.size() ? digits[i] - '0' : 0);
}

// The scripted screens: the question screen runs the real search, writes
// each question shown into the trace and answers with the next script letter
// (n Space, p F3, e ESC); a notice writes F or L and takes its next letter
// (' ' Space, e ESC). An empty script leaves.
struct scripted_run {
    std::string script, trace;
};
char next_step(scripted_run& run) {
    if (run.script.empty()) return 'e';
    const char step = run.script.front();
    run.script.erase(0, 1);
    return step;
}

explain::question_result scripted_question(explain::review_state& state, void* context) {
    scripted_run& run = *static_cast<scripted_run*>(context);
    const std::string_view line = course::item_line(state.items, state.question_line);
    const int number = course::header_field(line, course::field::question_number);
    switch (explain::search_filter(state, number, course::header_field(line, course::field::key))) {
        case explain::filter_result::skipped: return explain::question_result::skipped;
        case explain::filter_result::no_match: return explain::question_result::no_match;
        case explain::filter_result::show: break;
    }
    EXPECT_FALSE(toolkit::window_shown(toolkit::window::search_overlay))
        << "the overlay is still up at question " << number;
    run.trace += std::to_string(number) + " ";
    switch (next_step(run)) {
        case 'n': return explain::question_result::next;
        case 'p': return explain::question_result::previous;
        default: return explain::question_result::back_to_options;
    }
}

explain::notice_end scripted_notice(explain::notice_kind notice, void* context) {
    scripted_run& run = *static_cast<scripted_run*>(context);
    run.trace += notice == explain::notice_kind::first_question ? "F " : "L ";
    return next_step(run) == 'e' ? explain::notice_end::leave : explain::notice_end::go_on;
}

// Runs the question loop on a script; gives back the trace.
std::string run_script(explain::review_state& state, std::string script) {
    scripted_run run{std::move(script), {}};
    explain::question_loop(state, {scripted_question, scripted_notice, &run});
    return run.trace;
}

TEST_F(ExplainSearch, WalkOfTheQuestionsShown) {
    using explain::examine_mode;
    const std::string right(40, '1');
    const auto with = [&](std::initializer_list<int> wrong, char code = '2') {
        std::string codes = right;
        for (const int number : wrong) codes[static_cast<std::size_t>(number - 1)] = code;
        return codes;
    };
    const struct {
        const char* what;
        examine_mode mode;
        std::string codes;
        int start, last_file;
        std::string script, trace;
        explain::search_direction after;
    } cases[] = {
        {"all: back across a file", examine_mode::all, right, 2, 10, "pp", "11 10 9 ",
         explain::search_direction::backward},
        {"all: F3 on the first", examine_mode::all, right, 1, 10, "p n", "1 F 1 2 ", explain::search_direction::forward},
        {"all: a short fourth file", examine_mode::all, right, 4, 7, "nnnnnnn ", "31 32 33 34 35 36 37 L 37 ",
         explain::search_direction::forward},
        {"incorrect: past the right ones, then back from the end", examine_mode::incorrect, with({5, 17}), 1, 10,
         "nn p", "5 17 L 17 5 ", explain::search_direction::backward},
        {"incorrect: skipped and unanswered count as wrong", examine_mode::incorrect, with({12}, '9'), 1, 10, "n",
         "12 L ", explain::search_direction::forward},
        {"correct: only the right ones", examine_mode::correct, with({1, 2, 3, 39}), 1, 10, "nn", "4 5 6 ",
         explain::search_direction::forward},
        {"correct: nothing right from question 1", examine_mode::correct, std::string(40, '2'), 1, 10, "", "",
         explain::search_direction::no_match_found},
        {"incorrect: nothing wrong from question 1", examine_mode::incorrect, right, 1, 10, "", "",
         explain::search_direction::no_match_found},
        // From a later start the search cannot tell that nothing matches: it
        // turns at each end until the student leaves at a notice.
        {"incorrect: nothing wrong from question 21", examine_mode::incorrect, right, 3, 10, "  e", "L F L ",
         explain::search_direction::forward},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        write_course(test.last_file);
        explain::review_state review;
        set_codes(review.record, test.codes);
        explain::begin_review(review, test.mode, test.start);
        EXPECT_EQ(run_script(review, test.script), test.trace);
        EXPECT_EQ(review.direction, test.after);
    }
}

// The direction of the last move survives a return to the option selection:
// a search begun at question 1 after going back turns at the first question.
TEST_F(ExplainSearch, DirectionOutlivesTheOptionSelection) {
    write_course();
    std::string codes(40, '1');
    codes[2] = codes[7] = '2';
    set_codes(state.record, codes);
    explain::begin_review(state, explain::examine_mode::incorrect, 1);
    EXPECT_EQ(run_script(state, "np"), "3 8 3 ");
    explain::begin_review(state, explain::examine_mode::incorrect, 1);
    EXPECT_EQ(run_script(state, " "), "F 3 ");
}

}  // namespace
