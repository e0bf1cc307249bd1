// The logo and the credits. The picture's bytes go into the picture memory as
// the file gives them, 16,384 at most; a short file leaves the rest as 255
// (white pixels). The wait sleeps until more than five seconds have passed the
// whole second noted when the picture went up: five to six seconds on screen,
// and no processor time meanwhile. The credits are one screen: an unframed
// frame window and its fixed texts from a table.
#include "menu/credits.hpp"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/picture.hpp"
#include "platform/terminal.hpp"
#include "shared/lines.hpp"
#include "toolkit/toolkit.hpp"

namespace menu {

namespace {

namespace attribute = toolkit::attribute;
using toolkit::window;

constexpr char picture_file[] = "vellogo.pic";
constexpr int picture_seconds = 5;

constexpr std::array<toolkit::window_spec, 1> credits_windows = {{
    {window::frame, "", {0, 0, 24, 78}, toolkit::border::none},
}};
// The product's credits and the key line, at their places in the frame's interior.
constexpr std::array<toolkit::window_text, 10> credits_texts = {{
    {window::frame, 5, 36, "VEL PRESS", attribute::light_green},
    {window::frame, 7, 29, "VEL READING", attribute::normal},
    {window::frame, 9, 16, "Practice for the reading section of admission tests", attribute::normal},
    {window::frame, 11, 29, "First edition, 2026", attribute::light_green},
    {window::frame, 13, 27, "All rights reserved.", attribute::cyan},
    {window::frame, 15, 13, "Passages, questions and explanations written for this", attribute::cyan},
    {window::frame, 16, 13, "course by the VEL authors; programs by the VEL team.", attribute::cyan},
    {window::frame, 18, 13, "No part of this course may be copied, sold or passed", attribute::cyan},
    {window::frame, 19, 13, "on without the written consent of its authors.", attribute::cyan},
    {window::frame, 22, 0, " <SPACE BAR> START            \n", attribute::normal},
}};
static_assert(toolkit::fits_screen(credits_windows) && toolkit::fits_windows(credits_windows, credits_texts));

}  // namespace

bool graphics_available() {
    const bool available = platform::set_graphics_mode();
    platform::restore_text_mode();
    return available;
}

void display() {
    std::FILE* file = platform::open_regular_file(picture_file, course_lines::most_file_bytes);
    if (file == nullptr) toolkit::fatal(toolkit::error_open, "DISPLAY");
    platform::set_graphics_mode();
    const auto memory = platform::picture_memory();
    bool exhausted = false;
    for (std::uint8_t& byte : memory) {
        const int next = exhausted ? EOF : std::getc(file);
        exhausted = next == EOF;
        byte = exhausted ? 255 : static_cast<std::uint8_t>(next);
    }
    std::fclose(file);
    toolkit::set_cursor(24, 0);
    const std::int64_t noted = platform::time_of_day_seconds();
    platform::sleep_until_second(noted + picture_seconds + 1);
    platform::restore_text_mode();
}

credits_end credits_screen() {
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    toolkit::make_windows(credits_windows);
    toolkit::show_window(window::frame);
    toolkit::clear_window(window::frame);
    toolkit::draw_texts(credits_texts);
    for (;;) {
        const std::uint8_t character = platform::key_char(toolkit::window_getche(window::frame));
        if (character == toolkit::key_character::space) break;
        if (character == toolkit::key_character::escape) return credits_end::leave;
    }
    toolkit::hide_window(window::frame, toolkit::on_hide::release);
    return credits_end::start;
}

toolkit::suite_exit run_start(menu_state& state) {
    state.graphics_unavailable = !graphics_available();
    if (!state.graphics_unavailable) display();
    if (credits_screen() == credits_end::leave) return toolkit::suite_exit::left_at_credits;
    return run_main_menu(state);
}

}  // namespace menu
