// How the menus take a program's end: only the failure path's status and the
// signals the programs do not answer by saving keep the program's screen up,
// with a line that says what to do.
#include <gtest/gtest.h>

#include <csignal>
#include <string_view>

#include "menu/menu.hpp"

namespace {

TEST(MenuChildOutcome, ByHowTheProgramEnded) {
    struct Row {
        std::string_view name;
        platform::child_end end;
        menu::child_outcome outcome;
        std::string_view line;
    };
    using menu::child_outcome;
    const Row rows[] = {
        {"ESC: exit(-99)", {true, 157, 0}, child_outcome::returned, ""},
        {"exit 0", {true, 0, 0}, child_outcome::returned, ""},
        {"fatal: 99", {true, 99, 0}, child_outcome::failed, "Press any key to return to the menu"},
        {"SIGTERM, saved", {true, 0, SIGTERM}, child_outcome::returned, ""},
        {"SIGHUP, saved", {true, 0, SIGHUP}, child_outcome::returned, ""},
        {"SIGINT", {true, 0, SIGINT}, child_outcome::returned, ""},
        {"SIGQUIT", {true, 0, SIGQUIT}, child_outcome::returned, ""},
        {"SIGSEGV", {true, 0, SIGSEGV}, child_outcome::killed,
         "rexplain ended: Segmentation fault. Press any key to return to the menu"},
        {"SIGKILL", {true, 0, SIGKILL}, child_outcome::killed, "rexplain ended: Killed. Press any key to return to the menu"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(menu::outcome_of(row.end), row.outcome);
        EXPECT_EQ(menu::after_end_line("rexplain.exe", row.end), row.line);
    }
}

}  // namespace
