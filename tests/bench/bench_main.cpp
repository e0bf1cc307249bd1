// vel_bench: figures for the programs in a pseudo-terminal, printed, never judged.
//
// 1. Start to first complete frame: from just before the program is started
//    until the emulator shows its whole first screen (for rsetup, the No/Yes
//    line with its mark is on it; it is drawn last; for rscore, its help page),
//    and the memory the program holds then, as the median of many runs, beside `less`
//    on a small file in the same harness, which is what a fast terminal program
//    costs to start here, and beside a process that does nothing at all.
// 2. Bytes sent to the terminal for one move of the No/Yes mark (Right).
// 3. CPU time rsetup uses while it waits one second for a key.
// 4. The menus and the passage window: bytes for one move of the menu's mark,
//    for one line of passage scrolling and for one page of the full passage
//    view (each beside what `less` sends for a line and a page of the same text),
//    and the time from a menu choice to the child's first complete frame.
// 5. The timed test on the sample course: CPU time over 30 s of an idle
//    question with the clock shown, bytes per clock tick, bytes per move of the
//    answer mark, and the time from an answer (which saves the record) to the
//    next question on the screen.
// 6. The explanation review on the sample course: the time from Space to the
//    next question shown in INCORRECT mode when the 30 questions after it do
//    not match (three item files read on the way), and the bytes sent for it.
// 7. The score report: the time from F9 to the score screen back, printing to
//    a file and to a raw queue of a private print service on this machine.
// 8. The tutorial: the time from a choice's key to its explanation on the
//    screen (the record saved and synced on the way), and the bytes for opening
//    and closing an explanation of nine lines with F5.
// 9. The logo: the bytes of the picture frame in character cells with 16 and
//    with 256 colours (and in 24-bit colour), and the time to make each.
// 10. The class view: the time `velcourse scores --course` takes over 10,000 run
//    directories given as arguments (records with varied answers, one key).
// 11. The key queue: 32 KB of malformed escape sequences pasted into rsetup,
//    then a key; the time and CPU until the key has its effect.
//
// Usage: vel_bench [runs]   (default 50)
#include "platform/chafa/picture_frame.hpp"
#include "tests/harness/fields.hpp"
#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"
#include "tests/harness/print_service.hpp"
#include "tests/harness/score_fixture.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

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

// The resident memory of a running process, in KiB (VmRSS), or -1.
long resident_kib(pid_t pid)
{
    const std::string status = harness::read_file("/proc/" + std::to_string(pid) + "/status").value_or("");
    const std::size_t at = status.find("VmRSS:");
    return at == std::string::npos ? -1 : std::strtol(status.c_str() + at + 6, nullptr, 10);
}

// Milliseconds from start to the moment done() holds (negative when it never
// did), and the process's resident memory then.
struct first_frame {
    double ms;
    long kib;
};
template <typename Done>
first_frame measure_first_frame(const std::string& program, const harness::Options& options, Done done)
{
    auto begin = Clock::now();
    auto session = harness::start(program, options);
    bool complete = harness::wait_until(*session, [&] { return done(*session); });
    double ms = elapsed_ms(begin);
    return {complete ? ms : -1, resident_kib(session->pid)};
}

