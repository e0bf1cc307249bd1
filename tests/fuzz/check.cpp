// velcourse check on a course directory made from the input. The input is
// pieces separated by the byte 0xFF; a piece's first byte names its file (its
// value modulo the number of course file names, in the order of the table
// below) and the rest is the file. A name given again replaces the file. The
// logo, given or not, is the right size of zero bytes with a piece for it laid
// over it from byte 7936, so its bytes near the unshown stretch are reached
// with small inputs and a long piece makes it too long. Every diagnostic must
// name a file of the directory (or the directory, for the course as a whole),
// have a place from 1 or none, and say its message on one line.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture_layout.hpp"
#include "shared/course.hpp"
#include "tests/fuzz/fuzz_files.hpp"
#include "tools/check.hpp"

namespace {

constexpr char separator = '\xff';
constexpr std::size_t logo_overlay_at = 7936;
constexpr std::string_view logo_name = "vellogo.pic";

constexpr std::array<std::string_view, 8> other_names = {
    "menu1.hlp", "vel_r.hlp", "vel_rx.hlp", "vel_rt.hlp", "vel_rts.hlp", "vel_rs.hlp", "ar_vel.dat", logo_name,
};

// A file table's names; its entry 0 is the blank name.
template <std::size_t count>
void add_names(std::vector<std::string_view>& names, const std::array<std::string_view, count>& table) {
    names.insert(names.end(), table.begin() + 1, table.end());
}

// Every file name of a course.
std::vector<std::string_view> course_names() {
    std::vector<std::string_view> names;
    add_names(names, course::test_item_files);
    add_names(names, course::test_passage_files);
    add_names(names, course::skill_item_files);
    add_names(names, course::skill_passage_files);
    names.insert(names.end(), other_names.begin(), other_names.end());
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<std::string_view> names = course_names();
    const std::string_view input = fuzz_files::as_text(data, size);
    std::map<std::string_view, std::string> files;
    for (std::size_t at = 0; at < input.size();) {
        std::size_t end = input.find(separator, at);
        if (end == std::string_view::npos) end = input.size();
        if (end > at) {
            const auto choice = static_cast<unsigned char>(input[at]);
            files[names[choice % names.size()]] = std::string(input.substr(at + 1, end - at - 1));
        }
        at = end + 1;
    }
    std::string logo(platform::picture_bytes, '\0');
    if (const auto given = files.find(logo_name); given != files.end()) {
        const std::string& piece = given->second;
        if (logo.size() < logo_overlay_at + piece.size()) logo.resize(logo_overlay_at + piece.size());
        logo.replace(logo_overlay_at, piece.size(), piece);
    }
    files[logo_name] = logo;

    const std::string dir = fuzz_files::in_scratch("course");
    std::filesystem::create_directory(dir);
    for (const auto& [name, bytes] : files) fuzz_files::write_file(dir + "/" + std::string(name), bytes);
    const std::vector<velcourse::diagnostic> diagnostics = velcourse::check_course(dir);
    std::filesystem::remove_all(dir);

    for (const velcourse::diagnostic& d : diagnostics) {
        const char* fault = nullptr;
        if (d.file != dir && !d.file.starts_with(dir + "/")) fault = "a diagnostic names a file outside the course";
        else if (d.line < 0 || d.column < 0) fault = "a diagnostic's place is before the file's start";
        else if (d.line == 0 && d.column != 0) fault = "a diagnostic has a column but no line";
        else if (d.message.empty() || d.message.find('\n') != std::string::npos)
            fault = "a diagnostic's message is not one line";
        if (fault != nullptr) {
            std::fprintf(stderr, "%s\n", velcourse::format(d).c_str());
            fuzz_files::fail(fault);
        }
    }
    return 0;
}
