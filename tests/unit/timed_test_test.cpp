// The timed test's pure rules: the clock text, the mode status it writes, the
// status window's counts, and the clock's second boundary.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/clock.hpp"
#include "shared/record.hpp"
#include "timed_test/clock.hpp"

namespace {

TEST(TimedTestClock, TextOfTheSecondsLeft) {
    const struct {
        int seconds;
        const char* text;
    } cases[] = {
        {2100, "TIME LEFT: 35:00\n"},
        {65, "TIME LEFT:  1:05\n"},
        {0, "TIME LEFT:  0:00\n"},
        {599, "TIME LEFT:  9:59\n"},
        {6000, "TIME LEFT: 100:00\n"},  // a hand-edited record: the minutes widen
    };
    for (const auto& test : cases) EXPECT_EQ(timed_test::clock_text(test.seconds), test.text) << test.seconds;
}

// A record with codes as its answer line gives them, question 1 first.
record::student_record with_codes(const std::string& digits) {
    record::student_record record;
    for (std::size_t i = 0; i < record.answer_codes.size(); ++i)
        record.answer_codes[i] = static_cast<std::int16_t>(i < digits.size() ? digits[i] - '0' : 0);
    return record;
}

TEST(TimedTestClock, StatusRuleLooksAtQuestionFortyAndTheTimeOut) {
    const struct {
        std::string codes;
        bool expired;
        std::int16_t status;
    } cases[] = {
        {"", false, 1},                                           // nothing answered
        {std::string(39, '1'), false, 1},                         // question 40 not reached
        {std::string(39, '0') + "9", false, 4},                   // 40 skipped: complete
        {std::string(40, '2'), false, 4},
        {"1111111111111111111111110000000000000000", true, 4},  // out of time at 25
        {"", true, 4},
    };
    for (const auto& test : cases)
        EXPECT_EQ(timed_test::test_status(with_codes(test.codes), test.expired), test.status)
            << test.codes << " expired " << test.expired;
}

TEST(TimedTestClock, CountsOfViewedAnsweredAndSkipped) {
    // Ten answered and two skipped, in any order.
    const auto counts = timed_test::count_answers(with_codes("1234912341200000000000000000000000000009"));
    EXPECT_EQ(counts.viewed, 12);
    EXPECT_EQ(counts.answered, 10);
    EXPECT_EQ(counts.skipped, 2);
}

// Waking after milliseconds_to_next_second() lands in the next whole second of
// the time of day, so the clock display changes right at the second.
TEST(TimedTestClock, TheNextSecondBeginsWhenTheWaitEnds) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::int64_t before = platform::time_of_day_seconds();
        const int wait = platform::milliseconds_to_next_second();
        ASSERT_GE(wait, 1);
        ASSERT_LE(wait, 1000);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait + 2));
        EXPECT_GT(platform::time_of_day_seconds(), before);
    }
}

}  // namespace
