// rskmenu: the skill-builder menu, which starts the exercises of one topic area
// and gives way to rmenu at ESC.
#include "menu/menu.hpp"

int main() {
    const menu::menu_state state = menu::start_menu_program();
    menu::run_skill_menu(state);
}
