// The picture renderer for the program that shows pictures (libchafa).
#pragma once

#include <span>
#include <string>

#include "platform/picture.hpp"

namespace platform {

// What the environment (TERM, COLORTERM and the terminal's own variables) says.
picture_terminal detect_picture_terminal();

// The bytes that draw the picture over the whole screen, from its top left.
std::string chafa_picture_frame(std::span<const std::uint8_t, picture_bytes> memory, const picture_terminal& terminal);

extern const picture_renderer chafa_renderer;

}  // namespace platform
