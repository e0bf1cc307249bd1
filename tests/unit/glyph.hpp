// The code point of a code page 437 glyph, read back from its UTF-8 (one to
// three bytes), for tests that compare glyphs with what a terminal holds.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/cp437.hpp"

namespace test_glyph {

inline char32_t code_point(std::uint8_t code) {
    std::string_view glyph = platform::cp437_glyph(code);
    char32_t c = static_cast<unsigned char>(glyph[0]);
    if (glyph.size() == 2) c = (c & 0x1F) << 6 | (glyph[1] & 0x3F);
    if (glyph.size() == 3) c = (c & 0x0F) << 12 | (glyph[1] & 0x3F) << 6 | (glyph[2] & 0x3F);
    return c;
}

}  // namespace test_glyph
