// Compiled terminfo entries: a header of six little-endian 16-bit numbers (magic,
// sizes of the names, booleans, numbers, string offsets, string table), then the
// names, the booleans, a pad byte to an even offset, and the numbers, 16-bit in
// the legacy format (magic 0432) and 32-bit in the extended one (magic 01036).
// max_colors is number 13.
#include "platform/terminfo.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.hpp"

namespace platform {

namespace {

constexpr int legacy_magic = 0432;
constexpr int extended_magic = 01036;
constexpr int max_colors_index = 13;
// Entries are a few kilobytes; anything larger is not one.
constexpr std::size_t entry_limit = 1 << 16;

int read16(std::span<const unsigned char> bytes, std::size_t at) {
    return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Opened by the suite's one open rule, so a fifo or a huge file in an entry's
// place is passed over like a missing entry.
bool readable_entry(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* file = open_regular_file(path.c_str(), entry_limit);
    if (file == nullptr) return false;
    out.clear();
    for (int byte = std::getc(file); byte != EOF; byte = std::getc(file)) out.push_back(static_cast<unsigned char>(byte));
    const bool read = std::ferror(file) == 0;
    std::fclose(file);
    return read && !out.empty();
}

}  // namespace

std::optional<int> terminfo_max_colors(std::span<const unsigned char> entry) {
    if (entry.size() < 12) return std::nullopt;
    int magic = read16(entry, 0);
    int number_size = magic == legacy_magic ? 2 : magic == extended_magic ? 4 : 0;
    if (number_size == 0) return std::nullopt;
    int names = read16(entry, 2), booleans = read16(entry, 4), numbers = read16(entry, 6);
    if (names < 0 || booleans < 0 || numbers < 0) return std::nullopt;
    // An entry with fewer numbers, or an absent (-1) or cancelled (-2) one: no colours.
    if (numbers <= max_colors_index) return 0;
    std::size_t at = 12 + static_cast<std::size_t>(names) + static_cast<std::size_t>(booleans);
    if (at % 2 != 0) ++at;
    at += static_cast<std::size_t>(max_colors_index * number_size);
    if (at + static_cast<std::size_t>(number_size) > entry.size()) return std::nullopt;
    if (number_size == 2) return std::max(read16(entry, at), 0);
    std::uint32_t value = static_cast<std::uint32_t>(entry[at]) | entry[at + 1] << 8 |
                          entry[at + 2] << 16 | static_cast<std::uint32_t>(entry[at + 3]) << 24;
    return std::max(static_cast<int>(static_cast<std::int32_t>(value)), 0);
}

std::optional<int> terminal_colours(std::string_view term) {
    // A name that could leave the terminfo directories is no terminal's name.
    if (term.empty() || term.find('/') != std::string_view::npos || term.front() == '.')
        return std::nullopt;
    std::vector<std::string> directories;
    if (const char* own = std::getenv("TERMINFO"); own && *own) directories.emplace_back(own);
    if (const char* home = std::getenv("HOME"); home && *home)
        directories.push_back(std::string(home) + "/.terminfo");
    if (const char* list = std::getenv("TERMINFO_DIRS"); list && *list) {
        std::string_view rest(list);
        while (!rest.empty()) {
            std::size_t colon = rest.find(':');
            std::string_view one = rest.substr(0, colon);
            if (!one.empty()) directories.emplace_back(one);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
        directories.emplace_back(d);
    static constexpr char hex[] = "0123456789abcdef";
    std::vector<unsigned char> entry;
    for (const std::string& directory : directories) {
        unsigned char first = static_cast<unsigned char>(term.front());
        std::string by_letter = directory + '/' + static_cast<char>(first) + '/' + std::string(term);
        std::string by_hex = directory + '/' + hex[first >> 4] + hex[first & 15] + '/' + std::string(term);
        if (readable_entry(by_letter, entry) || readable_entry(by_hex, entry))
            return terminfo_max_colors(entry);
    }
    return std::nullopt;
}

}  // namespace platform