// CPU time in milliseconds from a count of clock ticks.
double ticks_ms(long ticks)
{
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Milliseconds from start to the moment done() holds, or a negative value when
// it never did.
template <typename Done>
double time_to_frame(const std::string& program, const harness::Options& options, Done done)
{
    return measure_first_frame(program, options, done).ms;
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
    // rscore's first frame is its help page 0, drawn over the score screen.
    score_fixture::ScoreRun score_run(score_fixture::thirty_three_right);
    harness::Options score_options;
    score_options.cwd = score_run.dir.path;

    struct figures {
        std::vector<double> times;
        std::vector<double> kib;
        int failures = 0;
        void add(const first_frame& frame) {
            if (frame.ms < 0) {
                ++failures;
                return;
            }
            times.push_back(frame.ms);
            if (frame.kib >= 0) kib.push_back(static_cast<double>(frame.kib));
        }
    };
    figures setup, score, less;
    std::vector<double> true_times;
    for (int run = 0; run < runs; ++run) {
        setup.add(measure_first_frame(setup_program, setup_options, [](const harness::Session& s) {
            return harness::row_text(s, choice_row).find(setup_frame_done) != std::string::npos;
        }));
        score.add(measure_first_frame(VEL_BIN_DIR "/rscore", score_options, [](const harness::Session& s) {
            return harness::screen_text(s).find("Space to go on") != std::string::npos;
        }));
        double ms = time_to_frame("/bin/true", setup_options, [](const harness::Session& s) { return s.status.has_value(); });
        if (ms >= 0)
            true_times.push_back(ms);
        less.add(measure_first_frame("/usr/bin/less", less_options, [](const harness::Session& s) {
            return harness::screen_text(s).find("(END)") != std::string::npos;
        }));
    }
    std::printf("start to first complete frame, median of %d runs, and the memory then (VmRSS):\n", runs);
    std::printf("  rsetup  %8.3f ms  %6.0f KiB  (%d runs never showed it)\n", median(setup.times), median(setup.kib),
                setup.failures);
    std::printf("  rscore  %8.3f ms  %6.0f KiB  (%d runs never showed it)\n", median(score.times), median(score.kib),
                score.failures);
    std::printf("  less    %8.3f ms  %6.0f KiB  (%d runs never showed it)\n", median(less.times), median(less.kib),
                less.failures);
    std::printf("  a process that only starts and ends (true): %.3f ms\n", median(true_times));
    if (median(less.times) > 0) {
        std::printf("  rsetup / less: %.2f (target: at most 1.0)\n", median(setup.times) / median(less.times));
        std::printf("  rscore / less: %.2f (target: at most 1.0)\n", median(score.times) / median(less.times));
    }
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
    double ms = ticks_ms(ticks);
    std::printf("CPU while waiting 1 s for a key: %ld ticks = %.1f ms (target: none)\n", ticks, ms);
}

// 32 KB of malformed escape sequences pasted at rsetup's choice, then Y: the
// time and CPU until the name prompt shows, which is the time the key queue
// takes to drop them.
void report_malformed_paste()
{
    harness::TempDir dir;
    auto session = setup_at_choice(dir);
    if (!session) {
        std::printf("malformed paste: rsetup never showed its first frame\n");
        return;
    }
    std::string junk;
    const std::string_view pieces[] = {"\x1b[1;", "\x1b[[", "\x1bO1", "\x1b[9999999999", "\x1b[?\x01"};
    for (std::size_t i = 0; junk.size() < 32 * 1024; ++i)
        junk += pieces[i % std::size(pieces)];
    auto before = harness::cpu_ticks(session->pid);
    auto begin = Clock::now();
    // A whole unknown sequence last, so that the Y is a key of its own.
    harness::send(*session, junk + "\x1b[99zy");
    const bool prompt = harness::wait_for_text(*session, choice_row, "Enter Student Name:", milliseconds(60000));
    const double ms = elapsed_ms(begin);
    auto after = harness::cpu_ticks(session->pid);
    if (!prompt || !before || !after) {
        std::printf("malformed paste: the name prompt never came\n");
        return;
    }
    const double cpu_ms = ticks_ms(*after - *before);
    std::printf("%zu bytes of malformed escape sequences, then a key: %.1f ms to the key's effect, %.0f ms of CPU\n",
                junk.size(), ms, cpu_ms);
}

// Menus and passages ------------------------------------------------------

const std::string bin_dir = VEL_BIN_DIR;

// A passage of 60 text lines of ordinary prose, 60 to 70 characters each, and the
// same text as a plain file for less.
std::string passage_text(bool with_count)
{
    static constexpr std::string_view words[] = {
        "the", "river", "carried", "small", "boats", "past", "old", "mills", "where", "workers",
        "once", "ground", "grain", "into", "flour", "for", "distant", "markets", "and", "towns"};
    std::string text = with_count ? " 60 The mills of the valley\n" : "";
    std::size_t w = 0;
    for (int line = 0; line < 60; ++line) {
        std::string row;
        while (row.size() < 60) {
            if (!row.empty())
                row += ' ';
            row += words[w++ % std::size(words)];
        }
        text += row + '\n';
    }
    return text;
}

// Copies programs into one directory, as a course's program directory holds them.
void install(const std::string& dir, const std::string& from, const std::string& as)
{
    std::filesystem::copy_file(bin_dir + "/" + from, dir + "/" + as,
                               std::filesystem::copy_options::overwrite_existing);
}

// Bytes the session writes for one key's input, once it is quiet again.
std::size_t bytes_for_input(harness::Session& session, std::string_view input, std::string* shown = nullptr)
{
    harness::quiet(session, milliseconds(100));
    std::size_t before = harness::mark(session);
    harness::send(session, input);
    harness::quiet(session, milliseconds(100));
    std::string_view bytes = harness::written_since(session, before);
    if (shown)
        *shown = harness::printable(bytes);
    return bytes.size();
}

std::size_t bytes_for_key(harness::Session& session, harness::Key key, std::string* shown = nullptr)
{
    return bytes_for_input(session, harness::key_bytes(key), shown);
}

void report_menu()
{
    harness::TempDir course, programs;
    harness::write_file(course.file("sr_vel.dat"), harness::record_text("Ann"));
    harness::write_file(course.file("menu1.hlp"), "  2  0  0  0  0  0  0  0  0  3\nHelp\nMore\n");
    install(programs.path, "rmenu", "rmenu");
    install(programs.path, "vel_standin", "rtest");
    harness::Options options;
    options.cwd = course.path;
    options.env = {{"VEL_STANDIN_TEXT", "CHILD-FRAME"}, {"VEL_STANDIN_KEYS", "1"}};

    auto session = harness::start(programs.file("rmenu"), options);
    if (!harness::wait_for_text(*session, 23, "<ESC> EXIT")) {
        std::printf("menu: rmenu never showed its menu\n%s\n", harness::screen_text(*session).c_str());
        return;
    }
    std::string shown;
    std::size_t bytes = bytes_for_key(*session, harness::Key::down, &shown);
    std::printf("one mark move in the menu (Down): %zu bytes (target: at most 40)\n  %s\n", bytes, shown.c_str());

    std::vector<double> times;
    for (int run = 0; run < 20; ++run) {
        harness::quiet(*session, milliseconds(50));
        auto begin = Clock::now();
        harness::send(*session, "a");
        if (!harness::wait_for_text(*session, 0, "CHILD-FRAME"))
            break;
        times.push_back(elapsed_ms(begin));
        harness::send(*session, "x");  // the stand-in's one key: it ends, the menu comes back
        if (!harness::wait_for_text(*session, 23, "<ESC> EXIT"))
            break;
    }
    std::printf("menu choice to the child's first frame: %.3f ms, median of %zu runs\n", median(times), times.size());
}

void report_passage()
{
    harness::TempDir dir;
    harness::write_file(dir.file("velr05.p1"), passage_text(true));
    harness::write_file(dir.file("plain.txt"), passage_text(false));
    harness::Options options;
    options.cwd = dir.path;
    options.args = {"velr05.p1"};
    auto session = harness::start(bin_dir + "/vel_passage_view", options);
    if (!harness::wait_for_text(*session, 23, "Full <Home>")) {
        std::printf("passage: vel_passage_view never showed its window\n%s\n", harness::screen_text(*session).c_str());
        return;
    }
    std::string line_bytes, page_bytes;
    std::size_t line = bytes_for_key(*session, harness::Key::up, &line_bytes);
    bytes_for_key(*session, harness::Key::home);
    std::size_t page = bytes_for_key(*session, harness::Key::page_up, &page_bytes);

    harness::Options less_options;
    less_options.cwd = dir.path;
    less_options.args = {"plain.txt"};
    less_options.env = {{"LESSHISTFILE", "-"}, {"LESS", ""}};
    auto less = harness::start("/usr/bin/less", less_options);
    harness::wait_for_text(*less, 0, "the river");
    std::string less_line_bytes;
    // less reads its own keys: j is one line forward, Space one page.
    std::size_t less_line = bytes_for_input(*less, "j", &less_line_bytes);
    std::size_t less_page = bytes_for_input(*less, " ");

    std::printf("one line of passage scrolling (Up): %zu bytes; less for one line: %zu\n  %s\n  less: %s\n", line,
                less_line, line_bytes.c_str(), less_line_bytes.c_str());
    std::printf("one page of the full view (Pg Up): %zu bytes; less for one page: %zu\n", page, less_page);
    if (std::getenv("VEL_BENCH_SHOW"))
        std::printf("  %s\n", page_bytes.c_str());
}

// The timed test ------------------------------------------------------------

constexpr int clock_row = 1, clock_col = 56, box_row = 23, question_row = 10;

std::string clock_shown(const harness::Session& session)
{
    return harness::row_text(session, clock_row).substr(clock_col, 16);
}

// Waits for the clock display to change; false when it does not within 3 s.
bool next_tick(harness::Session& session)
{
    const std::string before = clock_shown(session);
    return harness::wait_until(session, [&] { return clock_shown(session) != before; }, milliseconds(3000));
}

void report_test()
{
    harness::TempDir dir;
    harness::copy_files(VEL_COURSE_DIR, dir.path);
    harness::write_file(dir.file("sr_vel.dat"), harness::record_text("Ann"));
    harness::Options options;
    options.cwd = dir.path;
    auto session = harness::start(bin_dir + "/rtest", options);
    harness::wait_for_text(*session, 23, "Press the Space Bar");
    harness::send_key(*session, harness::Key::space);
    if (!harness::wait_for_text(*session, question_row, "QUESTION:  1") || !next_tick(*session)) {
        std::printf("test: rtest never showed question 1 with its clock\n%s\n", harness::screen_text(*session).c_str());
        return;
    }

    // Ticks: the bytes between one change of the display and the next.
    std::vector<double> tick_bytes;
    std::string tick_shown;
    for (int tick = 0; tick < 5; ++tick) {
        harness::pump(*session, milliseconds(50));
        std::size_t before = harness::mark(*session);
        if (!next_tick(*session))
            break;
        harness::pump(*session, milliseconds(50));
        std::string_view bytes = harness::written_since(*session, before);
        tick_bytes.push_back(static_cast<double>(bytes.size()));
        tick_shown = harness::printable(bytes);
    }
    std::printf("one clock tick: %.0f bytes, median of %zu (target: at most 16, the clock's cells)\n  %s\n",
                median(tick_bytes), tick_bytes.size(), tick_shown.c_str());

    // A mark move just after a tick, so that no tick falls into it.
    next_tick(*session);
    std::size_t before = harness::mark(*session);
    harness::send_key(*session, harness::Key::right);
    harness::wait_until(*session, [&] { return harness::cell(*session, box_row, 9).glyph == "X"; });
    harness::pump(*session, milliseconds(20));
    std::string_view move = harness::written_since(*session, before);
    std::printf("one answer-mark move (Right): %zu bytes\n  %s\n", move.size(), harness::printable(move).c_str());

    // An answer saves the record (written whole, synced) before the next question shows.
    std::vector<double> answer_ms;
    for (int question = 2; question <= 11; ++question) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "QUESTION: %2d", question);
        auto begin = Clock::now();
        harness::send(*session, "s");
        if (!harness::wait_for_text(*session, question_row, expected))
            break;
        answer_ms.push_back(elapsed_ms(begin));
    }
    std::printf("answer to the next question on screen (record saved): %.2f ms, median of %zu\n", median(answer_ms),
                answer_ms.size());

    const int idle_seconds = std::getenv("VEL_BENCH_QUICK") ? 5 : 30;
    auto cpu_before = harness::cpu_ticks(session->pid);
    auto until = Clock::now() + std::chrono::seconds(idle_seconds);
    while (Clock::now() < until)
        harness::pump(*session, std::chrono::duration_cast<milliseconds>(until - Clock::now()) + milliseconds(1));
    auto cpu_after = harness::cpu_ticks(session->pid);
    if (cpu_before && cpu_after) {
        double seconds = ticks_ms(*cpu_after - *cpu_before) / 1000.0;
        std::printf("CPU over %d s of an idle question, clock shown: %.3f s (target: under 0.1 s)\n", idle_seconds,
                    seconds);
    }
}

