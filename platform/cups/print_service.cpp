// The print service module: the status of a queue (the named one, or the
// default destination) and one plain-text job, through libcups. It is loaded
// only by the printer's child process, which has a deadline on it; these calls
// may wait on the service. The module holds no C++ run-time of its own (plain C
// calls and types only), so the program's and the module's never meet. The
// library never asks for a password: it would prompt on the terminal the suite
// is drawing on.
#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/printer.hpp"

namespace platform {

namespace {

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

// The queue as the service knows it: the named one, or the default.
void find_queue(http_t* http, const char* wanted, queue_answer* answer) {
    const bool named = wanted != nullptr && wanted[0] != '\0';
    if (named) std::snprintf(answer->queue.data(), answer->queue.size(), "%s", wanted);
    answer->status = printer_offline;
    cups_dest_t* dest = cupsGetNamedDest(http, named ? wanted : nullptr, nullptr);
    if (dest == nullptr) {
        // The service answered the connection; what it lacks is the queue.
        answer->problem = cupsLastError() >= IPP_STATUS_ERROR_INTERNAL ? queue_problem::no_service
                          : named                                      ? queue_problem::no_such_queue
                                                                       : queue_problem::no_default;
        return;
    }
    std::snprintf(answer->queue.data(), answer->queue.size(), "%s", dest->name);
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const bool takes_jobs = accepting == nullptr || std::strcmp(accepting, "true") == 0;
    const int state_value = state != nullptr ? std::atoi(state) : IPP_PSTATE_STOPPED;
    if (!takes_jobs) {
        answer->problem = queue_problem::not_accepting;
    } else if (state_value == IPP_PSTATE_STOPPED) {
        answer->problem = queue_problem::paused;
    } else if (state_value == IPP_PSTATE_PROCESSING) {
        answer->status = printer_busy;
        answer->problem = queue_problem::none;
    } else if (state_value == IPP_PSTATE_IDLE) {
        answer->status = printer_ready;
        answer->problem = queue_problem::none;
    } else {
        answer->problem = queue_problem::not_ready;
    }
    cupsFreeDests(1, dest);
}

void service_status(const char* wanted, queue_answer* answer) {
    http_t* http = connect_service();
    if (http == nullptr) {
        answer->status = printer_offline;
        answer->problem = queue_problem::no_service;
        return;
    }
    find_queue(http, wanted, answer);
    httpClose(http);
}

bool print_to_service(const char* wanted, const char* bytes, std::size_t size, const char* title) {
    http_t* http = connect_service();
    if (http == nullptr) return false;
    queue_answer queue;
    find_queue(http, wanted, &queue);
    bool printed = false;
    // A queue that changed its state since the check still takes the job.
    const bool found = queue.problem != queue_problem::no_service && queue.problem != queue_problem::no_default &&
                       queue.problem != queue_problem::no_such_queue;
    if (found) {
        const char* name = queue.queue.data();
        const int job = cupsCreateJob(http, name, title, 0, nullptr);
        if (job > 0) {
            printed = cupsStartDocument(http, name, job, title, CUPS_FORMAT_TEXT, 1) == HTTP_STATUS_CONTINUE &&
                      cupsWriteRequestData(http, bytes, size) == HTTP_STATUS_CONTINUE &&
                      cupsFinishDocument(http, name) == IPP_STATUS_OK;
            // A job that did not get its document whole is not left to print half.
            if (!printed) cupsCancelJob2(http, name, job, 0);
        }
    }
    httpClose(http);
    return printed;
}

constexpr print_service_calls calls = {service_status, print_to_service};

}  // namespace

}  // namespace platform

extern "C" __attribute__((visibility("default"))) const platform::print_service_calls* vel_print_service_calls() {
    return &platform::calls;
}
