// rstart: the program a student starts. The logo, where the display can show
// it, then the credits, then the main menu.
#include "menu/credits.hpp"
#include "menu/menu.hpp"
#include "platform/chafa/picture_frame.hpp"
#include "toolkit/exit_status.hpp"

int main() {
    platform::use_picture_renderer(platform::chafa_renderer);
    menu::menu_state state = menu::start_menu_program();
    return toolkit::exit_code(menu::run_start(state));
}
