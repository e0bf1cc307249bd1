// The skill builders' driver. The skill-builder menu starts it with three
// numbers; a command line that is not three numbers in range is refused with
// one line on standard error before the screen is touched.
//
// A set other than the last that holds fewer than ten questions goes on with
// the next set's first question, as the last set ends at its first 0.
#include "shared/screens/transitional.hpp"
#include "skill/session.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/course.hpp"
#include "tutor/program.hpp"
#include "tutor/question.hpp"
#include "tutor/status.hpp"

namespace skill {

namespace {

constexpr tutor::program_description skill_builder = {
    " VEL READING - [Skill Builders] ",
    "vel_rts.hlp",
    course::skill_passage_files,
    {16, "                                    CORRECT", "  TOPIC             QUESTIONS    try 1   try 2",
     " %s     %2d        %2d      %2d", true, 5, 6, 14, 14, false},
    false,
    true,
    nullptr,
};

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

int current_set = 0, question_index = 0, question_line = 0;

void enter_set(int set) {
    current_set = set;
    course::read_file(tutor::items, course::file_name(course::skill_item_files, set));
}

// The question at question_index of the loaded set or, past its last one, the
// first of the next set that has one; false past the last set.
bool settle(int last) {
    for (;;) {
        question_line = course::question_start_at(question_index);
        if (question_line != 0) return true;
        if (current_set >= last) return false;
        enter_set(current_set + 1);
        question_index = 0;
    }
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

void run(std::span<const char* const> args) {
    const parsed_arguments parsed = parse_arguments(args);
    if (!parsed.ok) {
        std::fprintf(stderr, "rskill: %.*s (%.*s)\n", static_cast<int>(parsed.problem.size()), parsed.problem.data(),
                     static_cast<int>(usage.size()), usage.data());
        std::exit(99);
    }
    tutor::program = &skill_builder;
    tutor::status_area = parsed.values.area;
    tutor::open_screen();
    enter_set(parsed.values.first);
    help::show_help_page(tutor::help_text, 0);
    question_index = 0;
    const int last = parsed.values.last;
    if (settle(last)) {
        for (;;) {
            if (tutor::ask_question(question_line) == tutor::question_escape) std::exit(exit_status);
            ++question_index;
            if (!settle(last)) break;
        }
    }
    tutor::show_status(tutor::message_last_question);
    std::exit(exit_status);
}

}  // namespace skill
