// Kills at every moment of a save. The timed test and the tutorial run in a
// pseudo-terminal on a copy of the sample course and answer questions as fast
// as they are let; each run ends with a SIGKILL at a random moment after one of
// its keys, five hundred runs of each program one after the other in the same
// run directory. After every kill the record must read as six whole lines and
// hold every answer that was certainly saved, and a temporary file left by a
// killed save must be gone once a later run has saved.
//
// An answer is certainly saved once the screen that follows it is drawn (the
// next question or the last question's message in the timed test, the first
// try's explanation in the tutorial): the program saves before it draws that.
// After a kill the program's output is read to its last byte, so an answer
// whose screen got out before the kill counts as well. The record may hold the
// answer the kill cut short too, when the kill came after the save's rename.
//
// The kill comes at a random point of a window one and a half answers long (as
// the answers timed so far take), after the Space that closes the introduction
// or after an answer's keys. The seed is fixed and printed with a failure;
// VEL_KILL_SEED gives another.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"
#include "tests/harness/tutor_screen.hpp"

namespace {

using harness::cells;
using harness::Key;
using harness::row_has;
using harness::Session;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view student = "Ann Lee";
constexpr int kills_per_program = 500;
constexpr int most_answers = 3;  // answers in a run at most; the last one's keys bring the kill
constexpr unsigned default_seed = 1000;
constexpr std::string_view temporary_prefix = ".sr_vel.dat.";
constexpr int exit_status = 157;  // exit(-99) as the system reports it

// Screen places (absolute rows and columns).
constexpr int help_row = 4, question_row = 10, number_col = 13, box_row = 23;
constexpr int test_message_row = 18;  // the timed test's status window, interior row 1
constexpr std::string_view tutor_continue_row = " <SPACE BAR> CONTINUE :  <F5> EXPLANATION";

using harness::Record;
using harness::parse_record;

// What a run is to do, drawn before it starts.
struct Plan {
    int answers = 0;                         // 0: the kill follows the Space that closes the introduction
    std::array<int, most_answers> boxes{};  // the box each answer takes
    double moment = 0;                       // where in the kill window the kill comes, 0..1
};

// What a run did: the answers it gave, in order, as question numbers and
// codes; the first `certain` of them were certainly saved.
struct Outcome {
    std::vector<std::pair<int, char>> answers;
    std::size_t certain = 0;
};

struct Figures {
    int kills = 0;
    int saved = 0;        // answers certainly saved before a kill
    int ahead = 0;        // answers the record held though the screen had not shown them saved
    int inside_save = 0;  // kills that left a temporary file behind
    int lost = 0;         // certainly saved answers the record did not hold
    int unreadable = 0;   // records that did not read as six whole lines
    int stale = 0;        // temporaries still there after a later save
};

// What the two programs differ in.
struct Kind {
    std::string_view name;
    std::string program;
    std::string_view help_file;
    std::string_view fresh_status;  // a fresh record's mode status
    int boxes;                      // the boxes an answer may take
    char (*code_of)(int box);       // the answer code of a box
    int (*status_of)(const std::string& codes);
    bool (*on_question)(const Session& session, int number);  // question `number` waits for a choice
    bool (*answered)(const Session& session, int number);     // its answer is certainly saved
    bool (*to_next)(Session& session, int number);            // from there on to the next question
};

// One program's runs: the run directory, the record's codes and the
// temporaries as the last check found them.
struct Bench {
    const Kind& kind;
    harness::TempDir dir;
    std::mt19937 random;
    std::string intro;  // the introduction's first line
    std::string codes;
    std::set<std::string> temporaries;
    double window_us = 3000;  // the kill window
    Figures figures;

    Bench(const Kind& program, unsigned seed) : kind(program), random(seed) {}
    std::string record_path() const { return dir.file("sr_vel.dat"); }
};

unsigned seed() {
    const char* given = std::getenv("VEL_KILL_SEED");
    return given != nullptr && *given != '\0' ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : default_seed;
}

// The first text line of a help file's page 0, as the help window shows it.
std::string intro_line(const Bench& bench) {
    const std::vector<std::string> lines =
        harness::split_lines(harness::read_file(bench.dir.file(bench.kind.help_file)).value_or(""));
    const int first = lines.empty() ? 0 : std::atoi(lines[0].substr(0, 3).c_str());
    if (first < 1 || static_cast<std::size_t>(first) > lines.size()) return "(no introduction)";
    return harness::shown_text(lines[static_cast<std::size_t>(first - 1)]);
}

std::set<std::string> temporaries(const Bench& bench) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(bench.dir.path)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(temporary_prefix, 0) == 0) names.insert(name);
    }
    return names;
}

