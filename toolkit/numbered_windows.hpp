// Transitional: the toolkit's calls by window number, for program code not yet
// moved to the named windows. Each forwards to the named call.
#pragma once

#include "toolkit/toolkit.hpp"

namespace toolkit {

inline window numbered(int w) { return static_cast<window>(w); }
inline void make_window(int w, std::string_view title, int top, int left, int bottom, int right, int border_flag) {
    make_window(numbered(w), title, {top, left, bottom, right}, border_flag != 0 ? border::framed : border::none);
}
inline void show_window(int w, int style = 1) { show_window(numbered(w), static_cast<frame_style>(style)); }
inline void hide_window(int w, int release) {
    hide_window(numbered(w), release == 1 ? on_hide::release : on_hide::keep);
}
inline void clear_window(int w) { clear_window(numbered(w)); }
inline int window_xy(int w, int row, int column) {
    window_xy(numbered(w), row, column);
    return 1;
}
inline void window_puts(int w, std::string_view text, int attribute) { window_puts(numbered(w), text, attribute); }
inline void window_puts_at(int w, int row, int column, std::string_view text, int attribute) {
    window_puts_at(numbered(w), row, column, text, attribute);
}
inline int window_putchar(int w, std::uint8_t character, int attribute) {
    window_putchar(numbered(w), character, attribute);
    return 1;
}
inline key_code window_getche(int w) { return window_getche(numbered(w)); }
inline key_code window_getchx(int w) { return window_getchx(numbered(w)); }

}  // namespace toolkit
