// The run and its terminal. The outermost program of a run (the owner) switches
// the terminal to raw mode and the alternate screen when it starts, and undoes
// both, in reverse order, on every way out: the end of the program, fatal, a
// stop signal and a crash. Every program of the run presents frames from the
// shared video memory; only the owner restores, so nothing of the shell shows
// between programs.
//
// Signal handlers only set flags (resize, stop) and write a byte to the signal
// pipe; the waits in the keyboard, sleep and process code poll that pipe and act
// on the flags. A crash handler restores the terminal and re-raises the signal.
#include "platform/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/clock.hpp"
#include "platform/display.hpp"
#include "platform/files.hpp"
#include "platform/picture.hpp"
#include "platform/presenter.hpp"
#include "platform/run_state.hpp"
#include "platform/signals.hpp"
#include "platform/video.hpp"

namespace platform {

namespace {

static_assert(sizeof(termios) <= saved_settings_capacity);

// DECSET 1049: save the cursor and switch to the cleared alternate screen.
constexpr std::string_view enter_sequence = "\x1b[?1049h";
// SGR 0, DECTCEM on (cursor shown), DECRST 1049: back to the normal screen.
constexpr std::string_view leave_sequence = "\x1b[0m\x1b[?25h\x1b[?1049l";

bool started = false;
bool output_is_terminal = false;
void (*hangup_save)(void*) = nullptr;
void* hangup_context = nullptr;  // the program state the save writes from
bool saving = false;

// One frame's bytes. Made before main, so it outlives the end-of-program frame.
std::string frame_buffer;

volatile std::sig_atomic_t resize_flag = 0;
volatile std::sig_atomic_t stop_flag = 0;
// A suspend (SIGTSTP) and a continue (SIGCONT) that came; only the owner takes them.
volatile std::sig_atomic_t suspend_flag = 0;
volatile std::sig_atomic_t continue_flag = 0;
// The signal pipe: reading end, writing end.
int wakeup_pipe[2] = {-1, -1};

void wake_waits() {
    if (wakeup_pipe[1] < 0) return;
    int saved_errno = errno;
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(wakeup_pipe[1], &byte, 1);  // a full pipe is awake enough
    errno = saved_errno;
}

// Signals that end the program through hang_up(), and those that mean a crash.
constexpr std::array crash_signals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
std::array<struct sigaction, crash_signals.size()> previous_crash_actions;

// Writes all of text to the terminal. A failed write is dropped: the terminal is
// gone, and there is no one left to tell.
void write_terminal(std::string_view text) { write_all(STDOUT_FILENO, text); }

void read_terminal_size() {
    run_state& s = state();
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        s.terminal_rows = size.ws_row;
        s.terminal_columns = size.ws_col;
    } else {
        s.terminal_rows = screen_rows;
        s.terminal_columns = screen_columns;
    }
}

// Undoes what take_terminal did; only calls that are safe in a signal handler.
void restore_terminal() {
    run_state& s = state();
    if (s.owner_pid != getpid() || !s.terminal_taken) return;
    s.terminal_taken = 0;
    write_terminal(leave_sequence);
    if (s.saved_settings_valid) {
        termios settings;
        std::memcpy(&settings, s.saved_settings.data(), sizeof settings);
        tcsetattr(STDIN_FILENO, TCSADRAIN, &settings);
    }
}

// Raw mode: no echo, no line editing, no signal or flow-control characters
// (Ctrl-C, Ctrl-Z and Ctrl-S are keys like any other), bytes as they come; made
// from the settings the terminal had before the run took it.
void set_raw_mode() {
    const run_state& s = state();
    if (!s.saved_settings_valid) return;
    termios raw;
    std::memcpy(&raw, s.saved_settings.data(), sizeof raw);
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

// Raw mode and the alternate screen, from the settings saved before.
void enter_terminal() {
    run_state& s = state();
    set_raw_mode();
    write_terminal(enter_sequence);
    s.terminal_taken = 1;
    read_terminal_size();
    invalidate_terminal();
}

void take_terminal() {
    run_state& s = state();
    termios settings{};
    if (tcgetattr(STDIN_FILENO, &settings) != 0) return;
    std::memcpy(s.saved_settings.data(), &settings, sizeof settings);
    s.saved_settings_valid = 1;
    enter_terminal();
}

// A stop asked for with SIGTSTP: the owner gives the shell its terminal back
// (the modes, the normal screen, the cursor) and stops. A job-control shell
// sends SIGTSTP to the whole job, so the run's other programs stop by
// themselves; the clock stands still from here on.
void suspend_run() {
    run_state& s = state();
    std::atomic_ref<std::int64_t>(s.stopped_since).store(real_time_seconds());
    restore_terminal();
    raise(SIGSTOP);
}

// Going on after SIGCONT: the time stopped is left out of the clock, raw mode
// and the alternate screen are taken again (the shell may have changed the
// modes meanwhile), and every program of the run is told to repaint whole, as
// after a resize.
void resume_run() {
    run_state& s = state();
    std::atomic_ref<std::int64_t> since(s.stopped_since);
    if (const std::int64_t began = since.load(); began != 0) {
        std::atomic_ref<std::int64_t>(s.stopped_seconds).fetch_add(std::max<std::int64_t>(real_time_seconds() - began, 0));
        since.store(0);
    }
    if (!output_is_terminal || !s.saved_settings_valid) return;
    if (s.terminal_taken)
        set_raw_mode();
    else
        enter_terminal();
    invalidate_terminal();
    ::kill(0, SIGWINCH);
}

void on_suspend_signal(int) {
    suspend_flag = 1;
    wake_waits();
}

void on_continue_signal(int) {
    continue_flag = 1;
    wake_waits();
}

void on_stop_signal(int signal_number) {
    if (stop_flag == 0) stop_flag = signal_number;
    wake_waits();
}

void on_resize_signal(int) {
    resize_flag = 1;
    wake_waits();
}

void on_crash_signal(int signal_number) {
    restore_terminal();
    for (std::size_t i = 0; i < crash_signals.size(); ++i)
        if (crash_signals[i] == signal_number) sigaction(signal_number, &previous_crash_actions[i], nullptr);
    raise(signal_number);
}

void install_handlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: waits return EINTR and look at the flags
    action.sa_handler = on_stop_signal;
    for (int signal_number : stop_signals) sigaction(signal_number, &action, nullptr);
    action.sa_handler = on_resize_signal;
    sigaction(SIGWINCH, &action, nullptr);
    // Only the owner gives the terminal back for a stop; the run's other programs
    // stop and go on as any program does.
    if (state().owner_pid == getpid() && state().terminal_taken) {
        action.sa_handler = on_suspend_signal;
        sigaction(SIGTSTP, &action, nullptr);
        action.sa_handler = on_continue_signal;
        sigaction(SIGCONT, &action, nullptr);
    }
    action.sa_handler = on_crash_signal;
    for (std::size_t i = 0; i < crash_signals.size(); ++i)
        sigaction(crash_signals[i], &action, &previous_crash_actions[i]);
}

// The end of every program: the last frame stays on the screen for the next
// program; the owner, ending the whole run, gives the shell its screen back.
void at_end() {
    present();
    restore_terminal();
}

// The next frame starts from what this one shows: no scroll is pending.
void clear_scroll_hint() {
    run_state& s = state();
    s.scroll_top = s.scroll_bottom = s.scroll_lines = s.scroll_mixed = 0;
}

// Writes text into video memory at the cursor the way the PC's console does:
// a newline starts the next row, and the screen scrolls up at the bottom.
void console_write(std::string_view text) {
    run_state& s = state();
    int row = std::clamp(s.cursor_row, 0, screen_rows - 1);
    int column = std::clamp(s.cursor_column, 0, screen_columns - 1);
    for (char c : text) {
        if (c == '\n') {
            column = 0;
            ++row;
        } else {
            s.cells[static_cast<std::size_t>(row * row_bytes + column * 2)] = static_cast<std::uint8_t>(c);
            if (++column == screen_columns) {
                column = 0;
                ++row;
            }
        }
        if (row == screen_rows) {
            scroll_up(1, 0, 0, screen_rows - 1, screen_columns - 1, 7);
            row = screen_rows - 1;
        }
    }
    set_cursor(row, column);
}

}  // namespace

