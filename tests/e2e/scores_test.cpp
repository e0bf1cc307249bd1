// velcourse scores against the score report itself: for each record and key,
// the real rscore runs in a pseudo-terminal on the run directory and the real
// velcourse scores the same directory; right, wrong, the percent and the four
// topic percentages must read the same. And the program's own exit statuses.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/harness.hpp"
#include "tests/harness/score_fixture.hpp"

// Each scoring case builds a ScoreRun from forty answer codes, replaces its key file if the case
// supplies one, and only then starts the session. Seven strings cut from the screen are then
// matched, as text, with seven fields of the CSV row velcourse prints for the same directory. The
// second test runs velcourse alone and checks exit status and output for help, a missing argument,
// missing files and a complete directory.
extern char** environ;

namespace {

using run_result = harness::CommandResult;

// Runs velcourse with args, its standard output and error caught.
run_result run_velcourse(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {VEL_BIN_DIR "/velcourse"};
    argv.insert(argv.end(), args.begin(), args.end());
    return harness::run_command(argv);
}

// Strips spaces only, so tabs and line ends stay; a text of nothing but spaces comes back empty.
std::string trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return std::string(text);
}

// Empty fields between separators are kept, but one after a trailing separator is dropped: "a,,b"
// gives three fields and "a," gives one. Quotes have no special meaning.
std::vector<std::string> split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    for (std::string field; std::getline(stream, field, separator);) fields.push_back(field);
    return fields;
}

// The last blank-separated word of a text: a topic line's percentage.
std::string last_word(const std::string& line) {
    const std::string text = trimmed(line);
    // Without a space find_last_of gives npos, and npos + 1 wraps to 0, so a single word is
    // returned whole.
    return text.substr(text.find_last_of(' ') + 1);
}

// Keys and topics share one line with nothing between them, so a topic is found by position alone;
// keys must be full length or the topics shift.
std::string key_file(std::string_view keys, std::string_view topics) {
    return "VEL answer key\n" + std::string(keys) + std::string(topics) + "\n";
}

// Integer division makes the blocks: questions 0 to 9 get '1', 10 to 19 get '2', and 30 to 39 get
// '4'.
std::string ten_each() {
    std::string topics;
    for (int question = 0; question < 40; ++question) topics += static_cast<char>('1' + question / 10);
    return topics;
}

// The key's answers with every question where wrong(q) holds (q from 0) given
// another answer.
template <typename Wrong>
std::string answers_but(Wrong wrong) {
    std::string codes = score_fixture::keys();
    // The replacement runs through 1 to 4 by position: q 0 gets '2', q 2 gets '4', q 3 wraps to
    // '1'. It counts as wrong only while the fixture's key holds a different digit there.
    for (int q = 0; q < 40; ++q)
        if (wrong(q)) codes[static_cast<std::size_t>(q)] = static_cast<char>('1' + (q + 1) % 4);
    return codes;
}

TEST(Scores, AgreeWithTheScoreScreen) {
    const std::string keys = score_fixture::keys();
    // Replacement topics must still add up to forty: 3 + 7 + 30 leaves topic 4 empty, and 5 + 30 +
    // 5 leaves topics 1 and 4 five questions each.
    const struct {
        const char* what;
        std::string codes;
        std::string key;  // empty: the fixture's key, ten questions to a topic
    } cases[] = {
        {"all right", keys, ""},
        {"none answered", std::string(40, '0'), ""},
        {"all skipped", std::string(40, '9'), ""},
        {"every answer wrong", answers_but([](int) { return true; }), ""},
        {"thirty-three right, seven skipped", score_fixture::thirty_three_right, ""},
        {"codes 5 to 8 never match", "5678" + keys.substr(4), ""},
        {"uneven topics and one with no questions", answers_but([](int q) { return q % 3 == 0; }),
         key_file(keys, "111" + std::string(7, '2') + std::string(30, '3'))},
        {"topics outside 1..4 count in the totals only", answers_but([](int q) { return q % 7 == 0; }),
         key_file(keys, "00000" + ten_each().substr(5, 30) + "77777")},
        {"a short key: the missing keys and topics are 0", keys.substr(0, 20) + std::string(20, '0'),
         "VEL answer key\n" + keys.substr(0, 20)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        score_fixture::ScoreRun run(test.codes);
        // Must come before start, so that rscore and velcourse both read this key.
        if (!test.key.empty()) harness::write_file(run.dir.file("ar_vel.dat"), test.key);
        ASSERT_TRUE(run.start({{"VEL_PRINTER", run.dir.file("report.txt")}})) << harness::screen_text(*run.session);
        const harness::Session& s = *run.session;
        // The order here, right, wrong, percent, then topics 1 to 4, has to follow the CSV
        // columns, since the vectors are compared element by element.
        std::vector<std::string> screen = {
            trimmed(harness::cells(s, 4, 36, 2)),
            trimmed(harness::cells(s, 5, 36, 2)),
            trimmed(harness::cells(s, 6, 36, 5)),
        };
        for (int topic = 0; topic < 4; ++topic) screen.push_back(last_word(harness::cells(s, 9 + topic, 1, 66)));

        const run_result scored = run_velcourse({"scores", "--csv", run.dir.path});
        ASSERT_EQ(scored.status, 0) << scored.err;
        const std::vector<std::string> lines = harness::split_lines(scored.out);
        // One heading line and one row for the single directory.
        ASSERT_EQ(lines.size(), 2u) << scored.out;
        const std::vector<std::string> fields = split(lines[1], ',');
        ASSERT_EQ(fields.size(), 11u) << lines[1];
        // Drops the first three fields and the last, leaving 11 - 4 = 7 to set against the seven
        // screen strings.
        const std::vector<std::string> listed(fields.begin() + 3, fields.end() - 1);
        EXPECT_EQ(listed, screen) << harness::screen_text(s) << "\n" << scored.out;
    }
}

TEST(Scores, ProgramExitStatusesAndHelp) {
    const run_result help = run_velcourse({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("velcourse scores [--csv] [--course COURSE_DIR] DIR..."), std::string::npos) << help.out;

    EXPECT_EQ(run_velcourse({"scores"}).status, 2);

    harness::TempDir dir;
    harness::write_file(dir.file("sr_vel.dat"), harness::record_text("Ann Lee", "4", score_fixture::keys()));
    // The first directory has a record but no key, the second does not exist. Both messages are
    // expected in argument order, so one failure must not end the run.
    const run_result no_key = run_velcourse({"scores", dir.path, dir.file("gone")});
    EXPECT_EQ(no_key.status, 1);
    EXPECT_EQ(harness::split_lines(no_key.out).size(), 1u) << no_key.out;
    EXPECT_EQ(no_key.err, "velcourse: " + dir.path + "/ar_vel.dat: no answer key\nvelcourse: " + dir.file("gone") +
                              ": no such directory\n");

    // Adding the key is the only change to the directory, and it turns status 1 into 0 and adds
    // the second output line.
    harness::write_file(dir.file("ar_vel.dat"), key_file(score_fixture::keys(), ten_each()));
    const run_result scored = run_velcourse({"scores", dir.path});
    EXPECT_EQ(scored.status, 0) << scored.err;
    EXPECT_EQ(harness::split_lines(scored.out).size(), 2u) << scored.out;
}

}  // namespace
