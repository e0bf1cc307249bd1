// The passage reader: load_passage on a file of the input's bytes loads it line by
// line as the model says, and every row the passage window or the full view
// can ask for is a line as loaded or an empty row.
#include <cstdint>
#include <string>

#include "shared/lines.hpp"
#include "shared/passage.hpp"
#include "tests/fuzz/fuzz_files.hpp"

namespace {

constexpr char name[] = "velr05.p1";

passage::passage_buffer buffer;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file past the loaders' limit is refused as one that cannot be opened.
    if (size > course_lines::most_file_bytes) return 0;
    const std::string_view bytes = fuzz_files::as_text(data, size);
    fuzz_files::read_as_file(name, bytes, [] { passage::load_passage(buffer, name); });

    const auto line_at = [](int line) { return course_lines::line_at(buffer, line); };
    fuzz_files::require_model_lines(bytes, passage::passage_slot_bytes, passage::passage_max_line, line_at);
    for (int line = -1; line <= passage::passage_slot_count + 1; ++line) {
        const std::string_view shown = passage::shown_line(buffer, line);
        fuzz_files::require(shown == "\n" || (!shown.empty() && shown == line_at(line)),
                            "a shown row is neither a loaded line nor an empty row");
    }
    return 0;
}
