// The picture mode's pieces without a terminal: the four-colour layout decoded
// to pixels, the frame libchafa makes of it, and the graphics probe's answer
// when there is no terminal to show a picture on.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/chafa/picture_frame.hpp"
#include "platform/picture.hpp"

namespace {

using platform::picture_bytes;

TEST(Picture, DecodesTheFourColourLayout) {
    std::array<std::uint8_t, picture_bytes> memory{};
    memory[0] = 0b11'10'01'00;  // line 0, pixels 0..3: the leftmost in the top bits
    memory[79] = 0b00'00'00'10;  // line 0, pixel 319
    memory[80] = 0b01'00'00'00;  // line 2, pixel 0
    memory[8192] = 0b10'00'00'00;  // line 1, pixel 0: the odd lines from byte 8192
    memory[8192 + 99 * 80 + 79] = 0b00'00'00'11;  // line 199, pixel 319
    memory[8000] = 0xFF;  // not displayed
    memory[16383] = 0xFF;  // not displayed
    platform::picture_pixels pixels{};
    platform::decode_picture(memory, pixels);
    const auto at = [&](int x, int y) { return int{pixels[static_cast<std::size_t>(y * 320 + x)]}; };
    const struct {
        int x, y, value;
    } cases[] = {
        {0, 0, 3}, {1, 0, 2}, {2, 0, 1}, {3, 0, 0}, {319, 0, 2}, {0, 2, 1},
        {0, 1, 2}, {319, 199, 3}, {4, 0, 0}, {0, 198, 0}, {100, 100, 0},
    };
    for (const auto& test : cases) EXPECT_EQ(at(test.x, test.y), test.value) << test.x << "," << test.y;
    int lit = 0;
    for (const std::uint8_t pixel : pixels) lit += pixel != 0;
    EXPECT_EQ(lit, 7);  // the undisplayed bytes show nowhere
}

// A picture of one colour comes out as 25 rows placed by cursor moves, in
// that colour only, and ends with the attributes reset.
TEST(Picture, CellFrameCoversTheScreenRowByRow) {
    std::array<std::uint8_t, picture_bytes> memory{};
    memory.fill(0b01'01'01'01);  // all cyan
    const std::string frame = platform::chafa_picture_frame(memory, {platform::picture_form::cells, 256});
    for (int row = 1; row <= 25; ++row)
        EXPECT_NE(frame.find("\x1b[" + std::to_string(row) + ";1H"), std::string::npos) << row;
    EXPECT_EQ(frame.find("\x1b[26;1H"), std::string::npos);
    EXPECT_EQ(frame.find('\n'), std::string::npos);
    EXPECT_EQ(frame.substr(frame.size() - 4), "\x1b[0m");
}

TEST(Picture, NoGraphicsWithoutATerminal) {
    // The unit tests run with no terminal on standard input and output.
    EXPECT_FALSE(platform::set_graphics_mode());
    EXPECT_FALSE(platform::graphics_mode_on());
    EXPECT_FALSE(platform::pending_picture_frame().has_value());
}

}  // namespace
