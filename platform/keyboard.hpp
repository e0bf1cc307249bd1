// The PC keyboard on a terminal: bytes from the terminal become 16-bit key codes,
// scan code in the high byte and character code in the low byte, with the scan
// codes of a US PC keyboard. Keys without a character have character code 0.
//
// The decoder is a pure function over the bytes received so far; the key queue
// lives in the run's shared state, so keys typed ahead survive a program start.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

using key_code = std::uint16_t;

// Scan codes of the keys the suite uses by scan code.
namespace scan {
constexpr std::uint8_t escape = 1, backspace = 14, tab = 15, enter = 28, space = 57;
constexpr std::uint8_t f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66,
                       f9 = 67, f10 = 68;
constexpr std::uint8_t home = 71, up = 72, page_up = 73, left = 75, right = 77, end = 79,
                       down = 80, page_down = 81, insert = 82, del = 83;
}  // namespace scan

constexpr key_code make_key(std::uint8_t scan_code, std::uint8_t character) {
    return static_cast<key_code>(scan_code << 8 | character);
}
constexpr std::uint8_t key_scan(key_code key) { return static_cast<std::uint8_t>(key >> 8); }
constexpr std::uint8_t key_char(key_code key) { return static_cast<std::uint8_t>(key & 0xFF); }

// What the decoder makes of the bytes it has.
enum class decode_kind {
    key,           // a complete key: `key` holds it, `used` bytes were consumed
    need_more,     // a prefix of a known sequence: wait for more bytes
    not_sequence,  // no key: drop `used` bytes (an unknown sequence)
};

struct decode_result {
    decode_kind kind;
    key_code key;
    std::size_t used;
};

// Decodes the first key from bytes. When wait_expired is set no more bytes are
// coming soon, so a prefix is decided as it stands (a lone ESC is the ESC key).
decode_result decode_key(std::span<const std::uint8_t> bytes, bool wait_expired);

// Blocks until a key arrives and returns it; presents the frame first.
key_code read_key();

// True when a key is waiting; never blocks. Presents the frame first.
bool key_waiting();

// Drops every key typed and not yet read: the run's queue and what the terminal
// holds. A program that starts after another calls it, so keys meant for the
// one that ended are not taken as choices by the next.
void drop_typeahead();

// Waits at most timeout_ms for a key and says whether one is waiting; the key
// stays queued for read_key. Presents the frame first. A signal that comes
// during the wait is acted on as read_key acts on it.
bool wait_for_key(int timeout_ms);

}  // namespace platform
