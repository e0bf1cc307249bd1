// The course tool's model of a shown line; see shown.hpp.
#include "tools/shown.hpp"

namespace velcourse {

namespace {

bool takes_no_column(char c, bool skill) { return c == '{' || c == '@' || c == '}' || (skill && c == '~'); }

}  // namespace

width_scan scan_width(std::string_view text, bool skill, int limit) {
    width_scan scan;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (takes_no_column(text[i], skill)) continue;
        ++scan.width;
        if (scan.width == limit + 1) scan.first_over = static_cast<int>(i) + 1;
    }
    return scan;
}

int visible_width(std::string_view text, bool skill) {
    return scan_width(text, skill, static_cast<int>(text.size())).width;
}

std::string shown_text(std::string_view text, bool skill) {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (skill && text[i] == '~' && i + 1 < text.size() && text[i + 1] == '1') {
            shown += "\u00b0";
            ++i;
        } else if (!takes_no_column(text[i], skill)) {
            shown += text[i];
        }
    }
    return shown;
}

char first_shown(std::string_view text, bool skill) {
    for (const char c : text)
        if (!takes_no_column(c, skill)) return c;
    return 0;
}

}  // namespace velcourse
