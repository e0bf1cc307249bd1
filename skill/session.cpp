// The skill builders' driver. The skill-builder menu starts it with three
// numbers; a command line that is not three numbers in range is refused with
// one line on standard error before the screen is touched.
//
// A set other than the last that holds fewer than ten questions goes on with
// the next set's first question, as the last set ends at its first 0.
#include "skill/session.hpp"

#include <cstdio>

#include "shared/course.hpp"
#include "shared/screens/program_files.hpp"
#include "skill/screen.hpp"
#include "toolkit/toolkit.hpp"

namespace skill {

namespace {

// One line, within the 80 columns of the terminal the user has.
constexpr std::string_view usage = "usage: rskill AREA FIRST LAST";

// A whole decimal number, or -1.
int number(const char* text) {
    if (text == nullptr || *text == '\0') return -1;
    int value = 0;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at < '0' || *at > '9' || value > 1000) return -1;
        value = value * 10 + (*at - '0');
    }
    return value;
}

}  // namespace

parsed_arguments parse_arguments(std::span<const char* const> args) {
    parsed_arguments parsed;
    if (args.size() < 3) {
        parsed.problem = "needs three numbers: AREA FIRST LAST";
        return parsed;
    }
    const int area = number(args[0]), first = number(args[1]), last = number(args[2]);
    if (area < 0 || first < 0 || last < 0) parsed.problem = "AREA, FIRST and LAST are whole numbers";
    else if (area < 1 || area > 4) parsed.problem = "AREA is 1 to 4";
    else if (first < first_set_number || first > last_set_number || last < first_set_number || last > last_set_number)
        parsed.problem = "FIRST and LAST are sets 1 to 8";
    else if (first > last) parsed.problem = "FIRST comes after LAST";
    else parsed = {true, {area, first, last}, {}};
    return parsed;
}

toolkit::suite_exit run(std::span<const char* const> args) {
    const parsed_arguments parsed = parse_arguments(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "rskill: %.*s (%.*s)\n", static_cast<int>(parsed.problem.size()), parsed.problem.data(),
                     static_cast<int>(usage.size()), usage.data());
        return toolkit::suite_exit::failed;
    }
    skill_state state;
    state.teaching.program = &skill_builder;
    state.teaching.status_area = parsed.values.area;
    state.walk.last_file = parsed.values.last;
    two_try::open_screen(state.teaching);
    two_try::enter_file(state.teaching, state.walk, parsed.values.first);
    help::show_help_page(state.teaching.screen.help, 0);
    state.walk.index = 0;
    if (two_try::settle(state.teaching, state.walk)) {
        for (;;) {
            if (two_try::ask_question(state.teaching, state.walk.line) == two_try::question_end::escape)
                return toolkit::suite_exit::ended;
            ++state.walk.index;
            if (!two_try::settle(state.teaching, state.walk)) break;
        }
    }
    two_try::show_status(state.teaching, topic_status::message::last_question);
    return toolkit::suite_exit::ended;
}

}  // namespace skill
