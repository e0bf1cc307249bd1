// rstart: the program a student starts; it runs the main menu.
#include "menu/menu.hpp"

int main() {
    const help::help_buffer& help = menu::start_menu_program();
    menu::run_main_menu(help);
}
