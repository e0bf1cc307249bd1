// The main menu (rstart, rmenu) and the skill-builder menu (rskmenu): a framed
// list of options on window 0, an X mark moved with the arrow keys or Space and
// taken with Enter or the option's letter, help on F1, and the programs behind
// the options started with wait or by replacement.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/process.hpp"
#include "shared/screens/help_screen.hpp"

namespace menu {

// The entries menu_select moves over: the interior row of each (the X goes to
// column 24 of it), their letter keys (position = entry), and the footer.
struct menu_layout {
    std::span<const int> rows;
    std::string_view letter_keys;
    std::string_view footer_blanks;  // the line written at the footer row + 1
    std::string_view footer;         // the visible footer, one row below it
};

// Returns the index of the chosen entry (0-based), or -99 for ESC.
int menu_select(int w, int footer_row, const help::help_buffer& help, const menu_layout& layout);

// The main menu loop; never returns (the program ends or is replaced).
[[noreturn]] void run_main_menu(const help::help_buffer& help);

// The skill-builder menu loop; never returns.
[[noreturn]] void run_skill_menu(const help::help_buffer& help);

// What the menu makes of the way a program it started ended.
enum class child_outcome {
    returned,  // it exited, or was ended by a stop signal, which it answers by saving
    failed,    // it ended through its failure path: its lines are on the screen
    killed,    // another signal ended it, wherever it was
};
child_outcome outcome_of(const platform::child_end& end);

// The line the menu writes under the screen of a program that failed or was
// killed, before it waits for a key; empty for one that returned.
std::string after_end_line(std::string_view program, const platform::child_end& end);

// After a failed program start: clear the screen, write the system's text for the
// error 25 times, and end with status.
[[noreturn]] void fail_start(int error_number, int status);

// Program start shared by the three menus: the toolkit's start-up steps, the help
// buffer allocated and "menu1.hlp" loaded into it.
const help::help_buffer& start_menu_program();

}  // namespace menu
