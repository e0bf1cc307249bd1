// The answer key file and the tally. The key file is read one byte at a time
// after its title, exactly as many values as there are bytes, so a line end
// between the keys and the topics shifts every topic by one question: that is
// the file's format, and the course tool reports it to authors.
#include "shared/scoring.hpp"

#include <cstdio>

#include "platform/files.hpp"
#include "shared/lines.hpp"

namespace scoring {

namespace {

constexpr int value_count = 2 * question_count;

// Value `index` (0-based, file order) into the key.
void store_value(answer_key& key, int index, int byte) {
    const std::int16_t value = static_cast<std::int16_t>(byte >= '0' && byte <= '9' ? byte - '0' : 0);
    if (index < question_count) key.keys[static_cast<std::size_t>(index)] = value;
    else if (index < value_count) key.topics[static_cast<std::size_t>(index - question_count)] = value;
}

}  // namespace

key_read load_key_file(const char* name, answer_key& key) {
    key = answer_key{};
    std::FILE* file = platform::open_regular_file(name, course_lines::most_file_bytes);
    if (file == nullptr) return key_read::open_error;
    const key_read result = load_key_file(file, key);
    std::fclose(file);
    return result;
}

key_read load_key_file(std::FILE* file, answer_key& key) {
    key = answer_key{};
    // The title: up to title_limit - 1 bytes, or through its line end.
    int title_bytes = 0;
    while (title_bytes < title_limit - 1) {
        const int byte = course_lines::read_byte(file);
        if (byte == EOF) break;
        ++title_bytes;
        if (byte == '\n') break;
    }
    if (title_bytes == 0) return key_read::empty;
    int index = 0;
    for (int byte = course_lines::read_byte(file); byte != EOF && index < value_count;
         byte = course_lines::read_byte(file))
        store_value(key, index++, byte);
    return key_read::ok;
}

topic_tally tally(const answer_key& key, const std::array<std::int16_t, question_count>& codes) {
    topic_tally result;
    for (std::size_t question = 0; question < static_cast<std::size_t>(question_count); ++question) {
        const int topic = key.topics[question];
        const bool in_table = topic >= 1 && topic <= topic_count;
        if (in_table) ++result.questions[static_cast<std::size_t>(topic)];
        if (codes[question] != key.keys[question]) continue;
        ++result.total_correct;
        if (in_table) ++result.correct[static_cast<std::size_t>(topic)];
    }
    return result;
}

float percent(int correct, int count) {
    if (count == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(correct) / count * 100.0);
}

}  // namespace scoring
