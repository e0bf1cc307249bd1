// How much of a course line shows on screen, as the toolkit draws it: the markup
// characters { @ } take no column, and where the "~" escape is on (the skill
// builders) "~" takes none either, so "~1" shows as one column, the degree sign.
// The course tool's build and check both measure lines by this one model.
#pragma once

#include <string>
#include <string_view>

namespace velcourse {

struct width_scan {
    int width = 0;
    int first_over = 0;  // column (from 1) of the first character past the limit; 0 if none
};

width_scan scan_width(std::string_view text, bool skill, int limit);

// The columns a text takes on screen.
int visible_width(std::string_view text, bool skill);

// The text as the screen shows it, in UTF-8: no markup, and "~1" the degree sign.
std::string shown_text(std::string_view text, bool skill);

// The character in a line's first cell on screen; 0 for none.
char first_shown(std::string_view text, bool skill);

}  // namespace velcourse
