// The session status window of the teaching programs: questions shown and
// answered right on the first and on the second try, per topic, for this run
// only, with one of three messages and the key that closes it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tutor {

constexpr int message_none = 0, message_test_completed = 1, message_last_question = 2;
constexpr int status_window = 6;

// Counters by topic 1..4 (index 0 is never shown); a topic outside 1..4 counts
// in no row.
struct topic_counters {
    std::array<std::int16_t, 5> questions{}, try_1{}, try_2{};
};
extern topic_counters counters;

void count_shown(int topic);
void count_correct(int topic, int attempt);

struct status_layout;
// One topic's row of counts in the layout's format.
std::string topic_row(const status_layout& layout, int topic);

// Shows the status window with message 0..2 until its closing key, then hides it.
void show_status(int message);

}  // namespace tutor
