// The answer key reader: load_key_file on a file of the input's bytes gives the
// values the file's plain rule says (after the title, one value a byte, a digit
// its value and anything else 0), and the tally of any answers stays within the
// questions it counts.
#include <array>
#include <cstdint>
#include <string>

#include "shared/lines.hpp"
#include "shared/scoring.hpp"
#include "tests/fuzz/fuzz_files.hpp"

namespace {

using fuzz_files::require;

void require_tally_bounds(const scoring::topic_tally& tally) {
    int questions = 0, correct = 0;
    for (int topic = 1; topic <= scoring::topic_count; ++topic) {
        const auto index = static_cast<std::size_t>(topic);
        require(tally.correct[index] >= 0 && tally.correct[index] <= tally.questions[index],
                "a topic has more right answers than questions");
        const float percent = scoring::percent(tally.correct[index], tally.questions[index]);
        require(percent >= 0.0f && percent <= 100.0f, "a topic's percentage is outside 0..100");
        questions += tally.questions[index];
        correct += tally.correct[index];
    }
    require(tally.questions[0] == 0 && tally.correct[0] == 0, "topic 0 is counted");
    require(questions <= scoring::question_count, "the topics have more questions than the test");
    require(correct <= tally.total_correct && tally.total_correct <= scoring::question_count,
            "more right answers than questions");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file past the readers' limit cannot be opened (rscore ends through fatal).
    if (size > course_lines::most_file_bytes) return 0;
    const std::string_view bytes = fuzz_files::as_text(data, size);
    const std::string path = fuzz_files::in_scratch(scoring::key_file_name);
    fuzz_files::write_file(path, bytes);
    scoring::answer_key key;
    const scoring::key_read result = scoring::load_key_file(path.c_str(), key);
    fuzz_files::remove_file(path);

    // The model: CR LF folded, the title through its line end or title_limit - 1 bytes.
    std::string folded;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) folded += bytes[i];
    require(result == (folded.empty() ? scoring::key_read::empty : scoring::key_read::ok),
            "the key file reads as empty, or not, wrongly");
    std::size_t at = 0;
    while (at < folded.size() && at < scoring::title_limit - 1)
        if (folded[at++] == '\n') break;
    for (int index = 0; index < 2 * scoring::question_count; ++index) {
        const std::size_t byte_at = at + static_cast<std::size_t>(index);
        const char byte = byte_at < folded.size() ? folded[byte_at] : '\0';
        const std::int16_t value = static_cast<std::int16_t>(byte >= '0' && byte <= '9' ? byte - '0' : 0);
        const std::int16_t got = index < scoring::question_count
                                     ? key.keys[static_cast<std::size_t>(index)]
                                     : key.topics[static_cast<std::size_t>(index - scoring::question_count)];
        require(got == value, "a key or topic differs from the file's byte");
    }

    // Answers that are the keys themselves are all right; any others stay in bounds.
    const scoring::topic_tally all_right = scoring::tally(key, key.keys);
    require(all_right.total_correct == scoring::question_count, "the key's own answers are not all right");
    require_tally_bounds(all_right);
    std::array<std::int16_t, scoring::question_count> codes{};
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<std::int16_t>(i < size ? data[size - 1 - i] % 10 : 0);
    require_tally_bounds(scoring::tally(key, codes));
    return 0;
}
