// The PC keyboard on a terminal (being written).
#include "platform/keyboard.hpp"

namespace platform {
decode_result decode_key(std::span<const std::uint8_t>, bool) { return {decode_kind::not_sequence, 0, 1}; }
key_code read_key() { return make_key(scan::escape, 27); }
bool key_waiting() { return false; }
}  // namespace platform
