// The system's print service (libcups), for the program that prints.
#pragma once

#include "platform/printer.hpp"

namespace platform {

extern const print_service cups_print_service;

}  // namespace platform
