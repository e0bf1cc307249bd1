// The printed report. The printer is checked before anything is sent; the whole
// report then goes as one document, so a second F9 prints a second whole report
// and a failure never leaves part of one behind. A printer that was ready but
// did not take the report says so: nothing is reported as printed that was not.
// The printing window's texts are a table checked against the window.
#include "score/report.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "platform/printer.hpp"
#include "platform/terminal.hpp"
#include "toolkit/toolkit.hpp"

namespace score {

namespace {

namespace attribute = toolkit::attribute;
using toolkit::window;
using toolkit::window_text;

constexpr window printing_window = window::message;

constexpr window_text printing_words = {printing_window, 1, 7, "P R I N T I N G", attribute::light_green};
// A printer that was ready but did not take the whole report.
constexpr std::array<window_text, 2> not_printed_texts = {{
    {printing_window, 1, 2, not_printed_message, attribute::red},
    {printing_window, 2, 2, toolkit::continue_line, attribute::red},
}};
static_assert(toolkit::fits_window(score_windows, printing_words) &&
              toolkit::fits_windows(score_windows, not_printed_texts));

// One formatted entry appended to the report.
template <typename... Values>
void append(std::string& text, const char* format, Values... values) {
    char line[160];
    const int length = std::snprintf(line, sizeof line, format, values...);
    if (length > 0) text.append(line, static_cast<std::size_t>(std::min<int>(length, sizeof line - 1)));
}

// The job's title: the program and the student, the name without its line end.
std::string job_title(std::string_view name) {
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.remove_suffix(1);
    return "rscore: " + std::string(name);
}

}  // namespace

std::string report_text(const scoring::topic_tally& tally, std::string_view name) {
    std::string text = "      VEL READING - [Score & Analysis]\n\n";
    text += "STUDENT: ";
    text += name;
    text += "\n\n";
    text += "   Total Questions      = 40\n";
    append(text, "   Questions Correct    = %2d\n", int{tally.total_correct});
    append(text, "   Questions Incorrect  = %2d\n", tally.total_incorrect());
    append(text, "   Percent Correct      = %4.1f\n",
           static_cast<double>(scoring::percent(tally.total_correct, scoring::question_count)));
    text += "\n";
    text += "     TOPIC                         QUESTIONS   CORRECT  PERCENT\n";
    for (int topic = 1; topic <= scoring::topic_count; ++topic) {
        const auto t = static_cast<std::size_t>(topic);
        const std::string topic_name(scoring::topic_name(topic));
        append(text, " %s        %2d        %2d     %5.1f\n", topic_name.c_str(), int{tally.questions[t]},
               int{tally.correct[t]},
               static_cast<double>(scoring::percent(tally.correct[t], tally.questions[t])));
    }
    text += "\n";
    return text;
}

void print_report(const score_state& state) {
    toolkit::show_window(printing_window);
    toolkit::draw_texts(std::span(&printing_words, 1));
    // The window is on the screen before the print service is asked.
    platform::present();
    if (toolkit::check_printer(wait_for_space) == toolkit::printer_state::ready) {
        if (!platform::print_document(report_text(state.tally, state.record.name), job_title(state.record.name))) {
            toolkit::clear_window(printing_window);
            toolkit::draw_texts(not_printed_texts);
            wait_for_space();
        }
    }
    toolkit::hide_window(printing_window, toolkit::on_hide::keep);
}

}  // namespace score