void fresh_record(Bench& bench) {
    harness::write_file(bench.record_path(), harness::record_text(student, bench.kind.fresh_status));
    bench.codes = std::string(40, '0');
}

// The first question the record has no answer for (1..40).
int first_open(const Bench& bench) { return static_cast<int>(bench.codes.find('0')) + 1; }

bool wait_screen(Session& session, const std::function<bool()>& done, std::string_view what) {
    if (harness::wait_until(session, done)) return true;
    ADD_FAILURE() << "expected " << what << "\n" << harness::screen_text(session);
    return false;
}

// Starts the program in the run directory and waits for its introduction.
std::unique_ptr<Session> start(const Bench& bench) {
    harness::Options options;
    options.cwd = bench.dir.path;
    std::unique_ptr<Session> session = harness::start(bench.kind.program, options);
    const auto shown = [&] { return harness::row_text(*session, help_row).find(bench.intro) != std::string::npos; };
    if (!wait_screen(*session, shown, "the introduction")) return nullptr;
    return session;
}

// Kills the program at the plan's moment of the kill window and reads what it
// wrote to the last byte.
bool kill_at(Session& session, const Bench& bench, const Plan& plan) {
    std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long>(plan.moment * bench.window_us)));
    harness::send_signal(session, SIGKILL);
    const int status = harness::wait_exit(session);
    if (status == harness::signalled(SIGKILL)) return true;
    ADD_FAILURE() << "the program ended with " << status << ", not by the kill\n" << harness::screen_text(session);
    return false;
}

// An answer's time, from its keys to the screen after it, into the window.
void timed_answer(Bench& bench, Clock::time_point sent) {
    const double taken = std::chrono::duration<double, std::micro>(Clock::now() - sent).count();
    bench.window_us = 0.9 * bench.window_us + 0.1 * 1.5 * taken;
}

// The timed test. The X starts on SKIP, so a box is taken with Spaces and Enter
// whatever the question's letters are: box 0 skips (code 9), boxes 1..4 answer.
int test_question(const Session& session) {
    if (!row_has(session, question_row, 3, "QUESTION: ")) return 0;
    return std::atoi(cells(session, question_row, number_col, 2).c_str());
}

// The screen after question `number`'s answer: the next question, or after
// the last one its message.
bool test_answered(const Session& session, int number) {
    return test_question(session) == number + 1 ||
           harness::row_text(session, test_message_row).find("-LAST QUESTION-") != std::string::npos;
}

bool test_on_question(const Session& session, int number) { return test_question(session) == number; }

char test_code(int box) { return box == 0 ? '9' : static_cast<char>('0' + box); }
int test_status(const std::string& codes) { return codes.back() == '0' ? 1 : 4; }
bool test_to_next(Session&, int) { return true; }  // the next question is up already

// The tutorial. Its X starts on the first box (on the second in a second try
// after a first try on the first), and Enter takes the box under it.

std::string choosing(int number) { return "Q" + std::to_string(number); }
std::string explaining(int number) { return "E" + std::to_string(number) + ":"; }

// The tutorial's screen as a state: choosing(n) while question n waits for a
// choice, explaining(n) and the title while an explanation is up over it with
// the continue row, "" in between.
std::string tutor_state(const Session& session) {
    const int number = tutor_screen::shown_question(session);
    if (number == 0) return "";
    const std::string title = tutor_screen::explanation_title(session);
    if (title.empty() && row_has(session, box_row, 2, "[") && tutor_screen::x_box(session) >= 0) return choosing(number);
    if (!title.empty() && row_has(session, box_row, 1, tutor_continue_row)) return explaining(number) + title;
    return "";
}

bool tutor_on_question(const Session& session, int number) { return tutor_state(session) == choosing(number); }
bool explained(const Session& session, int number) { return tutor_state(session).rfind(explaining(number), 0) == 0; }

