// Writing to files and to the terminal: a write may take only part of the text,
// or be cut short by a signal, so every writer goes through the one loop here.
#pragma once

#include <string_view>

namespace platform {

// Writes all of text to the descriptor, carrying on after partial writes and
// interruptions. False when a write fails or takes nothing. Only calls that are
// safe in a signal handler.
bool write_all(int fd, std::string_view text);

}  // namespace platform
