// The picture mode: the picture memory, its decoding, and the frame drawn once
// after the mode is set, made by the renderer the program named.
#include "platform/picture.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>
#include <string_view>

#include "platform/terminal.hpp"
#include "platform/video.hpp"

namespace platform {

namespace {

std::array<std::uint8_t, picture_bytes> memory_bytes{};
bool graphics_on = false;
bool picture_shown = false;
const picture_renderer* renderer = nullptr;

}  // namespace

bool set_graphics_mode() {
    if (renderer == nullptr || get_video_mode() != mode_colour_text) return false;
    memory_bytes.fill(0);
    graphics_on = true;
    picture_shown = false;
    return true;
}

void restore_text_mode() {
    if (!graphics_on) return;
    graphics_on = false;
    // The picture covered every cell: the text screen is drawn again whole.
    if (picture_shown) invalidate_terminal();
}

std::optional<std::string> pending_picture_frame() {
    if (!graphics_on || picture_shown) return std::nullopt;
    picture_shown = true;
    return "\x1b[?25l" + renderer->frame(memory_bytes, renderer->detect());
}

bool graphics_mode_on() { return graphics_on; }

std::span<std::uint8_t, picture_bytes> picture_memory() { return memory_bytes; }

void decode_picture(std::span<const std::uint8_t, picture_bytes> memory, picture_pixels& pixels) {
    for (int y = 0; y < picture_height; ++y)
        for (int x = 0; x < picture_width; ++x)
            pixels[static_cast<std::size_t>(y * picture_width + x)] =
                static_cast<std::uint8_t>((memory[picture_byte(x, y)] >> picture_shift(x)) & 3);
}

void use_picture_renderer(const picture_renderer& calls) { renderer = &calls; }

}  // namespace platform
