// The teaching programs' status window. Counts are written with "%2d": a count
// of 100 or more prints all its digits and pushes the rest of its row to the
// right.
#include "shared/screens/topic_status.hpp"

#include <cstdio>

#include "platform/keyboard.hpp"
#include "shared/letters.hpp"
#include "toolkit/toolkit.hpp"

namespace topic_status {

namespace {

using toolkit::window;
namespace attribute = toolkit::attribute;

// The messages' texts, by message.
constexpr std::array<std::string_view, 3> messages = {
    "                                      ", "-TEST COMPLETED-", "-LAST QUESTION- "};
constexpr std::string_view space_key = "<SPACE BAR> CONTINUE", escape_key = "<ESC> EXIT";
constexpr int message_column = 17;

bool in_table(int topic) { return topic >= 1 && topic <= 4; }

}  // namespace

std::string topic_row(const layout& status, const counters& counts, int topic) {
    // A topic outside the table shows the blank name and the unused counters.
    const auto t = static_cast<std::size_t>(in_table(topic) ? topic : 0);
    char text[96];
    std::snprintf(text, sizeof text, status.topic_format, std::string(letters::topic_name(topic)).c_str(),
                  int{counts.questions[t]}, int{counts.try_1[t]}, int{counts.try_2[t]});
    return text;
}

void count_shown(counters& counts, int topic) {
    if (in_table(topic)) ++counts.questions[static_cast<std::size_t>(topic)];
}

void count_correct(counters& counts, int topic, int attempt) {
    if (!in_table(topic)) return;
    auto& column = attempt == 1 ? counts.try_1 : counts.try_2;
    ++column[static_cast<std::size_t>(topic)];
}

void show_status(const layout& status, const counters& counts, int area, message shown) {
    toolkit::show_window(window::session_status, toolkit::frame_style::double_line);
    toolkit::clear_window(window::session_status);
    toolkit::window_puts_at(window::session_status, 0, 0, status.correct_heading, attribute::normal);
    toolkit::window_puts_at(window::session_status, 1, 0, status.topic_heading, attribute::normal);
    if (status.one_area_row) {
        toolkit::window_puts_at(window::session_status, 3, 0, topic_row(status, counts, area),
                                attribute::light_magenta);
    } else {
        for (int topic = 1; topic <= 4; ++topic)
            toolkit::window_puts_at(window::session_status, 2 + topic, 0, topic_row(status, counts, topic),
                                    attribute::light_magenta);
    }
    toolkit::window_puts_at(window::session_status, status.message_row, message_column,
                            messages[static_cast<std::size_t>(shown)], attribute::light_red);
    const bool escape_closes = shown == message::last_question && status.last_closes_with_escape;
    if (escape_closes)
        toolkit::window_puts_at(window::session_status, status.key_row, status.escape_column, escape_key,
                                attribute::normal);
    else
        toolkit::window_puts_at(window::session_status, status.key_row, status.space_column, space_key,
                                attribute::normal);
    const std::uint8_t closing = escape_closes ? toolkit::key_character::escape : toolkit::key_character::space;
    while (platform::key_char(toolkit::window_getche(window::frame)) != closing) {
    }
    toolkit::hide_window(window::session_status, toolkit::on_hide::keep);
}

}  // namespace topic_status
