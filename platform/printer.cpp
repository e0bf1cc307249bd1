// The printer: the system's print service, where the program has one, or a file.
//
// Every talk with the print service runs in a child process that the program
// waits for with a deadline and then kills: the library's own time limits do
// not cover every wait (a service that accepts the connection and never
// answers keeps it retrying), and the student's screen must never hang on it.
// The child only talks to the service and hands back one byte; it leaves
// through _exit, so nothing of the program's own ending (the terminal's
// restoring) runs twice.
#include "platform/printer.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/files.hpp"
#include "platform/signals.hpp"
#include "platform/terminal.hpp"

namespace platform {

namespace {

std::optional<std::uint8_t> fixed_status;
const print_service* service = nullptr;

constexpr std::uint8_t printer_offline = printer_not_busy;  // not busy, not selected

// Opens the report file for appending without waiting on it (a fifo with no
// reader fails instead of blocking); -1 when it cannot be opened.
int open_report_file(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
}

// The byte that work() gives back in a child process, or nullopt when the child
// did not give one within the time limit (it is then killed).
template <typename Work>
std::optional<std::uint8_t> in_child(Work work, int limit_ms) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return std::nullopt;
    }
    if (child == 0) {
        ::close(ends[0]);
        const std::uint8_t answer = work();
        (void)!::write(ends[1], &answer, 1);
        ::_exit(0);
    }
    ::close(ends[1]);
    std::optional<std::uint8_t> answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        // A stop signal while the child works ends the wait, so the program can
        // act on it at once.
        std::array<pollfd, 2> wanted = {{{ends[0], POLLIN, 0}, {signal_wakeup_descriptor(), POLLIN, 0}}};
        const nfds_t count = wanted[1].fd >= 0 ? 2 : 1;
        const int ready = ::poll(wanted.data(), count, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0 && (wanted[0].revents & (POLLIN | POLLHUP)) != 0) {
            std::uint8_t byte = 0;
            if (::read(ends[0], &byte, 1) == 1) answer = byte;
            break;
        }
        if (ready > 0 && pending_stop_signal() == 0) {
            drain_signal_wakeup();  // a resize: go on waiting
            continue;
        }
        break;
    }
    ::close(ends[0]);
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (pending_stop_signal() != 0) handle_pending_signals();
    return answer;
}

// The longest a status check, or a print, may keep the student waiting.
constexpr int status_limit_ms = print_service_timeout_ms + 500;
constexpr int print_limit_ms = 2 * print_service_timeout_ms;

bool print_to_file(const std::string& path, std::string_view bytes) {
    const int fd = open_report_file(path);
    if (fd < 0) return false;
    // The descriptor was opened without waiting; the writes may wait.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const bool written = write_all(fd, bytes);
    return ::close(fd) == 0 && written;
}

}  // namespace

printer_destination current_destination() {
    printer_destination destination;
    const char* value = std::getenv("VEL_PRINTER");
    if (value == nullptr) return destination;
    destination.name = value;
    destination.is_file = destination.name.find('/') != std::string::npos;
    return destination;
}

std::uint8_t printer_status() {
    if (fixed_status) return *fixed_status;
    const printer_destination destination = current_destination();
    if (destination.is_file) {
        const int fd = open_report_file(destination.name);
        if (fd < 0) return printer_offline;
        ::close(fd);
        return printer_ready;
    }
    if (service == nullptr) return printer_offline;
    const std::optional<std::uint8_t> status =
        in_child([&] { return service->status(destination.name); }, status_limit_ms);
    return status.value_or(printer_offline);
}

bool print_document(std::string_view bytes, std::string_view title) {
    const printer_destination destination = current_destination();
    if (destination.is_file) return print_to_file(destination.name, bytes);
    if (service == nullptr) return false;
    const std::optional<std::uint8_t> printed = in_child(
        [&] { return static_cast<std::uint8_t>(service->print(destination.name, bytes, title) ? 1 : 0); },
        print_limit_ms);
    return printed == 1;
}

void set_printer_status(std::optional<std::uint8_t> status) { fixed_status = status; }

void use_print_service(const print_service& calls) { service = &calls; }

}  // namespace platform
