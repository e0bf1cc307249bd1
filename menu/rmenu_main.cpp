// rmenu: the main menu without the logo and credits, which the skill-builder menu returns to.
#include "menu/menu.hpp"
#include "toolkit/exit_status.hpp"

int main() {
    menu::menu_state state = menu::start_menu_program();
    return toolkit::exit_code(menu::run_main_menu(state));
}
