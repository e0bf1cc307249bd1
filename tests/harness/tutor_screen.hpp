// The tutorial's question screen as the end-to-end tests read it off the
// terminal: the question shown, the box that holds the X, and the explanation
// window with its title. Header-only.
#pragma once

#include <array>
#include <cstdlib>
#include <string>

#include "tests/harness/harness.hpp"

namespace tutor_screen {

// Screen places (absolute rows and columns).
constexpr int question_row = 10, number_col = 13;
constexpr int help_row = 4, help_col = 5;
constexpr int status_top = 13, status_left = 10;  // the status window's frame corner
constexpr int box_row = 23;
constexpr std::array<int, 4> box_cols = {3, 10, 17, 24};
constexpr int explanation_bottom = 21, explanation_left = 3, explanation_right = 77;

// The question whose number row 10 shows with nothing over it (no help page,
// no status window), or 0.
inline int shown_question(const harness::Session& session) {
    if (!harness::row_has(session, question_row, 3, "QUESTION: ")) return 0;
    if (harness::cell(session, help_row - 1, help_col - 1).glyph == "┌") return 0;
    if (harness::cell(session, status_top, status_left).glyph == "╔") return 0;
    return std::atoi(harness::cells(session, question_row, number_col, 4).c_str());
}

// The box holding the X; -1 for none, -2 for more than one.
inline int x_box(const harness::Session& session) {
    int found = -1;
    for (std::size_t box = 0; box < box_cols.size(); ++box) {
        if (harness::cell(session, box_row, box_cols[box]).glyph != "X") continue;
        if (found != -1) return -2;
        found = static_cast<int>(box);
    }
    return found;
}

// The explanation window's top frame row, or -1 when it is closed.
inline int explanation_top(const harness::Session& session) {
    if (harness::cell(session, explanation_bottom, explanation_left).glyph != "╚") return -1;
    for (int row = explanation_bottom - 2; row >= 0; --row)
        if (harness::cell(session, row, explanation_left).glyph == "╔" &&
            harness::cell(session, row, explanation_right).glyph == "╗")
            return row;
    return -1;
}

// The title in the explanation window's top frame, or "" when there is none
// or it does not stand centred as every window's title does (half of what the
// frame's width leaves, rounded down, before it).
inline std::string explanation_title(const harness::Session& session) {
    const int top = explanation_top(session);
    if (top < 0) return "";
    int first = explanation_left + 1, last = explanation_right - 1;
    while (first <= last && harness::cell(session, top, first).glyph == "═") ++first;
    while (last >= first && harness::cell(session, top, last).glyph == "═") --last;
    const int length = last - first + 1;
    if (length <= 0 || first != explanation_left + (explanation_right - explanation_left - length) / 2) return "";
    return harness::cells(session, top, first, length);
}

}  // namespace tutor_screen
