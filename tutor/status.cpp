// The status window. Counts are written with "%2d": a count of 100 or more
// prints all its digits and pushes the rest of its row to the right.
#include "tutor/status.hpp"

#include <cstdio>
#include <string>

#include "platform/keyboard.hpp"
#include "shared/letters.hpp"
#include "tutor/program.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"

namespace tutor {

topic_counters counters;

namespace {

namespace attribute = toolkit::attribute;

constexpr std::array<std::string_view, 3> messages = {
    "                                      ", "-TEST COMPLETED-", "-LAST QUESTION- "};
constexpr std::string_view space_key = "<SPACE BAR> CONTINUE", escape_key = "<ESC> EXIT";

bool in_table(int topic) { return topic >= 1 && topic <= 4; }

}  // namespace

std::string topic_row(const status_layout& layout, int topic) {
    // A topic outside the table shows the blank name and the unused counters.
    const auto t = static_cast<std::size_t>(in_table(topic) ? topic : 0);
    char text[96];
    std::snprintf(text, sizeof text, layout.topic_format, std::string(letters::topic_name(topic)).c_str(),
                  int{counters.questions[t]}, int{counters.try_1[t]}, int{counters.try_2[t]});
    return text;
}

void count_shown(int topic) {
    if (in_table(topic)) ++counters.questions[static_cast<std::size_t>(topic)];
}

void count_correct(int topic, int attempt) {
    if (!in_table(topic)) return;
    auto& column = attempt == 1 ? counters.try_1 : counters.try_2;
    ++column[static_cast<std::size_t>(topic)];
}

void show_status(int message) {
    const status_layout& layout = program->status;
    if (message < 0 || message > 2) message = message_none;
    toolkit::show_window(status_window, 2);
    toolkit::clear_window(status_window);
    toolkit::window_puts_at(status_window, 0, 0, layout.correct_heading, attribute::normal);
    toolkit::window_puts_at(status_window, 1, 0, layout.topic_heading, attribute::normal);
    if (layout.one_area_row) {
        toolkit::window_puts_at(status_window, 3, 0, topic_row(layout, status_area), attribute::light_magenta);
    } else {
        for (int topic = 1; topic <= 4; ++topic)
            toolkit::window_puts_at(status_window, 2 + topic, 0, topic_row(layout, topic), attribute::light_magenta);
    }
    toolkit::window_puts_at(status_window, layout.message_row, 17, messages[static_cast<std::size_t>(message)],
                            attribute::light_red);
    const bool escape_closes = message == message_last_question && layout.last_closes_with_escape;
    if (escape_closes) toolkit::window_puts_at(status_window, layout.key_row, layout.escape_column, escape_key, attribute::normal);
    else toolkit::window_puts_at(status_window, layout.key_row, layout.space_column, space_key, attribute::normal);
    const std::uint8_t closing = escape_closes ? toolkit::key_character::escape : toolkit::key_character::space;
    while (platform::key_char(toolkit::window_getche(0)) != closing) {
    }
    toolkit::hide_window(status_window, 0);
}

}  // namespace tutor
