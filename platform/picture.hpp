// Video mode 4, the 320 x 200 four-colour graphics mode, on a terminal: the
// picture memory (layout in picture_layout.hpp) is shown as one picture over the
// whole 80 x 25 screen, in the best form the terminal offers (sixels or the
// kitty protocol where the environment says the terminal has them, else
// character cells in as many colours as it has). The mode is there only on a
// colour display: a terminal of at least 80 x 25 in colour.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "platform/picture_layout.hpp"

namespace platform {

constexpr int mode_graphics = 4;

// The graphics-mode service: switches to mode 4 and says whether the display has
// it (nothing changes when it has not). The picture memory starts cleared.
bool set_graphics_mode();
// Back to the text mode the program started in; the next frame repaints the text
// screen whole.
void restore_text_mode();
// True while mode 4 is on.
bool graphics_mode_on();
// The frame that draws the picture, once after mode 4 was set (the picture is
// drawn whole when the program next waits); nothing otherwise.
std::optional<std::string> pending_picture_frame();

// The picture memory: picture_bytes bytes, valid for the whole program.
std::span<std::uint8_t, picture_bytes> picture_memory();

// Pixel values 0..3, row by row from the top left.
using picture_pixels = std::array<std::uint8_t, static_cast<std::size_t>(picture_width) * picture_height>;
void decode_picture(std::span<const std::uint8_t, picture_bytes> memory, picture_pixels& pixels);

// How the terminal takes pictures: its form and its colours.
enum class picture_form { cells, sixels, kitty };
struct picture_terminal {
    picture_form form = picture_form::cells;
    int colours = 16;  // 16, 256, or 1 << 24
};
// What makes the frame: how the terminal takes pictures, and the frame's bytes
// that draw the picture over the whole screen from its top left. Only a program
// that shows pictures links a renderer in and names it here; without one, the
// display has no graphics mode.
struct picture_renderer {
    picture_terminal (*detect)();
    std::string (*frame)(std::span<const std::uint8_t, picture_bytes> memory, const picture_terminal& terminal);
};
void use_picture_renderer(const picture_renderer& renderer);

}  // namespace platform
