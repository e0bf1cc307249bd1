// vel_passage_view: a stand-in for a question screen, for tests and benchmarks of
// the passage window. Arguments: the passage file to show and, optionally, one to
// load and show first (so a test can see what a second load leaves). Up and Down
// scroll, Home opens the full view, F1 shows help page 1 (when "vel_r.hlp" is in
// the current directory), ESC ends with status 0. A skill-builder passage
// ("velrs...") is shown as the skill builders show it, with the "~1" degree sign.
#include <unistd.h>

#include <string_view>

#include "shared/screens/help_screen.hpp"
#include "shared/screens/passage_screen.hpp"
#include "shared/screens/program_files.hpp"
#include "toolkit/toolkit.hpp"

namespace {

void load_and_show(passage::passage_view& view, const char* name) {
    program_files::read_passage(view.text, name);
    passage::show_passage(view);
}

}  // namespace

int main(int argc, char** argv) {
    using toolkit::window;
    passage::passage_view passage_text;
    help::help_buffer help_text{};
    toolkit::start_up();
    toolkit::set_tilde_escape(argc > 1 && std::string_view(argv[1]).substr(0, 5) == "velrs");
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    toolkit::make_window(window::frame, "", {0, 0, 24, 78}, toolkit::border::framed);
    toolkit::show_window(window::frame);
    toolkit::clear_window(window::frame);
    passage::make_passage_windows();
    if (argc > 2) load_and_show(passage_text, argv[2]);
    load_and_show(passage_text, argc > 1 ? argv[1] : "");
    passage::passage_legend("PASSAGE| Line", 23, 34);
    const bool has_help = access("vel_r.hlp", R_OK) == 0;
    if (has_help) program_files::read_help(help_text, "vel_r.hlp");

    for (;;) {
        const toolkit::key_code key = toolkit::window_getche(window::frame);
        if (platform::key_char(key) == toolkit::key_character::escape) return 0;
        switch (platform::key_scan(key)) {
            case platform::scan::up:
                passage::scroll_passage_up(passage_text);
                break;
            case platform::scan::down:
                passage::scroll_passage_down(passage_text);
                break;
            case platform::scan::home:
                passage::show_full_passage(passage_text.text);
                break;
            case platform::scan::f1:
                if (has_help) help::show_help_page(help_text, 1);
                break;
            default:
                break;
        }
    }
}
