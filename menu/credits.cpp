// The logo and the credits. The picture's bytes go into the picture memory as
// the file gives them, 16,384 at most; a short file leaves the rest as 255
// (white pixels). The wait sleeps until more than five seconds have passed the
// whole second noted when the picture went up: five to six seconds on screen,
// and no processor time meanwhile.
#include "menu/credits.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/clock.hpp"
#include "platform/files.hpp"
#include "platform/keyboard.hpp"
#include "platform/picture.hpp"
#include "platform/terminal.hpp"
#include "shared/lines.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"

namespace menu {

bool graphics_unavailable = false;

namespace {

namespace attribute = toolkit::attribute;

constexpr char picture_file[] = "vellogo.pic";
constexpr int picture_seconds = 5;

struct credit_line {
    int row, column, colour;
    std::string_view text;
};
// The product's credits, at their places in window 0's interior.
constexpr std::array<credit_line, 9> credits = {{
    {5, 36, attribute::light_green, "VEL PRESS"},
    {7, 29, attribute::normal, "VEL READING"},
    {9, 16, attribute::normal, "Practice for the reading section of admission tests"},
    {11, 29, attribute::light_green, "First edition, 2026"},
    {13, 27, attribute::cyan, "All rights reserved."},
    {15, 13, attribute::cyan, "Passages, questions and explanations written for this"},
    {16, 13, attribute::cyan, "course by the VEL authors; programs by the VEL team."},
    {18, 13, attribute::cyan, "No part of this course may be copied, sold or passed"},
    {19, 13, attribute::cyan, "on without the written consent of its authors."},
}};

}  // namespace

void graphics_probe() {
    graphics_unavailable = !platform::set_graphics_mode();
    platform::restore_text_mode();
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

void credits_screen() {
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    toolkit::make_window(0, "", 0, 0, 24, 78, 0);
    toolkit::show_window(0);
    toolkit::clear_window(0);
    for (const credit_line& line : credits) toolkit::window_puts_at(0, line.row, line.column, line.text, line.colour);
    toolkit::window_puts_at(0, 22, 0, " <SPACE BAR> START            \n", attribute::normal);
    for (;;) {
        const std::uint8_t character = platform::key_char(toolkit::window_getche(0));
        if (character == toolkit::key_character::space) break;
        if (character == toolkit::key_character::escape) std::exit(credits_exit_status);
    }
    toolkit::hide_window(0, 1);
}

}  // namespace menu