char tutor_code(int box) { return static_cast<char>('1' + box); }

int tutor_status(const std::string& codes) {
    if (codes == std::string(40, '0')) return 0;  // as the fresh record has it: nothing saved yet
    return codes.back() == '0' ? 5 : 8;
}

// On through the explanations, and a second try, to the next question.
bool tutor_to_next(Session& session, int number) {
    std::string state = tutor_state(session);
    for (int step = 0; state != choosing(number + 1); ++step) {
        if (step == 6 || (state != choosing(number) && state.rfind(explaining(number), 0) != 0)) {
            ADD_FAILURE() << "lost the way at \"" << state << "\"\n" << harness::screen_text(session);
            return false;
        }
        harness::send(session, state == choosing(number) ? "\r" : " ");
        const std::string before = state;
        if (!wait_screen(session, [&] { return !(state = tutor_state(session)).empty() && state != before; },
                         "the screen after " + before))
            return false;
    }
    return true;
}

// One run: the plan's answers as fast as the program takes them, then the kill.
bool run_once(Bench& bench, const Plan& plan, Outcome& outcome) {
    const Kind& kind = bench.kind;
    const std::unique_ptr<Session> session = start(bench);
    if (!session) return false;
    int number = first_open(bench);
    harness::send_key(*session, Key::space);
    if (plan.answers == 0) return kill_at(*session, bench, plan);
    if (!wait_screen(*session, [&] { return kind.on_question(*session, number); }, "the first open question"))
        return false;
    for (int given = 1;; ++given, ++number) {
        const int box = plan.boxes[static_cast<std::size_t>(given - 1)];
        harness::send(*session, std::string(static_cast<std::size_t>(box), ' ') + "\r");
        const Clock::time_point sent = Clock::now();
        outcome.answers.emplace_back(number, kind.code_of(box));
        if (given == plan.answers) {
            if (!kill_at(*session, bench, plan)) return false;
            if (kind.answered(*session, number)) ++outcome.certain;
            return true;
        }
        if (!wait_screen(*session, [&] { return kind.answered(*session, number); }, "the answer taken"))
            return false;
        timed_answer(bench, sent);
        ++outcome.certain;
        if (!kind.to_next(*session, number)) return false;
    }
}

// The record after a kill: whole, every certainly saved answer in it, nothing
// else changed but the answer the kill cut short; and no temporary that was
// there before the run outlives a save the run made.
void check_after_kill(Bench& bench, const Outcome& outcome) {
    Figures& figures = bench.figures;
    const std::optional<std::string> text = harness::read_file(bench.record_path());
    const Record record = parse_record(text);
    if (!record.well_formed) {
        ++figures.unreadable;
        ADD_FAILURE() << "the record does not read as six whole lines: \""
                      << harness::printable(text.value_or("(no file)")) << "\"";
        return;
    }
    EXPECT_EQ(record.name, student);
    EXPECT_EQ(record.spare, 99);
    EXPECT_EQ(record.seconds, record.seconds_copy);
    EXPECT_GT(record.seconds, 0);
    EXPECT_LE(record.seconds, 2100);
    EXPECT_EQ(record.status, bench.kind.status_of(record.codes)) << record.codes;
    std::string expected = bench.codes;
    for (std::size_t index = 0; index < outcome.answers.size(); ++index) {
        const auto [number, code] = outcome.answers[index];
        const std::size_t at = static_cast<std::size_t>(number - 1);
        if (index < outcome.certain) {
            ++figures.saved;
            if (record.codes[at] != code) {
                ++figures.lost;
                ADD_FAILURE() << "the answer " << code << " to question " << number
                              << " was certainly saved, but the record holds " << record.codes[at];
            }
            expected[at] = code;
        } else if (record.codes[at] == code) {
            ++figures.ahead;
            expected[at] = code;
        }
    }
    EXPECT_EQ(record.codes, expected) << "only the answers given may change";
    bench.codes = record.codes;

    const std::set<std::string> now = temporaries(bench);
    int left = 0;  // the temporaries this run left
    for (const std::string& name : now) left += bench.temporaries.count(name) == 0 ? 1 : 0;
    if (left > 0) ++figures.inside_save;
    EXPECT_LE(left, 1) << "a kill leaves at most the temporary of the save it cut short";
    if (outcome.certain > 0) {
        for (const std::string& name : bench.temporaries) {
            if (now.count(name) == 0) continue;
            ++figures.stale;
            ADD_FAILURE() << name << " is still there after a later save";
        }
    }
    bench.temporaries = now;
}

