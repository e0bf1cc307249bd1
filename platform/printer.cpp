// The printer: the system's print service, through its module, or a file.
//
// Every talk with the print service runs in a child process that the program
// waits for with a deadline and then kills: the library's own time limits do
// not cover every wait (a service that accepts the connection and never
// answers keeps it retrying), and the student's screen must never hang on it.
// The child loads the print service's module, talks to the service and hands
// back its answer as bytes; it leaves through _exit, so nothing of the
// program's own ending (the terminal's restoring) runs twice. The program itself
// never loads the module.
#include "platform/printer.hpp"

#include <dlfcn.h>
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
#include <type_traits>

#include "platform/files.hpp"
#include "platform/process.hpp"
#include "platform/signals.hpp"
#include "platform/terminal.hpp"

namespace platform {

namespace {

std::optional<std::uint8_t> fixed_status;
std::string fixed_reason;
std::string last_reason;  // why the last status was not selected

// Opens the report file for appending without waiting on it (a fifo with no
// reader fails instead of blocking); -1 when it cannot be opened.
int open_report_file(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
}

// Waits until fd is ready for `events` (or has an error or its end) before the
// deadline. The signal pipe is polled beside it: a resize or a stop and
// continue is taken on the way and the wait goes on, while a stop signal ends
// the wait, so the program can act on it at once. False when the deadline
// passed, the poll failed or a stop signal came.
bool wait_ready(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (pending_stop_signal() != 0) return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        std::array<pollfd, 2> wanted = {{{fd, events, 0}, {signal_wakeup_descriptor(), POLLIN, 0}}};
        const nfds_t count = wanted[1].fd >= 0 ? 2 : 1;
        const int ready = ::poll(wanted.data(), count, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return false;
        if ((wanted[0].revents & (events | POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
        if ((wanted[1].revents & POLLIN) != 0 && pending_stop_signal() == 0) {
            drain_signal_wakeup();
            take_suspend();
        }
    }
}

// What work() gives back in a child process, or nullopt when the child did not
// give it whole within the time limit (it is then killed).
template <typename Answer, typename Work>
std::optional<Answer> in_child(Work work, int limit_ms) {
    static_assert(std::is_trivially_copyable_v<Answer>);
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
        const Answer answer = work();
        (void)!write_all(ends[1], std::string_view(reinterpret_cast<const char*>(&answer), sizeof answer));
        ::_exit(0);
    }
    ::close(ends[1]);
    std::array<char, sizeof(Answer)> bytes{};
    std::size_t got = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (got < bytes.size() && wait_ready(ends[0], POLLIN, deadline)) {
        const ssize_t count = ::read(ends[0], bytes.data() + got, bytes.size() - got);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        got += static_cast<std::size_t>(count);
    }
    std::optional<Answer> answer;
    if (got == bytes.size()) {
        Answer whole;
        std::memcpy(&whole, bytes.data(), sizeof whole);
        answer = whole;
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

// The print service's calls, in the child: the module beside the programs,
// loaded there; nullptr when it cannot be.
const print_service_calls* load_print_service() {
    const std::string path = beside_program(print_service_module);
    if (path.empty()) return nullptr;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) return nullptr;
    const auto entry = reinterpret_cast<print_service_entry_type>(::dlsym(module, print_service_entry));
    return entry != nullptr ? entry() : nullptr;
}

// A queue's name for a message: the service's own, or the one asked for.
std::string queue_name(const queue_answer& answer, const std::string& asked) {
    const std::size_t length = ::strnlen(answer.queue.data(), answer.queue.size());
    return length > 0 ? std::string(answer.queue.data(), length) : asked;
}

std::string service_reason(const queue_answer& answer, const std::string& asked) {
    const std::string name = queue_name(answer, asked);
    switch (answer.problem) {
        case queue_problem::none: return {};
        case queue_problem::no_service: return "No print service is answering.";
        case queue_problem::no_default: return "No default printer is set.";
        case queue_problem::no_such_queue: return "There is no printer " + name + ".";
        case queue_problem::paused: return "Printer " + name + " is paused.";
        case queue_problem::not_accepting: return "Printer " + name + " is not accepting jobs.";
        case queue_problem::not_ready: return "Printer " + name + " is not ready.";
        case queue_problem::no_module: return "The print service's module cannot be loaded.";
    }
    return "The print service gave an answer this program does not know.";
}

// The report written to a file, a fifo or a device, with the same deadline as
// a print to the service: a reader that stops taking data, or a device that
// does, makes a failed print, not a program that hangs. The descriptor stays
// non-blocking and every wait polls the signal pipe too, so a stop signal ends
// the program at once. A reader that goes away is a failed write (EPIPE), not
// the end of the program: SIGPIPE is ignored while the report is written.
bool print_to_file(const std::string& path, std::string_view bytes) {
    const int fd = open_report_file(path);
    if (fd < 0) return false;
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(print_limit_ms);
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(count));
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) || !wait_ready(fd, POLLOUT, deadline)) {
            break;  // a write error, the deadline or a stop signal: the report is not whole
        }
    }
    const bool closed = ::close(fd) == 0;
    ::sigaction(SIGPIPE, &previous, nullptr);
    if (pending_stop_signal() != 0) handle_pending_signals();
    return closed && bytes.empty();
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
    last_reason.clear();
    if (fixed_status) {
        last_reason = fixed_reason;
        return *fixed_status;
    }
    const printer_destination destination = current_destination();
    if (destination.is_file) {
        const int fd = open_report_file(destination.name);
        if (fd < 0) {
            last_reason = "Cannot open " + destination.name + ": " + std::strerror(errno) + ".";
            return printer_offline;
        }
        ::close(fd);
        return printer_ready;
    }
    const std::optional<queue_answer> answer = in_child<queue_answer>(
        [&] {
            queue_answer found;
            const print_service_calls* service = load_print_service();
            if (service == nullptr) {
                found.problem = queue_problem::no_module;
                return found;
            }
            service->status(destination.name.c_str(), &found);
            return found;
        },
        status_limit_ms);
    if (!answer) {
        last_reason = "The print service did not answer in time.";
        return printer_offline;
    }
    last_reason = service_reason(*answer, destination.name);
    return answer->status;
}

std::string printer_reason() { return last_reason; }

bool print_document(std::string_view bytes, std::string_view title) {
    const printer_destination destination = current_destination();
    if (destination.is_file) return print_to_file(destination.name, bytes);
    const std::string title_text(title);
    const std::optional<bool> printed = in_child<bool>(
        [&] {
            const print_service_calls* service = load_print_service();
            return service != nullptr &&
                   service->print(destination.name.c_str(), bytes.data(), bytes.size(), title_text.c_str());
        },
        print_limit_ms);
    return printed == true;
}

void set_printer_status(std::optional<std::uint8_t> status, std::string_view reason) {
    fixed_status = status;
    fixed_reason = reason;
}

}  // namespace platform