bool take_resize() {
    if (resize_flag == 0) return false;
    resize_flag = 0;
    if (output_is_terminal) read_terminal_size();
    invalidate_terminal();
    return true;
}

int pending_stop_signal() { return stop_flag; }

int signal_wakeup_descriptor() { return wakeup_pipe[0]; }

void drain_signal_wakeup() {
    if (wakeup_pipe[0] < 0) return;
    char bytes[64];
    while (read(wakeup_pipe[0], bytes, sizeof bytes) > 0) {
    }
}

// One run per record: the outermost program locks the run directory, where the
// record lives, for as long as the run lasts. The descriptor is inherited by
// the programs the run starts, with wait or by replacement, so the lock stays
// with the run and goes when its last program ends; the kernel drops it with
// the processes, so a killed run never leaves it behind. A second copy started
// on the same directory finds it held and ends before it touches anything.
static void lock_run_directory() {
    const int directory = ::open(".", O_RDONLY | O_DIRECTORY);
    if (directory < 0) return;  // the record's own open reports what is wrong
    if (::flock(directory, LOCK_EX | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK) {
        ::close(directory);
        return;
    }
    constexpr std::string_view message =
        "VEL: another copy of VEL is using the student record in this directory; finish it first.\n";
    write_all(STDERR_FILENO, message);
    std::_Exit(99);
}

void start() {
    if (started) return;
    started = true;
    run_origin origin = open_run_state();
    if (origin != run_origin::inherited) lock_run_directory();
    output_is_terminal = isatty(STDOUT_FILENO) != 0;
    if (origin != run_origin::inherited && output_is_terminal && isatty(STDIN_FILENO))
        take_terminal();
    if (pipe2(wakeup_pipe, O_NONBLOCK | O_CLOEXEC) != 0) wakeup_pipe[0] = wakeup_pipe[1] = -1;
    install_handlers();
    std::atexit(at_end);
}

bool owns_terminal() { return started && state().owner_pid == getpid(); }

// While the terminal is smaller than the screen, it shows only a notice with
// the two sizes, drawn once per size; the program goes on underneath, and the
// whole screen is drawn again once the terminal is large enough.
static int notice_rows = -1, notice_columns = -1;
static void present_size_notice(int rows, int columns) {
    if (rows == notice_rows && columns == notice_columns) return;
    notice_rows = rows;
    notice_columns = columns;
    std::string text = "VEL needs 80 x 25; this terminal is " + std::to_string(columns) + " x " + std::to_string(rows) + ".";
    if (columns > 0 && static_cast<int>(text.size()) > columns) text.resize(static_cast<std::size_t>(columns));
    const int row = std::max(rows, 1) / 2 + 1;
    const int column = std::max((columns - static_cast<int>(text.size())) / 2, 0) + 1;
    write_terminal("\x1b[0m\x1b[?25l\x1b[2J\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H" + text);
    invalidate_terminal();
    state().presented_cursor_visible = 0;
}


void present() {
    run_state& s = state();
    if (!started || !output_is_terminal || !s.terminal_taken) return;
    take_resize();
    if (s.terminal_rows > 0 && (s.terminal_rows < screen_rows || s.terminal_columns < screen_columns)) {
        present_size_notice(s.terminal_rows, s.terminal_columns);
        return;
    }
    notice_rows = notice_columns = -1;
    if (graphics_mode_on()) {
        // The picture mode shows its picture, drawn once; the cells wait.
        if (const std::optional<std::string> picture = pending_picture_frame()) {
            write_terminal(*picture);
            invalidate_terminal();
            s.presented_cursor_visible = 0;
        }
        return;
    }
    terminal_view view{s.presented, s.presented_valid != 0, s.presented_cursor_row,
                       s.presented_cursor_column, s.presented_cursor_visible != 0,
                       s.presented_attribute};
    // Bit 5 of the cursor's start line hides it, as on the PC. A scroll of video
    // memory since the last frame lets the terminal scroll too.
    bool hint = s.scroll_mixed == 0 && s.scroll_lines != 0;
    frame_request request{s.cells, s.cursor_row, s.cursor_column, (s.cursor_start & 0x20) == 0,
                          display_monochrome(), s.terminal_rows, s.terminal_columns,
                          hint ? s.scroll_top : 0, hint ? s.scroll_bottom : 0, hint ? s.scroll_lines : 0};
    frame_buffer.clear();
    build_frame(request, view, frame_buffer);
    clear_scroll_hint();
    s.presented_valid = view.valid ? 1 : 0;
    s.presented_cursor_row = view.cursor_row;
    s.presented_cursor_column = view.cursor_column;
    s.presented_cursor_visible = view.cursor_visible ? 1 : 0;
    s.presented_attribute = view.attribute;
    write_terminal(frame_buffer);
}

void invalidate_terminal() {
    run_state& s = state();
    clear_scroll_hint();
    s.presented_valid = 0;
    s.presented_cursor_row = s.presented_cursor_column = -1;
    s.presented_attribute = -1;
}

void on_hangup(void (*save)(void*), void* context) {
    hangup_save = save;
    hangup_context = context;
}

void sleep_until_second(std::int64_t second) {
    present();
    // Only the signal pipe is waited on, so the keyboard's bytes stay unread.
    for (std::int64_t now = time_of_day_seconds(); now < second; now = time_of_day_seconds()) {
        const int wait_ms = static_cast<int>(std::min<std::int64_t>(second - now - 1, 3600) * 1000) +
                            milliseconds_to_next_second();
        pollfd wakeup{signal_wakeup_descriptor(), POLLIN, 0};
        if (::poll(&wakeup, wakeup.fd >= 0 ? 1 : 0, wait_ms) > 0) handle_pending_signals();
    }
}

void fail_with_lines(std::string_view lines, int status, std::string_view note) {
    run_state& s = state();
    if (started && output_is_terminal && s.terminal_taken && !owns_terminal()) {
        // Inside a run: the lines go on the shared screen, where the parent finds them.
        console_write(lines);
        present();
    } else {
        // The owner gives the terminal back first, so the lines stay on the
        // shell's screen after the program has ended.
        restore_terminal();
        write_terminal(lines);
    }
    if (!note.empty()) write_all(STDERR_FILENO, note);
    std::exit(status);
}

void take_suspend(pid_t child) {
    if (suspend_flag != 0) {
        suspend_flag = 0;
        if (child > 0) ::kill(child, SIGSTOP);
        suspend_run();
    }
    if (continue_flag != 0) {
        continue_flag = 0;
        resume_run();
        if (child > 0) ::kill(child, SIGCONT);
    }
}

void handle_pending_signals() {
    drain_signal_wakeup();
    take_suspend();
    take_resize();
    if (pending_stop_signal() != 0) hang_up();
}

void hang_up() {
    int signal_number = pending_stop_signal() != 0 ? pending_stop_signal() : SIGHUP;
    if (hangup_save != nullptr && !saving) {
        saving = true;
        hangup_save(hangup_context);
    }
    restore_terminal();
    // End the way the signal would have ended us, so a waiting parent sees it.
    std::signal(signal_number, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal_number);
    std::_Exit(128 + signal_number);
}

void sleep_milliseconds(int milliseconds) {
    present();
    using clock = std::chrono::steady_clock;
    const clock::time_point deadline = clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
        if (left <= 0) return;
        // The signal pipe (or nothing, before start()) is the only thing waited on.
        pollfd wake{signal_wakeup_descriptor(), POLLIN, 0};
        if (poll(&wake, 1, static_cast<int>(left)) != 0) {
            handle_pending_signals();
            present();
        }
    }
}

}  // namespace platform