// A last run that answers a question and leaves with ESC: the record holds
// the answer and no temporary is left at all.
void leave_cleanly(Bench& bench) {
    if (bench.codes.find('0') == std::string::npos) fresh_record(bench);
    const std::unique_ptr<Session> session = start(bench);
    ASSERT_TRUE(session);
    const int number = first_open(bench);
    harness::send_key(*session, Key::space);
    ASSERT_TRUE(wait_screen(*session, [&] { return bench.kind.on_question(*session, number); }, "the open question"));
    harness::send(*session, " \r");
    ASSERT_TRUE(wait_screen(*session, [&] { return bench.kind.answered(*session, number); }, "the answer taken"));
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), exit_status);
    const Record record = parse_record(harness::read_file(bench.record_path()));
    ASSERT_TRUE(record.well_formed);
    EXPECT_EQ(record.codes[static_cast<std::size_t>(number - 1)], bench.kind.code_of(1));
    EXPECT_EQ(temporaries(bench), std::set<std::string>{}) << "no temporary is left once a run has saved";
}

void kill_runs(const Kind& kind) {
    const unsigned seeded = seed();
    Bench bench(kind, seeded);
    harness::copy_files(VEL_COURSE_DIR, bench.dir.path);
    bench.intro = intro_line(bench);
    fresh_record(bench);
    std::uniform_int_distribution<int> answers(0, most_answers), boxes(0, kind.boxes - 1);
    std::uniform_real_distribution<double> moment(0, 1);
    const Clock::time_point began = Clock::now();
    for (int run = 1; run <= kills_per_program && !::testing::Test::HasFailure(); ++run) {
        SCOPED_TRACE(std::string(kind.name) + " with VEL_KILL_SEED=" + std::to_string(seeded) + ", run " +
                     std::to_string(run));
        if (bench.codes.find('0') == std::string::npos) fresh_record(bench);
        Plan plan;
        plan.answers = answers(bench.random);
        for (int& box : plan.boxes) box = boxes(bench.random);
        plan.moment = moment(bench.random);
        const auto open = std::count(bench.codes.begin(), bench.codes.end(), '0');
        plan.answers = std::min(plan.answers, static_cast<int>(open));
        Outcome outcome;
        if (!run_once(bench, plan, outcome)) break;
        ++bench.figures.kills;
        check_after_kill(bench, outcome);
    }
    if (!::testing::Test::HasFailure()) leave_cleanly(bench);
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    const Figures& figures = bench.figures;
    std::printf("%s: %d kills in %.1f s (kill window %.1f ms), %d answers certainly saved, answers lost: %d, "
                "records unreadable: %d; %d answers saved before the screen showed them, %d kills inside a save "
                "left a temporary, stale temporaries after a later save: %d\n",
                std::string(kind.name).c_str(), figures.kills, seconds, bench.window_us / 1000, figures.saved,
                figures.lost, figures.unreadable, figures.ahead, figures.inside_save, figures.stale);
    EXPECT_EQ(figures.kills, kills_per_program);
}

TEST(KillDuringSave, TimedTest) {
    kill_runs(Kind{.name = "rtest",
                   .program = VEL_BIN_DIR "/rtest",
                   .help_file = "vel_r.hlp",
                   .fresh_status = "1",
                   .boxes = 5,
                   .code_of = test_code,
                   .status_of = test_status,
                   .on_question = test_on_question,
                   .answered = test_answered,
                   .to_next = test_to_next});
}

TEST(KillDuringSave, Tutorial) {
    kill_runs(Kind{.name = "rtutor",
                   .program = VEL_BIN_DIR "/rtutor",
                   .help_file = "vel_rt.hlp",
                   .fresh_status = "0",
                   .boxes = 4,
                   .code_of = tutor_code,
                   .status_of = tutor_status,
                   .on_question = tutor_on_question,
                   .answered = explained,
                   .to_next = tutor_to_next});
}

}  // namespace
