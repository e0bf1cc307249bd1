// What kind of display the terminal is: colour, or monochrome when NO_COLOR is
// set and not empty or the terminal has fewer than 8 colours.
#pragma once

namespace platform {

// Decided once per program from the environment and the terminal's description.
bool display_monochrome();

}  // namespace platform
