// The item file reader: load_items on a file of the input's bytes loads it line
// by line as the model says, and the question start table and the header
// fields it leads to are read for every position, inside the buffer or not.
#include <cstdint>
#include <string>

#include "shared/course.hpp"
#include "shared/lines.hpp"
#include "tests/fuzz/fuzz_files.hpp"

namespace {

constexpr char name[] = "velr05.dat";
constexpr int header_fields[] = {-1, course::field::text_lines, course::field::explanation_1,
                                 course::field::question_number, course::field::key,
                                 course::field::choice_row_1, course::field::passage,
                                 course::field::letter_set, course::field::topic, 74, 1000};

course::item_file buffer;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file past the loaders' limit is refused as one that cannot be opened.
    if (size > course_lines::most_file_bytes) return 0;
    const std::string_view bytes = fuzz_files::as_text(data, size);
    fuzz_files::read_as_file(name, bytes, [] { fuzz_files::require(course::load_items(buffer, name).end != course_lines::load_end::open_error, "a file the loader takes cannot be opened"); });

    fuzz_files::require_model_lines(bytes, course::item_slot_bytes, course::item_max_line,
                                    [](int line) { return course::item_line(buffer, line); });
    fuzz_files::require(course::question_start_at(buffer, 0) == 3, "the first question does not begin on line 3");
    const int last = course::last_question_position(buffer);
    fuzz_files::require(last >= 0 && last < course::questions_per_file, "the last question is outside the table");
    for (int position = -1; position <= course::questions_per_file; ++position) {
        const std::string_view header = course::item_line(buffer, course::question_start_at(buffer, position));
        for (const int offset : header_fields) {
            const int value = course::header_field(header, offset);
            fuzz_files::require(value >= -32768 && value <= 32767, "a header field is outside 16 bits");
        }
    }
    return 0;
}
