// The first parallel port's status byte. No printer port exists on this
// platform yet: the byte reads "not busy, selected" unless a test sets it.
#include "platform/printer.hpp"

namespace platform {

namespace {
std::uint8_t status_byte = printer_not_busy | printer_selected;
}  // namespace

std::uint8_t printer_status() { return status_byte; }

void set_printer_status(std::uint8_t status) { status_byte = status; }

}  // namespace platform
