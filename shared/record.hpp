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
constexpr int name_capacity = 24;  // 23 bytes and a terminator, as the programs have always kept it
constexpr int full_test_seconds = 2100;
// The spare number a fresh record is written with.
constexpr std::int16_t fresh_spare_number = 99;

// Answer codes.
constexpr std::int16_t answer_none = 0, answer_skipped = 9;
// Mode statuses.
constexpr std::int16_t status_none = 0, status_test_in_progress = 1, status_test_completed = 4,
                       status_tutorial_in_progress = 5, status_tutorial_completed = 8;

// The record: one value, loaded at a program's start and saved whole.
struct student_record {
    std::string name;  // line 1 as kept: newline kept, cut as kept_name cuts
    std::int16_t seconds_left = 0;
    std::int16_t mode_status = 0;
    std::int16_t spare_number = 0;
    std::array<std::int16_t, question_count> answer_codes{};
};

// The answer code of question `number` (1..40); answer_none for a number
// outside the test, which has no code.
std::int16_t answer_of(const student_record& record, int number);
// Where question `number`'s answer code is kept; null for a number outside the test.
std::int16_t* answer_code(student_record& record, int number);

// A name line (newline included) as the record keeps it: a line longer than 23
// bytes keeps its first 22 characters and its newline (or, without a newline,
// its first 23), and nothing after a zero byte.
std::string kept_name(std::string_view line);

// A fresh record for a student of this name: the full test's time, no mode,
// no answers.
student_record fresh_record(std::string_view name_line);

// How a program's read of the record ended.
enum class read_outcome {
    read,         // the file was read; fields it did not hold keep their values
    cannot_open,  // no file, or one that may not be read
    empty,        // not even a name could be read
};
// Reads the record file into `record` as every program does.
read_outcome read_record(student_record& record);

// The most bytes a record file may have for load_record: one the programs wrote
// is under a hundred.
constexpr std::size_t most_record_bytes = 1024;

// Reads the record file at path by read_record's rules, as a value. nullopt,
// with problem saying why in plain words, when there is no such file ("no
// student record"), it cannot be opened, it is not a regular file, it has more
// than most_record_bytes, or it is damaged: empty, one of the four numbers
// cannot be read as a number, fewer than 40 answer codes, or a code that is not
// a digit. Bytes after the 40th code are ignored, as read_record ignores them.
// A fifo or a device is refused without waiting.
std::optional<student_record> load_record(const std::string& path, std::string& problem);

// The file's bytes for a record written with mode status `status`.
std::string record_text(const student_record& record, std::int16_t status);

// How a save ended; on any failure the old file is as it was.
enum class write_outcome {
    written,
    cannot_create,  // no temporary file could be made beside the record
    io_error,       // the new file could not be written, synced or renamed
};
// Rewrites the whole file in the current directory from the record, with mode
// status `status`, computed by the writing program's rule.
write_outcome write_record(const student_record& record, std::int16_t status);

}  // namespace record
