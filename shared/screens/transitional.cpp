// Transitional; see transitional.hpp.
#include "shared/screens/transitional.hpp"

#include <cstring>
#include <string>

#include "shared/screens/program_files.hpp"

namespace record {

std::array<char, name_capacity> student_name{};
std::int16_t seconds_left = 0;
std::int16_t mode_status = 0;
std::int16_t spare_number = 0;
std::array<std::int16_t, question_count> answer_codes{};

namespace {

student_record current() {
    return {std::string(name_text()), seconds_left, mode_status, spare_number, answer_codes};
}

}  // namespace

std::int16_t answer_of(int number) {
    if (number < 1 || number > question_count) return answer_none;
    return answer_codes[static_cast<std::size_t>(number - 1)];
}

std::string_view name_text() {
    std::size_t length = 0;
    while (length < student_name.size() && student_name[length] != '\0') ++length;
    return {student_name.data(), length};
}

void set_name(std::string_view line) {
    const std::string kept = kept_name(line);
    student_name.fill('\0');
    kept.copy(student_name.data(), kept.size());
}

void read_scores() {
    student_record record = current();
    program_files::read_record(record);
    set_name(record.name);
    seconds_left = record.seconds_left;
    mode_status = record.mode_status;
    spare_number = record.spare_number;
    answer_codes = record.answer_codes;
}

void write_scores(status_rule rule) {
    program_files::write_record(current(), rule != nullptr ? rule() : mode_status);
}

}  // namespace record

namespace course {

std::array<std::int16_t, questions_per_file> question_start{};

namespace {
item_file loaded;
}

std::int16_t question_start_at(int position) { return question_start_at(loaded, position); }
int last_question_position() { return last_question_position(loaded); }

int read_file(item_buffer& buffer, std::string_view name) {
    const int seconds = program_files::read_items(loaded, name);
    buffer = loaded.lines;
    question_start = loaded.question_start;
    return seconds;
}

}  // namespace course
