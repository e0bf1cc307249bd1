// The score report's rules: the answer key file read one character a value,
// the tally by topic with its percentages, and the printed report's bytes.
// Key files are written into a fresh scratch directory per test.
#include <gtest/gtest.h>

#include <string>

#include "score/report.hpp"
#include "shared/scoring.hpp"
#include "tests/harness/harness.hpp"
#include "tests/harness/score_report.hpp"

namespace {

using scoring::answer_key;

class AnswerKeyFile : public ::testing::Test {
protected:
    scoring::key_read load(const std::string& content, answer_key& key) const {
        const std::string path = directory.file("ar_vel.dat");
        harness::write_file(path, content);
        return scoring::load_key_file(path.c_str(), key);
    }
    harness::TempDir directory;
};

// Forty digits cycling through `pattern`.
std::string forty(std::string_view pattern) {
    std::string digits;
    while (digits.size() < 40) digits += pattern;
    return digits.substr(0, 40);
}

std::string as_digits(const std::array<std::int16_t, 40>& values) {
    std::string text;
    for (const std::int16_t value : values) text += static_cast<char>('0' + value);
    return text;
}

TEST_F(AnswerKeyFile, OneCharacterIsOneValue) {
    const std::string keys = forty("1234"), topics = std::string(10, '1') + std::string(10, '2') +
                                                  std::string(10, '3') + std::string(10, '4');
    const struct {
        const char* what;
        std::string content;
        std::string keys, topics;
    } cases[] = {
        {"80 digits and a final line end", "VEL answer key\n" + keys + topics + "\n", keys, topics},
        {"CR LF line ends read as LF", "VEL answer key\r\n" + keys + topics + "\r\n", keys, topics},
        {"values after the 80th are dropped", "key\n" + keys + topics + "99999\n", keys, topics},
        // A line end between the keys and the topics is a value (0): every topic
        // moves one question later.
        {"a line end between keys and topics", "key\n" + keys + "\n" + topics + "\n", keys, "0" + topics.substr(0, 39)},
        // The title is read 23 bytes at most: the 24th and 25th characters and
        // the line end become the first three values.
        {"a 25-character title", std::string(23, 'T') + "12\n" + keys + topics, "120" + keys.substr(0, 37),
         keys.substr(37) + topics.substr(0, 37)},
        {"a short file leaves the rest 0", "key\n1234", "1234" + std::string(36, '0'), std::string(40, '0')},
        {"a letter is 0", "key\n" + std::string("A") + keys.substr(1), "0" + keys.substr(1), std::string(40, '0')},
        {"a title alone", "just a title", std::string(40, '0'), std::string(40, '0')},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        answer_key key;
        ASSERT_EQ(load(test.content, key), scoring::key_read::ok);
        EXPECT_EQ(as_digits(key.keys), test.keys);
        EXPECT_EQ(as_digits(key.topics), test.topics);
    }
}

TEST_F(AnswerKeyFile, MissingAndEmptyFiles) {
    answer_key key;
    EXPECT_EQ(load("", key), scoring::key_read::empty);
    EXPECT_EQ(scoring::load_key_file(directory.file("none.dat").c_str(), key), scoring::key_read::open_error);
}

// Codes as a record's answer line gives them.
std::array<std::int16_t, 40> codes_of(std::string_view digits) {
    std::array<std::int16_t, 40> codes{};
    for (std::size_t i = 0; i < codes.size() && i < digits.size(); ++i)
        codes[i] = static_cast<std::int16_t>(digits[i] - '0');
    return codes;
}

// Keys cycling 1..4; questions 1-10 Prose Fiction, 11-20 Humanities, and so on.
answer_key standard_key() {
    answer_key key;
    for (std::size_t i = 0; i < 40; ++i) {
        key.keys[i] = static_cast<std::int16_t>(i % 4 + 1);
        key.topics[i] = static_cast<std::int16_t>(i / 10 + 1);
    }
    return key;
}

// The answers right at the given questions (1-based), another choice elsewhere.
std::string right_at(std::initializer_list<int> questions, char elsewhere = '9') {
    const std::string keys = forty("1234");
    std::string codes(40, elsewhere);
    for (const int question : questions) codes[static_cast<std::size_t>(question - 1)] = keys[static_cast<std::size_t>(question - 1)];
    return codes;
}

TEST(ScoreTally, CountsAndPercentages) {
    std::initializer_list<int> thirty_three = {1,  2,  3,  4,  5,  6,  7,  8,  11, 12, 13, 14, 15, 16, 17, 18, 19,
                                                20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 35, 36};
    const struct {
        const char* what;
        std::string codes;
        int correct;
        std::array<int, 4> topic_correct;
        const char* total_percent;
    } cases[] = {
        {"all right", forty("1234"), 40, {10, 10, 10, 10}, "100.0"},
        {"33 right", right_at(thirty_three), 33, {8, 10, 9, 6}, "82.5"},
        {"none answered", std::string(40, '0'), 0, {0, 0, 0, 0}, " 0.0"},
        {"skipped is wrong", std::string(40, '9'), 0, {0, 0, 0, 0}, " 0.0"},
    };
    const answer_key key = standard_key();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const scoring::topic_tally tally = scoring::tally(key, codes_of(test.codes));
        EXPECT_EQ(tally.total_correct, test.correct);
        EXPECT_EQ(tally.total_incorrect(), 40 - test.correct);
        for (int topic = 1; topic <= 4; ++topic) {
            EXPECT_EQ(tally.questions[static_cast<std::size_t>(topic)], 10);
            EXPECT_EQ(tally.correct[static_cast<std::size_t>(topic)], test.topic_correct[static_cast<std::size_t>(topic - 1)]);
        }
        char text[16];
        std::snprintf(text, sizeof text, "%4.1f", static_cast<double>(scoring::percent(tally.total_correct, 40)));
        EXPECT_STREQ(text, test.total_percent);
    }
}

// Topics outside 1..4 count in the totals only; a topic without questions shows
// 0.0; a key of 0 matches an unanswered question.
TEST(ScoreTally, DamagedKeyFile) {
    answer_key key = standard_key();
    for (std::size_t i = 30; i < 40; ++i) key.topics[i] = static_cast<std::int16_t>(i < 35 ? 0 : 7);
    key.keys[0] = 0;
    std::string codes = forty("1234");
    codes[0] = '0';
    const scoring::topic_tally tally = scoring::tally(key, codes_of(codes));
    EXPECT_EQ(tally.total_correct, 40);
    EXPECT_EQ(tally.questions[4], 0);
    EXPECT_EQ(tally.correct[4], 0);
    EXPECT_EQ(tally.correct[1], 10);
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f", static_cast<double>(scoring::percent(tally.correct[4], tally.questions[4])));
    EXPECT_STREQ(text, "  0.0");
}

TEST(ScoreReport, BytesForThirtyThreeRight) {
    scoring::topic_tally tally;
    tally.questions = {0, 10, 10, 10, 10};
    tally.correct = {0, 8, 10, 9, 6};
    tally.total_correct = 33;
    EXPECT_EQ(score::report_text(tally, "Ann Lee\n"), score_fixture::thirty_three_report);
    // All forty right: the total's field widens by one character.
    tally.correct = {0, 10, 10, 10, 10};
    tally.total_correct = 40;
    const std::string all = score::report_text(tally, "Ann Lee\n");
    EXPECT_NE(all.find("   Questions Incorrect  =  0\n   Percent Correct      = 100.0\n"), std::string::npos);
}

}  // namespace
