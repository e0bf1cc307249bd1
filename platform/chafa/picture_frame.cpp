// Pictures for the terminal through libchafa. The picture is decoded to its
// 320 x 200 pixels and scaled to the 80 x 25 cells of the screen. In character
// cells each row is placed with its own cursor move, since the terminal is in
// raw mode and a line feed there does not return to the first column.
#include "platform/chafa/picture_frame.hpp"

#include <chafa.h>

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/terminfo.hpp"
#include "platform/video.hpp"

namespace platform {

namespace {

// The mode's colours: black, cyan, magenta, white (RGBA).
constexpr std::array<std::array<std::uint8_t, 4>, 4> palette = {{
    {0x00, 0x00, 0x00, 0xFF},
    {0x55, 0xFF, 0xFF, 0xFF},
    {0xFF, 0x55, 0xFF, 0xFF},
    {0xFF, 0xFF, 0xFF, 0xFF},
}};

bool has_value(const char* name, std::string_view value) {
    const char* set = std::getenv(name);
    return set != nullptr && std::string_view(set) == value;
}

}  // namespace

picture_terminal detect_picture_terminal() {
    picture_terminal terminal;
    gchar** environment = g_get_environ();
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
    g_strfreev(environment);
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS)) terminal.form = picture_form::sixels;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        terminal.form = picture_form::kitty;
    chafa_term_info_unref(info);
    if (has_value("COLORTERM", "truecolor") || has_value("COLORTERM", "24bit")) {
        terminal.colours = 1 << 24;
    } else {
        const char* term = std::getenv("TERM");
        const int colours = term != nullptr ? terminal_colours(term).value_or(16) : 16;
        terminal.colours = colours >= 256 ? 256 : 16;
    }
    return terminal;
}

std::string chafa_picture_frame(std::span<const std::uint8_t, picture_bytes> memory, const picture_terminal& terminal) {
    picture_pixels pixels{};
    decode_picture(memory, pixels);
    std::vector<std::uint8_t> rgba(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        std::memcpy(&rgba[i * 4], palette[pixels[i]].data(), 4);

    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, screen_columns, screen_rows);
    chafa_canvas_config_set_canvas_mode(config, terminal.colours > 256   ? CHAFA_CANVAS_MODE_TRUECOLOR
                                                : terminal.colours == 256 ? CHAFA_CANVAS_MODE_INDEXED_240
                                                                          : CHAFA_CANVAS_MODE_INDEXED_16);
    chafa_canvas_config_set_pixel_mode(config, terminal.form == picture_form::sixels  ? CHAFA_PIXEL_MODE_SIXELS
                                               : terminal.form == picture_form::kitty ? CHAFA_PIXEL_MODE_KITTY
                                                                                      : CHAFA_PIXEL_MODE_SYMBOLS);
    // Block shapes only: the picture is flat colour with straight edges.
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
    chafa_canvas_config_set_symbol_map(config, symbols);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), picture_width, picture_height,
                                 picture_width * 4);
    gchar** environment = g_get_environ();
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), environment);
    g_strfreev(environment);
    GString* printed = chafa_canvas_print(canvas, info);

    std::string frame;
    const std::string_view text(printed->str, printed->len);
    if (terminal.form == picture_form::cells) {
        std::size_t at = 0;
        for (int row = 1; row <= screen_rows && at <= text.size(); ++row) {
            std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos) end = text.size();
            frame += "\x1b[" + std::to_string(row) + ";1H";
            frame.append(text.substr(at, end - at));
            at = end + 1;
        }
    } else {
        frame = "\x1b[H";
        frame.append(text);
    }
    frame += "\x1b[0m";

    g_string_free(printed, TRUE);
    chafa_term_info_unref(info);
    chafa_canvas_unref(canvas);
    chafa_symbol_map_unref(symbols);
    chafa_canvas_config_unref(config);
    return frame;
}

const picture_renderer chafa_renderer = {detect_picture_terminal, chafa_picture_frame};

}  // namespace platform
