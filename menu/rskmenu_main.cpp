// rskmenu: the skill-builder menu, which starts the exercises of one topic area.
#include "menu/menu.hpp"

int main() {
    const help::help_buffer& help = menu::start_menu_program();
    menu::run_skill_menu(help);
}