// The explanation review -----------------------------------------------------

void report_explain()
{
    harness::TempDir dir;
    harness::copy_files(VEL_COURSE_DIR, dir.path);
    // The answer key: the 40 digits after the key file's first line.
    const std::string key_file = harness::read_file(dir.file("ar_vel.dat")).value_or("");
    const std::size_t keys_at = key_file.find('\n') + 1;
    if (keys_at == 0 || key_file.size() < keys_at + 40) {
        std::printf("explain: the sample course has no answer key\n");
        return;
    }
    // Questions 1 and 32 answered wrong, the 30 between right.
    std::string codes = key_file.substr(keys_at, 40);
    for (const std::size_t wrong : {0, 31})
        codes[wrong] = codes[wrong] == '1' ? '2' : '1';
    harness::write_file(dir.file("sr_vel.dat"), harness::record_text("Ann", "4", codes));
    harness::Options options;
    options.cwd = dir.path;
    auto session = harness::start(bin_dir + "/rexplain", options);
    harness::wait_for_text(*session, 0, "[Explanation Mode]");
    harness::send_key(*session, harness::Key::space);

    std::vector<double> times;
    std::size_t bytes = 0;
    for (int run = 0; run < 10; ++run) {
        if (!harness::wait_for_text(*session, 12, "<F1> to Examine ALL"))
            break;
        harness::send_key(*session, harness::Key::f5);
        if (!harness::wait_for_text(*session, 12, "Start from beginning"))
            break;
        harness::send_key(*session, harness::Key::f1);
        if (!harness::wait_for_text(*session, question_row, "QUESTION:   1 "))
            break;
        harness::quiet(*session, milliseconds(50));
        const std::size_t before = harness::mark(*session);
        auto begin = Clock::now();
        harness::send_key(*session, harness::Key::space);
        if (!harness::wait_for_text(*session, question_row, "QUESTION:  32 "))
            break;
        times.push_back(elapsed_ms(begin));
        harness::quiet(*session, milliseconds(50));
        bytes = harness::written_since(*session, before).size();
        harness::send_key(*session, harness::Key::escape);
    }
    if (times.empty()) {
        std::printf("explain: rexplain never showed question 32\n%s\n", harness::screen_text(*session).c_str());
        return;
    }
    std::printf("review: Space past 30 questions that do not match to the next one shown: %.2f ms, median of %zu "
                "(target: under 16 ms); %zu bytes\n",
                median(times), times.size(), bytes);
}

