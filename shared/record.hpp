// The student record file "sr_vel.dat": the only state the programs hand to each
// other. Six lines: the name (with its newline), the seconds left twice, the mode
// status, the spare number, and forty one-digit answer codes with no line end.
// It is always rewritten whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace record {

constexpr char file_name[] = "sr_vel.dat";
constexpr int question_count = 40;
constexpr int name_capacity = 24;  // 23 characters and the terminator
constexpr int full_test_seconds = 2100;

// Answer codes.
constexpr std::int16_t answer_none = 0, answer_skipped = 9;
// Mode statuses.
constexpr std::int16_t status_none = 0, status_test_in_progress = 1, status_test_completed = 4,
                       status_tutorial_in_progress = 5, status_tutorial_completed = 8;

// The record in memory.
extern std::array<char, name_capacity> student_name;  // as read, newline kept, terminated
extern std::int16_t seconds_left;
extern std::int16_t mode_status;
extern std::int16_t spare_number;
extern std::array<std::int16_t, question_count> answer_codes;

// The answer code of question `number` (1..40); answer_none for a number
// outside the test, which has no code.
std::int16_t answer_of(int number);

// The name as stored, newline included.
std::string_view name_text();
// Stores a name line (newline included), cut to fit the buffer.
void set_name(std::string_view line);

// Fills the record from the file; fails through fatal with "READ_SCORES".
// A field the file does not hold keeps its value.
void read_scores();

// A record file's fields as read, apart from the program's own record.
struct record_values {
    std::string name;  // line 1 as the record keeps it: newline kept, cut as set_name cuts
    std::int16_t seconds_left = 0;
    std::int16_t mode_status = 0;
    std::int16_t spare_number = 0;
    std::array<std::int16_t, question_count> answer_codes{};
};

// The most bytes a record file may have for load_record: one the programs wrote
// is under a hundred.
constexpr std::size_t most_record_bytes = 1024;

// Reads the record file at path by read_scores' rules, leaving the program's
// record alone. nullopt, with problem saying why in plain words, when there is
// no such file ("no student record"), it cannot be opened, it is not a regular
// file, it has more than most_record_bytes, or it is damaged: empty, one of the
// four numbers cannot be read as a number, fewer than 40 answer codes, or a
// code that is not a digit. Bytes after the 40th code are ignored, as
// read_scores ignores them. A fifo or a device is refused without waiting.
std::optional<record_values> load_record(const std::string& path, std::string& problem);

// The writing program's rule for the mode status, computed at write time.
using status_rule = std::int16_t (*)();

// Rewrites the whole file from the record; fails through fatal with "WRITE_SCORES".
void write_scores(status_rule rule);

}  // namespace record
