// The 320 x 200 four-colour picture's memory layout, shared by the program that
// shows it and the course tool that writes it: 16,384 bytes, the even lines
// first (80 bytes a line from byte 0), the odd lines from byte 8192; four
// pixels a byte, the leftmost in the top two bits. Bytes 8000..8191 and
// 16192..16383 are not displayed. Pixel values: 0 black, 1 cyan, 2 magenta,
// 3 white.
#pragma once

#include <cstddef>

namespace platform {

constexpr int picture_width = 320, picture_height = 200;
constexpr std::size_t picture_bytes = 16384;
constexpr std::size_t picture_line_bytes = 80, picture_odd_lines = 8192;

// The byte that holds pixel (x, y), and the shift of its two bits in it.
constexpr std::size_t picture_byte(int x, int y) {
    return (y % 2 == 1 ? picture_odd_lines : 0) + static_cast<std::size_t>(y / 2) * picture_line_bytes +
           static_cast<std::size_t>(x / 4);
}
constexpr int picture_shift(int x) { return 6 - 2 * (x % 4); }

// Whether byte `index` of the picture is shown on the screen.
constexpr bool picture_byte_displayed(std::size_t index) {
    return index < picture_odd_lines - 192 || (index >= picture_odd_lines && index < picture_bytes - 192);
}

}  // namespace platform
