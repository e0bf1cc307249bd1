// The system's print service through libcups: the status of a queue (the named
// one, or the default destination) and one plain-text job. These calls may wait
// on the service; the printer runs them in a child with a deadline. The library
// never asks for a password: it would prompt on the terminal the suite is
// drawing on.
#include "platform/cups/print_service.hpp"

#include <cups/cups.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr std::uint8_t printer_busy = printer_selected;     // selected, busy
constexpr std::uint8_t printer_offline = printer_not_busy;  // not busy, not selected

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

std::uint8_t service_status(const std::string& wanted) {
    http_t* http = connect_service();
    if (http == nullptr) return printer_offline;
    const std::uint8_t status = find_queue(http, wanted).status;
    httpClose(http);
    return status;
}

}  // namespace

const print_service cups_print_service = {service_status, print_to_service};

}  // namespace platform
