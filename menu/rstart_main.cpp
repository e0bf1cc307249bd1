// rstart: the program a student starts. The logo, where the display can show
// it, then the credits, then the main menu.
#include "menu/credits.hpp"
#include "menu/menu.hpp"
#include "platform/chafa/picture_frame.hpp"

int main() {
    platform::use_picture_renderer(platform::chafa_renderer);
    const help::help_buffer& help = menu::start_menu_program();
    menu::graphics_probe();
    if (!menu::graphics_unavailable) menu::display();
    menu::credits_screen();
    menu::run_main_menu(help);
}