// The score report ----------------------------------------------------------

// Milliseconds from F9 to the score screen back with the printing window gone,
// as the median of `runs` prints; printed() says when a print has arrived.
template <typename Printed>
void time_prints(const char* what, score_fixture::ScoreRun& run, int runs, Printed printed)
{
    harness::Session& session = *run.session;
    const std::string screen = harness::screen_text(session);
    std::vector<double> times;
    for (int print = 1; print <= runs; ++print) {
        harness::quiet(session, milliseconds(50));
        const std::size_t before = harness::mark(session);
        auto begin = Clock::now();
        harness::send_key(session, harness::Key::f9);
        const bool back = harness::wait_until(session, [&] {
            return harness::written_since(session, before).find("P R I N T I N G") != std::string_view::npos &&
                   harness::screen_text(session) == screen;
        });
        if (!back)
            break;
        times.push_back(elapsed_ms(begin));
        if (!printed(print))
            break;
    }
    std::printf("F9 to the score screen back, printing %s: %.2f ms, median of %zu\n", what, median(times),
                times.size());
}

void report_score()
{
    const std::size_t report = score_fixture::thirty_three_report.size();
    {
        score_fixture::ScoreRun run(score_fixture::thirty_three_right);
        const std::string path = run.dir.file("reports.txt");
        if (!run.start({{"VEL_PRINTER", path}})) {
            std::printf("score: rscore never showed its score screen\n");
            return;
        }
        time_prints("to a file", run, 20, [&](int print) {
            return harness::read_file(path).value_or("").size() == static_cast<std::size_t>(print) * report;
        });
    }
    harness::PrintService service;
    harness::SocketPrinter printer(harness::SocketPrinter::Mode::record);
    if (!service.ok() || !service.add_raw_queue("vel", printer.uri())) {
        std::printf("score: no private print service: %s\n", service.error.c_str());
        return;
    }
    score_fixture::ScoreRun run(score_fixture::thirty_three_right);
    if (!run.start({{"CUPS_SERVER", service.server()}, {"VEL_PRINTER", "vel"}})) {
        std::printf("score: rscore never showed its score screen\n");
        return;
    }
    // Each print is waited for, so that the next F9 finds the queue idle.
    time_prints("to a raw queue of the print service", run, 10, [&](int print) {
        return printer.wait_received(static_cast<std::size_t>(print) * report, milliseconds(20000)) &&
               service.wait_idle("vel", milliseconds(20000));
    });
}

