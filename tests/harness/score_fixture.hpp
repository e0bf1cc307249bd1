// A small course for rscore, shared by its end-to-end tests and the benchmark:
// an answer key with the keys 1..4 in turn and ten questions to a topic, a help
// file of two pages, and a record whose answers are right at 33 questions
// (Prose Fiction 8, Humanities 10, Social Studies 9, Natural Sciences 6).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/harness/fields.hpp"
#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"
#include "tests/harness/score_report.hpp"

namespace score_fixture {

constexpr int exit_status = 157;  // exit(-99) as the system reports it
// The printing window's interior row 1, where its messages go (from column 28).
constexpr int message_col = 28;
constexpr int message_row = 21;
// A printer not selected for a reason the program can name: the window is made
// wider for it, the message on row 19 (its words from column 7), under it the
// reason, what to do, and "<Space Bar to Continue>", from column 7.
constexpr int reason_message_row = 19;
constexpr int reason_message_col = 6;
constexpr int reason_col = 7;
constexpr std::string_view choice_hint = "Set VEL_PRINTER to another printer or to a file.";

inline std::string keys() {
    std::string text;
    for (int question = 0; question < 40; ++question) text += static_cast<char>('1' + question % 4);
    return text;
}

// Right everywhere but questions 9, 10, 30 and 37..40, which are skipped.
inline std::string thirty_three_codes() {
    std::string codes = keys();
    for (const int question : {9, 10, 30, 37, 38, 39, 40}) codes[static_cast<std::size_t>(question - 1)] = '9';
    return codes;
}
inline const std::string thirty_three_right = thirty_three_codes();


using Environment = std::vector<std::pair<std::string, std::string>>;

// One run of rscore in a directory of its own.
struct ScoreRun {
    harness::TempDir dir;
    std::unique_ptr<harness::Session> session;

    explicit ScoreRun(std::string_view codes) {
        harness::write_file(dir.file("sr_vel.dat"), harness::record_text("Ann Lee", "4", codes));
        std::string topics;
        for (int question = 0; question < 40; ++question) topics += static_cast<char>('1' + question / 10);
        harness::write_file(dir.file("ar_vel.dat"), "VEL answer key\n" + keys() + topics + "\n");
        harness::write_file(dir.file("vel_rs.hlp"), harness::fields({2, 4, 0, 0, 0, 0, 0, 0, 0, 3, 5, 0, 0, 0, 0, 0, 0, 0}) +
                                                        "\nScore help page one\nSpace to go on\n"
                                                        "Score help page two\nSpace to go back\n");
    }
    // Starts rscore and waits for its help page 0.
    bool start_at_help(const Environment& env) {
        harness::Options options;
        options.cwd = dir.path;
        options.env = env;
        session = harness::start(VEL_BIN_DIR "/rscore", options);
        return harness::wait_for_text(*session, 2, "Score help page one");
    }
    // Starts rscore, closes the help and waits for the score screen.
    bool start(const Environment& env) {
        if (!start_at_help(env)) return false;
        harness::send_key(*session, harness::Key::space);
        return harness::wait_for_text(*session, 23, "<ESC> EXIT :  <F9> PRINT");
    }
};

}  // namespace score_fixture
