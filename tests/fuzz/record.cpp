// The student record reader: load_record on a file of the input's bytes; and
// read_record on the same file, which must fill a program's record with the
// very fields load_record found (the two share one parser, and a record that
// load_record accepts holds every field).
#include <cstdint>
#include <optional>
#include <string>

#include "shared/record.hpp"
#include "tests/fuzz/fuzz_files.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using fuzz_files::require;
    const std::string path = fuzz_files::in_scratch(record::file_name);
    fuzz_files::write_file(path, fuzz_files::as_text(data, size));

    std::string problem;
    const std::optional<record::student_record> values = record::load_record(path, problem);
    require(values.has_value() == problem.empty(), "a record comes with a problem, or none without one");
    if (size == 0 || size > record::most_record_bytes) require(!values, "an empty or too large record loads");
    if (values) {
        require(values->name.size() < record::name_capacity, "the name is longer than the record keeps");
        require(!values->name.empty() && values->name.back() == '\n', "a whole record's name ends its line");
        for (const std::int16_t code : values->answer_codes)
            require(code >= 0 && code <= 9, "an answer code is not one digit");
    }

    // read_record fails only on a file it cannot open (missing, or over
    // most_record_bytes) or an empty one.
    if (size > 0 && size <= record::most_record_bytes) {
        record::student_record program;
        program.seconds_left = program.mode_status = program.spare_number = -1;
        program.answer_codes.fill(-1);
        record::read_outcome outcome = record::read_outcome::cannot_open;
        fuzz_files::in_scratch_directory([&] { outcome = record::read_record(program); });
        require(outcome == record::read_outcome::read, "read_record refuses a record of a size it takes");
        if (values) {
            // The program's name ends at a NUL the line holds.
            require(program.name == values->name.substr(0, values->name.find('\0')), "read_record reads another name");
            require(program.seconds_left == values->seconds_left, "read_record reads other seconds");
            require(program.mode_status == values->mode_status, "read_record reads another mode status");
            require(program.spare_number == values->spare_number, "read_record reads another spare number");
            require(program.answer_codes == values->answer_codes, "read_record reads other answer codes");
        }
    }
    fuzz_files::remove_file(path);
    return 0;
}
