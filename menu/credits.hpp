// What rstart shows before its first menu: the suite's logo picture for five
// seconds, where the display has four-colour graphics, then the credits screen
// until Space. rmenu and rskmenu show neither.
#pragma once

#include "menu/menu.hpp"
#include "toolkit/exit_status.hpp"

namespace menu {

// Whether the display has four-colour graphics: asks the platform for the
// graphics mode and returns to the text mode.
bool graphics_available();

// Shows "vellogo.pic" for five to six seconds; keys typed meanwhile stay queued.
// A missing picture fails through fatal with "DISPLAY".
void display();

// How the student left the credits.
enum class credits_end {
    start,  // Space: on to the main menu
    leave,  // ESC: rstart ends with the credits left on the screen
};

// The nine credit lines and " <SPACE BAR> START" until Space or ESC.
credits_end credits_screen();

// rstart after its start-up: the logo where the display can show it, the
// credits, then the main menu. Returns rstart's exit status.
toolkit::suite_exit run_start(menu_state& state);

}  // namespace menu
