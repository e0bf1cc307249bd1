// Starting the suite's programs. A program is looked up only beside the running
// program's own executable, by a plain name (no directory part, ".exe" dropped),
// so neither the current directory, which holds course data, nor PATH can decide
// what runs. The child inherits the run's shared state and the terminal.
#include "platform/process.hpp"

#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "platform/signals.hpp"
#include "platform/terminal.hpp"

extern char** environ;

namespace platform {

namespace {

// The directory of this program's executable, or empty when it cannot be told.
std::string program_directory() {
    std::string path(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The full path of a sibling program, or empty (errno set) when the name is not
// a plain program name.
std::string program_path(std::string_view program) {
    constexpr std::string_view suffix = ".exe";
    if (program.size() > suffix.size() && program.substr(program.size() - suffix.size()) == suffix)
        program.remove_suffix(suffix.size());
    return beside_program(program);
}

// A program ready to start: its path and its argument vector.
struct prepared_start {
    std::string path;
    std::vector<std::string> texts;
    std::vector<char*> pointers;  // into texts, ending with a null
};

// Finds the program and builds its arguments; false (errno set) when the name
// is not a plain program name. The frame is presented, so the program starts on
// the screen as it is.
bool prepare(std::string_view program, std::span<const std::string_view> arguments,
             prepared_start& start) {
    start.path = program_path(program);
    if (start.path.empty()) return false;
    for (std::string_view a : arguments) start.texts.emplace_back(a);
    for (std::string& t : start.texts) start.pointers.push_back(t.data());
    start.pointers.push_back(nullptr);
    present();
    return true;
}

}  // namespace

std::string beside_program(std::string_view name) {
    std::string directory = program_directory();
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos || directory.empty()) {
        errno = ENOENT;
        return {};
    }
    return directory + '/' + std::string(name);
}

child_end run_and_wait(std::string_view program, std::span<const std::string_view> arguments) {
    prepared_start start;
    if (!prepare(program, arguments, start)) return {};
    pid_t child = 0;
    int error = posix_spawn(&child, start.path.c_str(), nullptr, nullptr, start.pointers.data(), environ);
    if (error != 0) {
        errno = error;
        return {};
    }
    // Wait for the child. A stop signal is passed on to it, so it can save its work,
    // and acted on here only once it has ended. The child's end is polled beside the
    // signal pipe (a pidfd), so a signal that comes just before the wait is not missed.
    int end_descriptor = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    bool forwarded = false;
    int status = 0;
    for (;;) {
        if (int signal_number = pending_stop_signal(); signal_number != 0 && !forwarded) {
            kill(child, signal_number);
            forwarded = true;
        }
        if (end_descriptor >= 0) {
            std::array<pollfd, 2> waits{{{end_descriptor, POLLIN, 0}, {signal_wakeup_descriptor(), POLLIN, 0}}};
            if (poll(waits.data(), waits.size(), -1) < 0 && errno != EINTR) {
                close(end_descriptor);  // wait the plain way from here on
                end_descriptor = -1;
                continue;
            }
            if (waits[1].revents & POLLIN) {
                drain_signal_wakeup();
                take_suspend(child);
                take_resize();
                continue;
            }
            if ((waits[0].revents & POLLIN) == 0) continue;
        }
        pid_t ended = waitpid(child, &status, end_descriptor >= 0 ? WNOHANG : 0);
        if (ended == child) break;
        if (ended < 0 && errno != EINTR) {
            if (end_descriptor >= 0) close(end_descriptor);
            return {};
        }
        take_resize();
    }
    if (end_descriptor >= 0) close(end_descriptor);
    if (pending_stop_signal() != 0) hang_up();
    if (WIFSIGNALED(status)) {
        // It may have died in the middle of a frame.
        invalidate_terminal();
        return {true, 0, WTERMSIG(status)};
    }
    return {true, WEXITSTATUS(status), 0};
}

int spawn_wait(std::string_view program, std::span<const std::string_view> arguments) {
    const child_end end = run_and_wait(program, arguments);
    if (!end.started) return -1;
    return end.signal != 0 ? 128 + end.signal : end.exit_status;
}

int replace_program(std::string_view program, std::span<const std::string_view> arguments) {
    prepared_start start;
    if (!prepare(program, arguments, start)) return -1;
    execv(start.path.c_str(), start.pointers.data());
    return -1;
}

}  // namespace platform
