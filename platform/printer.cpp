// The printer over the system's print service (libcups) or a file.
//
// Every talk with the print service runs in a child process that the program
// waits for with a deadline and then kills: the library's own time limits do
// not cover every wait (a service that accepts the connection and never
// answers keeps it retrying), and the student's screen must never hang on it.
// The child only talks to the service and hands back one byte; it leaves
// through _exit, so nothing of the program's own ending (the terminal's
// restoring) runs twice. The library never asks for a password: it would prompt
// on the terminal the suite is drawing on.
#include "platform/printer.hpp"

#include <cups/cups.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/files.hpp"

namespace platform {

namespace {

std::optional<std::uint8_t> fixed_status;

constexpr std::uint8_t printer_busy = printer_selected;        // selected, busy
constexpr std::uint8_t printer_offline = printer_not_busy;     // not busy, not selected

// Opens the report file for appending without waiting on it (a fifo with no
// reader fails instead of blocking); -1 when it cannot be opened.
int open_report_file(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
}

const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// Stops a wait for the print service once its time limit has passed.
int stop_waiting(http_t*, void*) { return 0; }

// A connection to the print service with the time limits set, or nullptr.
http_t* connect_service() {
    cupsSetPasswordCB2(no_password, nullptr);
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                print_service_timeout_ms, nullptr);
    if (http != nullptr) httpSetTimeout(http, print_service_timeout_ms / 1000.0, stop_waiting, nullptr);
    return http;
}

// The queue's name as the service knows it: the named one, or the default.
struct service_queue {
    std::string name;
    std::uint8_t status = printer_offline;
};
service_queue find_queue(http_t* http, const std::string& wanted) {
    service_queue queue;
    cups_dest_t* dest = cupsGetNamedDest(http, wanted.empty() ? nullptr : wanted.c_str(), nullptr);
    if (dest == nullptr) return queue;
    queue.name = dest->name;
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool takes_jobs = accepting == nullptr || std::strcmp(accepting, "true") == 0;
    const int state_value = state != nullptr ? std::atoi(state) : IPP_PSTATE_STOPPED;
    if (!takes_jobs || state_value == IPP_PSTATE_STOPPED) queue.status = printer_offline;
    else if (state_value == IPP_PSTATE_PROCESSING) queue.status = printer_busy;
    else if (state_value == IPP_PSTATE_IDLE) queue.status = printer_ready;
    cupsFreeDests(1, dest);
    return queue;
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
        pollfd wanted{ends[0], POLLIN, 0};
        const int ready = ::poll(&wanted, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0) {
            std::uint8_t byte = 0;
            if (::read(ends[0], &byte, 1) == 1) answer = byte;
        }
        break;
    }
    ::close(ends[0]);
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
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

bool print_to_service(const std::string& wanted, std::string_view bytes, std::string_view title) {
    http_t* http = connect_service();
    if (http == nullptr) return false;
    const service_queue queue = find_queue(http, wanted);
    bool printed = false;
    if (!queue.name.empty()) {
        const std::string job_title(title);
        const char* name = queue.name.c_str();
        const int job = cupsCreateJob(http, name, job_title.c_str(), 0, nullptr);
        if (job > 0) {
            printed = cupsStartDocument(http, name, job, job_title.c_str(), CUPS_FORMAT_TEXT, 1) ==
                          HTTP_STATUS_CONTINUE &&
                      cupsWriteRequestData(http, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE &&
                      cupsFinishDocument(http, name) == IPP_STATUS_OK;
            // A job that did not get its document whole is not left to print half.
            if (!printed) cupsCancelJob2(http, name, job, 0);
        }
    }
    httpClose(http);
    return printed;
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
    const std::optional<std::uint8_t> status = in_child(
        [&] {
            http_t* http = connect_service();
            if (http == nullptr) return printer_offline;
            const std::uint8_t found = find_queue(http, destination.name).status;
            httpClose(http);
            return found;
        },
        status_limit_ms);
    return status.value_or(printer_offline);
}

bool print_document(std::string_view bytes, std::string_view title) {
    const printer_destination destination = current_destination();
    if (destination.is_file) return print_to_file(destination.name, bytes);
    const std::optional<std::uint8_t> printed = in_child(
        [&] { return static_cast<std::uint8_t>(print_to_service(destination.name, bytes, title) ? 1 : 0); },
        print_limit_ms);
    return printed == 1;
}

void set_printer_status(std::optional<std::uint8_t> status) { fixed_status = status; }

}  // namespace platform
