// Transitional: the record and the loaded item file as program-wide values, for
// program code not yet moved to its state struct. Removed once none is left.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "shared/course.hpp"
#include "shared/record.hpp"
#include "shared/screens/program_files.hpp"
#include "toolkit/numbered_windows.hpp"

namespace record {

extern std::array<char, name_capacity> student_name;
extern std::int16_t seconds_left;
extern std::int16_t mode_status;
extern std::int16_t spare_number;
extern std::array<std::int16_t, question_count> answer_codes;

std::int16_t answer_of(int number);
std::string_view name_text();
void set_name(std::string_view line);
void read_scores();
using status_rule = std::int16_t (*)();
void write_scores(status_rule rule);

}  // namespace record

namespace course {

extern std::array<std::int16_t, questions_per_file> question_start;
std::int16_t question_start_at(int position);
int last_question_position();
int read_file(item_buffer& buffer, std::string_view name);

}  // namespace course
