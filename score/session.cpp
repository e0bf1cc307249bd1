// The score screen. The tally is made once at start and the summary drawn once;
// the topic table and the key line are drawn again after every print attempt.
#include "score/session.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/keyboard.hpp"
#include "score/report.hpp"
#include "shared/record.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"

namespace score {

help::help_buffer help_text;
scoring::answer_key key;
scoring::topic_tally tally;

namespace {

namespace attribute = toolkit::attribute;

constexpr char help_file_name[] = "vel_rs.hlp";

constexpr std::array<toolkit::window_spec, 3> window_rows = {{
    {toolkit::window::frame, " VEL READING - [Score & Analysis] ", {0, 0, 24, 78}, toolkit::border::framed},
    help::score_help_window,
    {toolkit::window::message, "", {19, 25, 23, 55}, toolkit::border::framed},
}};

// A number or a percentage formatted for the screen.
template <typename Value>
std::string formatted(const char* format, Value value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// One summary line: its label and its value, on interior row `row`.
struct summary_row {
    int row;
    std::string_view label;
};
constexpr std::array<summary_row, 4> summary_rows = {{
    {2, "Total Questions     = "},
    {3, "Questions Correct   = "},
    {4, "Questions Incorrect = "},
    {5, "Percent Correct     = "},
}};

}  // namespace

void wait_for_space() {
    while (platform::key_char(toolkit::window_getche(0)) != toolkit::key_character::space) {
    }
}

void draw_summary() {
    toolkit::window_puts_at(0, 0, 1, "STUDENT: ", attribute::normal);
    toolkit::window_puts_at(0, 0, 11, record::name_text(), attribute::cyan);
    const std::array<std::string, 4> values = {
        "40",
        formatted("%2d", int{tally.total_correct}),
        formatted("%2d", tally.total_incorrect()),
        formatted("%4.1f", static_cast<double>(scoring::percent(tally.total_correct, scoring::question_count))),
    };
    for (std::size_t line = 0; line < summary_rows.size(); ++line) {
        toolkit::window_puts_at(0, summary_rows[line].row, 11, summary_rows[line].label, attribute::normal);
        toolkit::window_puts_at(0, summary_rows[line].row, 35, values[line], attribute::cyan);
    }
}

void score_screen() {
    toolkit::window_puts_at(0, 7, 0, "     TOPIC                        QUESTIONS   CORRECT   PERCENT  ", attribute::normal);
    for (int topic = 1; topic <= scoring::topic_count; ++topic) {
        const auto t = static_cast<std::size_t>(topic);
        char line[96];
        const std::string name(scoring::topic_name(topic));
        std::snprintf(line, sizeof line, " %s       %2d        %2d      %5.1f     ", name.c_str(), int{tally.questions[t]},
                      int{tally.correct[t]}, static_cast<double>(scoring::percent(tally.correct[t], tally.questions[t])));
        toolkit::window_puts_at(0, 7 + topic, 0, line, attribute::cyan);
    }
    toolkit::window_puts_at(0, 22, 0, "<ESC> EXIT :  <F9> PRINT  ", attribute::normal);
    for (;;) {
        const toolkit::key_code pressed = toolkit::window_getche(0);
        if (platform::key_char(pressed) == toolkit::key_character::escape) std::exit(exit_status);
        if (platform::key_char(pressed) == 0 && platform::key_scan(pressed) == platform::scan::f9) return;
    }
}

void run() {
    toolkit::start_up();
    tally = scoring::topic_tally{};
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    toolkit::make_windows(window_rows);
    toolkit::show_window(0);
    program_files::read_help(help_text, help_file_name);
    record::read_scores();
    program_files::read_key(key);
    help::show_score_help(help_text);
    tally = scoring::tally(key, record::answer_codes);
    draw_summary();
    for (;;) {
        score_screen();
        print_report();
    }
}

}  // namespace score
