// The main menu (rstart, rmenu) and the skill-builder menu (rskmenu): a framed
// list of options on the frame window, one X mark among the options moved with
// the arrow keys or Space and taken with Enter or the option's letter, help on
// F1, and the programs behind the options started with wait or by replacement.
//
// A menu program's state is one menu_state, made at start-up and passed to the
// menu loop; each loop returns the suite's exit status to main. Only a failed
// program start (fail_start) ends a menu from below.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/process.hpp"
#include "shared/record.hpp"
#include "shared/screens/help_screen.hpp"
#include "toolkit/exit_status.hpp"
#include "toolkit/marks.hpp"

namespace menu {

// The options one mode status offers (menu.cpp's table).
struct option_set;

// What a menu program keeps from start-up until it ends.
struct menu_state {
    std::unique_ptr<help::help_buffer> help;  // "menu1.hlp", loaded at start-up; F1 shows it
    record::student_record record;            // the main menu reads it again before every pass
    const option_set* previous = nullptr;     // the options of the main menu's last pass, kept for a status it does not know
    bool graphics_unavailable = false;        // rstart: the display has no four-colour graphics, so no logo
};

// How the student left a menu.
enum class menu_end {
    chosen,  // Enter or a letter took an entry
    escape,  // ESC
};
struct menu_choice {
    menu_end end;
    int entry;  // chosen: the entry taken (0-based)
};

// Moves the X over the boxes until an entry is taken or ESC; F1 shows the help
// and the choice goes on where the X was.
menu_choice menu_select(const toolkit::mark_boxes& boxes, const help::help_buffer& help);

// The main menu loop. Returns at ESC; a replacement by rskmenu does not return.
toolkit::suite_exit run_main_menu(menu_state& state);

// The skill-builder menu loop; ESC replaces it by rmenu, so it never returns.
[[noreturn]] void run_skill_menu(const menu_state& state);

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
[[noreturn]] void fail_start(int error_number, toolkit::suite_exit status);

// Program start shared by the three menus: the toolkit's start-up steps, the help
// buffer allocated and "menu1.hlp" loaded into it.
menu_state start_menu_program();

}  // namespace menu
