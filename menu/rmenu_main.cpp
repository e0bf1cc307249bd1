// rmenu: the main menu without the logo and credits, which the skill-builder menu returns to.
#include "menu/menu.hpp"

int main() {
    const help::help_buffer& help = menu::start_menu_program();
    menu::run_main_menu(help);
}
