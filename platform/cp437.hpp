// Code page 437, the PC's character set, and its standard Unicode glyphs.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// UTF-8 text of the glyph for a code page 437 code: 1..31 and 127 are the PC's
// graphic glyphs (smileys, arrows ...), 0 shows as a blank.
std::string_view cp437_glyph(std::uint8_t code);

// The code page 437 code whose glyph is this code point, or -1 when none is.
int cp437_from_unicode(char32_t code_point);

}  // namespace platform
