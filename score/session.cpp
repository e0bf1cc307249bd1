// The score screen, from tables: its windows (the frame, the help window and the
// printing window), the summary's labels and the places of its values, the
// topic table's heading and the key line. The tally is made once at start and
// the summary drawn once; the topic table and the key line are drawn again after
// every print attempt.
#include "score/session.hpp"

#include <array>
#include <cstdio>
#include <span>
#include <string>

#include "platform/keyboard.hpp"
#include "score/report.hpp"
#include "shared/screens/program_files.hpp"
#include "toolkit/toolkit.hpp"

namespace score {

namespace {

namespace attribute = toolkit::attribute;
using toolkit::window;
using toolkit::window_text;

constexpr char help_file_name[] = "vel_rs.hlp";

// The summary's labels, each with the place of its value in cyan on its row.
struct summary_line {
    window_text label;
    window_text value;
};
constexpr std::array<summary_line, 5> summary_lines = {{
    {{window::frame, 0, 1, "STUDENT: ", attribute::normal}, {window::frame, 0, 11, "", attribute::cyan}},
    {{window::frame, 2, 11, "Total Questions     = ", attribute::normal}, {window::frame, 2, 35, "", attribute::cyan}},
    {{window::frame, 3, 11, "Questions Correct   = ", attribute::normal}, {window::frame, 3, 35, "", attribute::cyan}},
    {{window::frame, 4, 11, "Questions Incorrect = ", attribute::normal}, {window::frame, 4, 35, "", attribute::cyan}},
    {{window::frame, 5, 11, "Percent Correct     = ", attribute::normal}, {window::frame, 5, 35, "", attribute::cyan}},
}};

// The topic table's heading; the topics' lines follow it in cyan, one a row.
constexpr window_text topic_heading = {
    window::frame, 7, 0, "     TOPIC                        QUESTIONS   CORRECT   PERCENT  ", attribute::normal};
constexpr window_text first_topic_line = {window::frame, 8, 0, "", attribute::cyan};
constexpr window_text key_line = {window::frame, 22, 0, "<ESC> EXIT :  <F9> PRINT  ", attribute::normal};

constexpr bool summary_fits() {
    for (const summary_line& line : summary_lines)
        if (!toolkit::fits_window(score_windows, line.label) || !toolkit::fits_window(score_windows, line.value))
            return false;
    return true;
}
static_assert(toolkit::fits_screen(score_windows) && summary_fits());
static_assert(toolkit::fits_window(score_windows, topic_heading) && toolkit::fits_window(score_windows, key_line));
static_assert(first_topic_line.row + scoring::topic_count - 1 < key_line.row);

void put_value(const window_text& place, std::string_view value) {
    toolkit::window_puts_at(place.w, place.row, place.column, value, place.colour);
}

// A number or a percentage formatted for the screen.
template <typename Value>
std::string formatted(const char* format, Value value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void wait_for_space() {
    while (platform::key_char(toolkit::window_getche(window::frame)) != toolkit::key_character::space) {
    }
}

void draw_summary(const score_state& state) {
    const scoring::topic_tally& tally = state.tally;
    const std::array<std::string, summary_lines.size()> values = {
        state.record.name,
        "40",
        formatted("%2d", int{tally.total_correct}),
        formatted("%2d", tally.total_incorrect()),
        formatted("%4.1f", static_cast<double>(scoring::percent(tally.total_correct, scoring::question_count))),
    };
    for (std::size_t line = 0; line < summary_lines.size(); ++line) {
        toolkit::draw_texts(std::span(&summary_lines[line].label, 1));
        put_value(summary_lines[line].value, values[line]);
    }
}

score_key score_screen(const score_state& state) {
    const scoring::topic_tally& tally = state.tally;
    toolkit::draw_texts(std::span(&topic_heading, 1));
    for (int topic = 1; topic <= scoring::topic_count; ++topic) {
        const auto t = static_cast<std::size_t>(topic);
        char line[96];
        const std::string name(scoring::topic_name(topic));
        std::snprintf(line, sizeof line, " %s       %2d        %2d      %5.1f     ", name.c_str(), int{tally.questions[t]},
                      int{tally.correct[t]}, static_cast<double>(scoring::percent(tally.correct[t], tally.questions[t])));
        toolkit::window_puts_at(first_topic_line.w, first_topic_line.row + topic - 1, first_topic_line.column, line,
                                first_topic_line.colour);
    }
    toolkit::draw_texts(std::span(&key_line, 1));
    for (;;) {
        const toolkit::key_code pressed = toolkit::window_getche(window::frame);
        if (platform::key_char(pressed) == toolkit::key_character::escape) return score_key::leave;
        if (platform::key_char(pressed) == 0 && platform::key_scan(pressed) == platform::scan::f9)
            return score_key::print;
    }
}

toolkit::suite_exit run() {
    toolkit::start_up();
    score_state state{};
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    toolkit::make_windows(score_windows);
    toolkit::show_window(window::frame);
    program_files::read_help(state.help_text, help_file_name);
    program_files::read_record(state.record);
    program_files::read_key(state.key);
    help::show_score_help(state.help_text);
    state.tally = scoring::tally(state.key, state.record.answer_codes);
    draw_summary(state);
    for (;;) {
        if (score_screen(state) == score_key::leave) return toolkit::suite_exit::ended;
        print_report(state);
    }
}

}  // namespace score
