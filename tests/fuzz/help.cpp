// The help file reader: load_help on a file of the input's bytes loads it line
// by line as the model says, and the page table gives line numbers for pages
// 0..8 only, whose lines are read as a page is written.
#include <algorithm>
#include <cstdint>
#include <string>

#include "shared/help.hpp"
#include "shared/lines.hpp"
#include "tests/fuzz/fuzz_files.hpp"

namespace {

constexpr char name[] = "vel_r.hlp";

help::help_buffer buffer;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A file past the loaders' limit is refused as one that cannot be opened.
    if (size > course_lines::most_file_bytes) return 0;
    const std::string_view bytes = fuzz_files::as_text(data, size);
    fuzz_files::read_as_file(name, bytes, [] { help::load_help(buffer, name); });

    const auto line_at = [](int line) { return course_lines::line_at(buffer, line); };
    fuzz_files::require_model_lines(bytes, help::help_slot_bytes, help::help_max_line, line_at);
    for (const int page : {-1, 9, 1000}) {
        fuzz_files::require(help::page_first(buffer, page) == 0 && help::page_last(buffer, page) == 0,
                            "a page outside the table has lines");
    }
    // Each page's lines, as the help window writes them.
    static volatile std::size_t shown = 0;
    for (int page = 0; page <= 8; ++page) {
        const int first = help::page_first(buffer, page), last = help::page_last(buffer, page);
        for (int line = std::max(first, 1); line <= std::min(last, help::help_max_line); ++line)
            shown = shown + line_at(line).size();
    }
    return 0;
}
