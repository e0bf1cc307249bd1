// How many colours the terminal named by TERM has, read from its compiled terminfo
// entry. Only the one number is needed, so the entry is parsed here rather than
// through a curses library.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace platform {

// The max_colors number of a compiled terminfo entry (0 when the entry has none);
// nothing when the bytes are not a terminfo entry.
std::optional<int> terminfo_max_colors(std::span<const unsigned char> entry);

// max_colors for the terminal named term, searched where terminfo entries live
// ($TERMINFO, ~/.terminfo, $TERMINFO_DIRS, /etc/terminfo, /lib/terminfo,
// /usr/share/terminfo); nothing when no entry is found.
std::optional<int> terminal_colours(std::string_view term);

}  // namespace platform