// The tutorial ----------------------------------------------------------------

// A one-question item file: four choices, each explained in nine lines; key 2.
std::string tutorial_item_file()
{
    std::string text = harness::fields({1, 0, 0, 0, 0, 0, 0, 0, 0, 0}) + "\nbench\n";
    text += harness::fields({6, 9, 9, 9, 9, 1, 2, 2, 3, 4, 5, 1, 0, 1}) + "\n";
    text += "Which choice is the best one?\n\nA  The first\nB  The second\nC  The third\nD  The fourth\n";
    for (int line = 1; line <= 36; ++line)
        text += "An explanation line that runs most of the way across the window, number " +
                std::to_string(line) + "\n";
    return text;
}

void report_tutor()
{
    std::vector<double> times;
    std::size_t open_bytes = 0, close_bytes = 0;
    for (int run = 0; run < 10; ++run) {
        harness::TempDir dir;
        harness::write_file(dir.file("velr05.dat"), tutorial_item_file());
        harness::write_file(dir.file("velr05.p1"), passage_text(true));
        harness::write_file(dir.file("vel_rt.hlp"), harness::fields({2, 0, 0, 0, 0, 0, 0, 0, 0, 2}) + "\nIntro\n");
        harness::write_file(dir.file("sr_vel.dat"), harness::record_text("Ann"));
        harness::Options options;
        options.cwd = dir.path;
        auto session = harness::start(bin_dir + "/rtutor", options);
        if (!harness::wait_for_text(*session, 4, "Intro"))
            break;
        harness::send_key(*session, harness::Key::space);
        if (!harness::wait_for_text(*session, 10, "QUESTION:   1"))
            break;
        harness::quiet(*session, milliseconds(50));
        auto begin = Clock::now();
        harness::send(*session, "b");
        if (!harness::wait_for_text(*session, 11, " BEST ANSWER B "))
            break;
        times.push_back(elapsed_ms(begin));
        close_bytes = bytes_for_key(*session, harness::Key::f5);
        open_bytes = bytes_for_key(*session, harness::Key::f5);
    }
    if (times.empty()) {
        std::printf("tutor: rtutor never showed its explanation\n");
        return;
    }
    std::printf("tutorial: a choice to its explanation on screen (record saved): %.2f ms, median of %zu\n",
                median(times), times.size());
    std::printf("tutorial: F5 on a nine-line explanation: %zu bytes to close it, %zu to open it\n", close_bytes,
                open_bytes);
}

