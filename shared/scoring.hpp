// Scoring the timed test: the answer key file "ar_vel.dat" and the tally of the
// recorded answers by topic. The key file's first line is a title; after it
// every character is one value (a digit its value, anything else, a line end
// included, 0): values 1..40 are the keys of questions 1..40, values 41..80 their
// topics. A short file leaves the rest at 0; values after the 80th are dropped.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

namespace scoring {

constexpr char key_file_name[] = "ar_vel.dat";
constexpr int question_count = 40;
constexpr int topic_count = 4;

// The title line is read with a line reader's limit of this many bytes (the
// line end included, less one for the terminator): whatever a longer first line
// holds past it is read as values.
constexpr int title_limit = 24;

struct answer_key {
    std::array<std::int16_t, question_count> keys{};    // question 1 first
    std::array<std::int16_t, question_count> topics{};
    bool operator==(const answer_key&) const = default;
};

// How a key file ended up.
enum class key_read { ok, open_error, empty };

// Reads the key file `name` in the current directory, CR LF as LF (a text-mode
// read); the key is emptied first.
key_read load_key_file(const char* name, answer_key& key);
// The same from a file already open, which is left open: for a reader that must
// look at the file before it reads it.
key_read load_key_file(std::FILE* file, answer_key& key);

// Questions and correct answers per topic (index 1..4; 0 is unused) and in all.
// A question whose topic is outside 1..4 counts in the totals only; a skipped or
// unanswered question never equals a valid key (1..4); a key of 0 that a short
// key file leaves matches an unanswered question, as the report always counted.
struct topic_tally {
    std::array<std::int16_t, topic_count + 1> questions{};
    std::array<std::int16_t, topic_count + 1> correct{};
    std::int16_t total_correct = 0;
    int total_incorrect() const { return question_count - total_correct; }
};
topic_tally tally(const answer_key& key, const std::array<std::int16_t, question_count>& codes);

// correct / count * 100, the division first, held as a 32-bit float. A topic
// without questions has 0.
float percent(int correct, int count);

// The report's topic names, 30 characters each, by topic 1..4 ("" outside).
constexpr std::array<std::string_view, topic_count + 1> topic_names = {
    "",
    " Prose Fiction                ",
    " Humanities                   ",
    " Social Studies               ",
    " Natural Sciences             ",
};
inline std::string_view topic_name(int topic) {
    return topic >= 1 && topic <= topic_count ? topic_names[static_cast<std::size_t>(topic)] : std::string_view{};
}

}  // namespace scoring
