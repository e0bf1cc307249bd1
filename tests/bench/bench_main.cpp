// vel_bench: figures for rsetup in a pseudo-terminal, printed, never judged.
//
// 1. Start to first complete frame: from just before the program is started
//    until the emulator shows its whole first screen (for rsetup, the No/Yes
//    line with its mark is on it; it is drawn last), as the median of many runs, beside `less`
//    on a small file in the same harness, which is what a fast terminal program
//    costs to start here, and beside a process that does nothing at all.
// 2. Bytes sent to the terminal for one move of the No/Yes mark (Right).
// 3. CPU time rsetup uses while it waits one second for a key.
//
// Usage: vel_bench [runs]   (default 50)
#include "tests/harness/harness.hpp"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using harness::milliseconds;

const std::string setup_program = VEL_BIN_DIR "/rsetup";
constexpr std::string_view setup_frame_done = " Clear score file : No[X]  or  Yes[ ] ";
constexpr int choice_row = 22;
constexpr int yes_mark_col = 36;

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double elapsed_ms(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Milliseconds from start to the moment done() holds, or a negative value when
// it never did.
template <typename Done>
double time_to_frame(const std::string& program, const harness::Options& options, Done done)
{
    auto begin = Clock::now();
    auto session = harness::start(program, options);
    bool complete = harness::wait_until(*session, [&] { return done(*session); });
    double ms = elapsed_ms(begin);
    return complete ? ms : -1;
}

void report_start_times(int runs)
{
    harness::TempDir dir;
    harness::write_file(dir.file("small.txt"), "one\ntwo\nthree\nfour\nfive\n");
    harness::Options setup_options;
    setup_options.cwd = dir.path;
    harness::Options less_options;
    less_options.cwd = dir.path;
    less_options.args = {"small.txt"};
    less_options.env = {{"LESSHISTFILE", "-"}, {"LESS", ""}};

    std::vector<double> setup_times, less_times, true_times;
    int setup_failures = 0, less_failures = 0;
    for (int run = 0; run < runs; ++run) {
        double ms = time_to_frame(setup_program, setup_options, [](const harness::Session& s) {
            return harness::row_text(s, choice_row).find(setup_frame_done) != std::string::npos;
        });
        if (ms < 0)
            ++setup_failures;
        else
            setup_times.push_back(ms);
        ms = time_to_frame("/bin/true", setup_options, [](const harness::Session& s) { return s.status.has_value(); });
        if (ms >= 0)
            true_times.push_back(ms);
        ms = time_to_frame("/usr/bin/less", less_options, [](const harness::Session& s) {
            return harness::screen_text(s).find("(END)") != std::string::npos;
        });
        if (ms < 0)
            ++less_failures;
        else
            less_times.push_back(ms);
    }
    std::printf("start to first complete frame, median of %d runs:\n", runs);
    std::printf("  rsetup  %8.3f ms  (%d runs never showed it)\n", median(setup_times), setup_failures);
    std::printf("  less    %8.3f ms  (%d runs never showed it)\n", median(less_times), less_failures);
    std::printf("  a process that only starts and ends (true): %.3f ms\n", median(true_times));
}

// Starts rsetup and waits for its first frame and the end of its output.
std::unique_ptr<harness::Session> setup_at_choice(const harness::TempDir& dir)
{
    harness::Options options;
    options.cwd = dir.path;
    auto session = harness::start(setup_program, options);
    if (!harness::wait_for_text(*session, choice_row, setup_frame_done) || !harness::quiet(*session, milliseconds(100)))
        return nullptr;
    return session;
}

void report_mark_move()
{
    harness::TempDir dir;
    auto session = setup_at_choice(dir);
    if (!session) {
        std::printf("mark move: rsetup never showed its first frame\n");
        return;
    }
    std::size_t before = harness::mark(*session);
    harness::send_key(*session, harness::Key::right);
    bool moved = harness::wait_until(*session, [&] {
        return harness::cell(*session, choice_row, yes_mark_col).glyph == "X";
    });
    harness::quiet(*session, milliseconds(100));
    std::string_view bytes = harness::written_since(*session, before);
    std::printf("one mark move (Right): %zu bytes (target: at most 40)%s\n", bytes.size(),
                moved ? "" : " - the mark did not move");
    std::printf("  %s\n", harness::printable(bytes).c_str());
}

void report_idle_cpu()
{
    harness::TempDir dir;
    auto session = setup_at_choice(dir);
    if (!session) {
        std::printf("idle CPU: rsetup never showed its first frame\n");
        return;
    }
    auto before = harness::cpu_ticks(session->pid);
    // Keep reading its output for a second, as a terminal would.
    auto until = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < until)
        harness::pump(*session, std::chrono::duration_cast<milliseconds>(until - Clock::now()) + milliseconds(1));
    auto after = harness::cpu_ticks(session->pid);
    if (!before || !after) {
        std::printf("idle CPU: /proc/%d/stat not readable\n", static_cast<int>(session->pid));
        return;
    }
    long ticks = *after - *before;
    double ms = 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::printf("CPU while waiting 1 s for a key: %ld ticks = %.1f ms (target: none)\n", ticks, ms);
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = argc > 1 ? std::atoi(argv[1]) : 50;
    if (runs < 1)
        runs = 1;
    if (access(setup_program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "vel_bench: %s is not there; build rsetup first\n", setup_program.c_str());
        return 1;
    }
    report_start_times(runs);
    report_mark_move();
    report_idle_cpu();
    return 0;
}