// The logo -------------------------------------------------------------------

void report_logo()
{
    const std::optional<std::string> file = harness::read_file(std::string(VEL_COURSE_DIR) + "/vellogo.pic");
    if (!file) {
        std::printf("logo: the sample course has no vellogo.pic\n");
        return;
    }
    std::array<std::uint8_t, platform::picture_bytes> memory{};
    std::copy_n(file->begin(), std::min(file->size(), memory.size()), memory.begin());
    for (const int colours : {16, 256, 1 << 24}) {
        std::vector<double> times;
        std::size_t bytes = 0;
        for (int run = 0; run < 10; ++run) {
            auto begin = Clock::now();
            bytes = platform::chafa_picture_frame(memory, {platform::picture_form::cells, colours}).size();
            times.push_back(elapsed_ms(begin));
        }
        std::printf("logo in character cells, %d colours: %zu bytes, made in %.2f ms (median of %zu)\n", colours,
                    bytes, median(times), times.size());
    }
}

// The class view ----------------------------------------------------------------

void report_scores()
{
    constexpr int students = 10000;
    harness::TempDir dir;
    const std::string course = dir.file("course");
    std::filesystem::create_directory(course);
    harness::write_file(course + "/ar_vel.dat", "VEL answer key\n" + score_fixture::keys() + std::string(10, '1') +
                                                    std::string(10, '2') + std::string(10, '3') + std::string(10, '4'));
    constexpr std::array<const char*, 5> statuses = {"0", "1", "4", "5", "8"};
    std::vector<std::string> args = {"scores", "--course", course};
    unsigned long seed = 12345;
    for (int student = 0; student < students; ++student) {
        const std::string run = dir.file("s" + std::to_string(student));
        std::filesystem::create_directory(run);
        std::string codes;
        for (int question = 0; question < 40; ++question) {
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
            codes += "012349"[(seed >> 33) % 6];
        }
        harness::write_file(run + "/sr_vel.dat",
                            harness::record_text("Student " + std::to_string(student),
                                                 statuses[static_cast<std::size_t>(student) % statuses.size()], codes));
        args.push_back(run);
    }
    args.insert(args.begin(), bin_dir + "/velcourse");
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        auto begin = Clock::now();
        const harness::CommandResult scored = harness::run_command(args);
        const double ms = elapsed_ms(begin);
        const std::size_t lines = harness::split_lines(scored.out).size();
        if (scored.status != 0 || lines != students + 1) {
            std::printf("scores: velcourse scores ended with %d after %zu lines\n", scored.status, lines);
            return;
        }
        times.push_back(ms);
    }
    std::printf("class view: velcourse scores over %d run directories: %.1f ms, median of %zu (target: under 1 s)\n",
                students, median(times), times.size());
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
    report_malformed_paste();
    report_menu();
    report_passage();
    report_test();
    report_explain();
    report_score();
    report_tutor();
    report_logo();
    report_scores();
    return 0;
}
