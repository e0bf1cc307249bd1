// The printer: where a printed report goes, and the status byte a parallel
// port would give for it (bit 7 set: not busy; bit 4 set: selected).
//
// The destination is the print service's default destination, or the one named
// by VEL_PRINTER; a VEL_PRINTER with a '/' in it names a file that reports are
// appended to instead. The status comes from the destination: idle is ready, a
// job still printing is busy, and a paused queue, one that refuses jobs, one
// that does not exist, no default at all or no print service answering are not
// selected. A file is ready when it can be opened for appending. No call waits
// on the print service for more than a few seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

constexpr std::uint8_t printer_not_busy = 0x80;
constexpr std::uint8_t printer_selected = 0x10;
constexpr std::uint8_t printer_ready = printer_not_busy | printer_selected;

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

// Sends the bytes as one plain-text document titled `title`; true only when the
// destination took all of them.
bool print_document(std::string_view bytes, std::string_view title);

// The system's print service: a queue's status byte ("" for the default
// destination) and one plain-text document; both may wait on the service.
struct print_service {
    std::uint8_t (*status)(const std::string& queue);
    bool (*print)(const std::string& queue, std::string_view bytes, std::string_view title);
};
// Only a program that prints links the service in and names it here; without
// one, a printer that is not a file is not selected.
void use_print_service(const print_service& service);

// Fixes the status byte for tests of the printer check; nullopt asks the
// destination again.
void set_printer_status(std::optional<std::uint8_t> status);

}  // namespace platform
