// The printer: where a printed report goes, and the status byte a parallel
// port would give for it (bit 7 set: not busy; bit 4 set: selected).
//
// The destination is the print service's default destination, or the one named
// by VEL_PRINTER; a VEL_PRINTER with a '/' in it names a file that reports are
// appended to instead. The status comes from the destination: idle is ready, a
// job still printing is busy, and a paused queue, one that refuses jobs, one
// that does not exist, no default at all or no print service answering are not
// selected, each with its reason in words. A file is ready when it can be
// opened for appending. No call waits on the print service for more than a few
// seconds.
//
// The print service's library is loaded only in the child process that talks to
// it (from a module beside the programs), so a program that never prints never
// loads it, and one that prints keeps the memory it had.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr std::uint8_t printer_not_busy = 0x80;
constexpr std::uint8_t printer_selected = 0x10;
constexpr std::uint8_t printer_ready = printer_not_busy | printer_selected;
constexpr std::uint8_t printer_busy = printer_selected;     // selected, busy
constexpr std::uint8_t printer_offline = printer_not_busy;  // not busy, not selected

// How long a connection to the print service, or one request on it, may take.
constexpr int print_service_timeout_ms = 3000;

// Where reports go, from VEL_PRINTER.
struct printer_destination {
    bool is_file = false;
    std::string name;  // the file's path, or the queue's name ("" for the default)
};
printer_destination current_destination();

// The status byte of the destination, asked afresh on each call.
std::uint8_t printer_status();

// Why the last printer_status() was not selected, in words, or empty when it
// was selected (or its reason is not known).
std::string printer_reason();

// What a student can do about a printer that is not selected.
constexpr std::string_view printer_choice_hint = "Set VEL_PRINTER to another printer or to a file.";

// Sends the bytes as one plain-text document titled `title`; true only when the
// destination took all of them.
bool print_document(std::string_view bytes, std::string_view title);

// Fixes the status byte (and the reason given with it) for tests of the printer
// check; nullopt asks the destination again.
void set_printer_status(std::optional<std::uint8_t> status, std::string_view reason = {});

// ---------------------------------------------------------------- the module

// Why the print service finds a queue not selected.
enum class queue_problem : std::uint8_t {
    none,           // selected (ready or busy)
    no_service,     // no print service answers
    no_default,     // the service has no default destination
    no_such_queue,  // the service has no queue of that name
    paused,         // the queue is stopped
    not_accepting,  // the queue refuses jobs
    not_ready,      // a state the service gave that is neither idle nor printing
    no_module,      // the module itself could not be loaded (the printer's own finding)
};

// What the print service says of a queue. It comes back from a child process
// as plain bytes.
struct queue_answer {
    std::uint8_t status = printer_offline;
    queue_problem problem = queue_problem::no_service;
    std::array<char, 128> queue{};  // the queue's name as the service knows it, ending in NUL
};

// The module's calls, in plain C types: the module has a run-time of its own.
struct print_service_calls {
    void (*status)(const char* queue, queue_answer* answer);
    bool (*print)(const char* queue, const char* bytes, std::size_t size, const char* title);
};

// The module's file beside the programs, and the one function it exports.
constexpr std::string_view print_service_module = "vel_print_service.so";
constexpr char print_service_entry[] = "vel_print_service_calls";
using print_service_entry_type = const print_service_calls* (*)();

}  // namespace platform
