// The status byte of the first parallel port. Bit 7 set: not busy; bit 4 set:
// selected. Until a printer is connected to this platform, the byte is a
// stand-in that reads "ready" and that tests can set.
#pragma once

#include <cstdint>

namespace platform {

constexpr std::uint8_t printer_not_busy = 0x80;
constexpr std::uint8_t printer_selected = 0x10;

std::uint8_t printer_status();
void set_printer_status(std::uint8_t status);

}  // namespace platform
