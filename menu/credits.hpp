// What rstart shows before its first menu: the suite's logo picture for five
// seconds, where the display has four-colour graphics, then the credits screen
// until Space. rmenu and rskmenu show neither.
#pragma once

namespace menu {

// What rstart ends with when the student leaves at the credits.
constexpr int credits_exit_status = -88;

// Set when the display has no four-colour graphics: the logo is skipped.
extern bool graphics_unavailable;

// Asks the platform for the graphics mode and returns to the text mode.
void graphics_probe();

// Shows "vellogo.pic" for five to six seconds; keys typed meanwhile stay queued.
// A missing picture fails through fatal with "DISPLAY".
void display();

// The nine credit lines and " <SPACE BAR> START"; Space goes on, ESC ends rstart
// with the credits left on the screen.
void credits_screen();

}  // namespace menu
