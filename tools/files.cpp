// The files velcourse reads; see files.hpp.
#include "tools/files.hpp"

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "platform/files.hpp"
#include "shared/lines.hpp"

namespace velcourse {

std::string join(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

bool file_exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

std::string read_folded(const std::string& path, bool& found, bool* whole) {
    found = false;
    if (whole != nullptr) *whole = false;
    std::FILE* file = platform::open_regular_file(path.c_str(), SIZE_MAX);
    if (file == nullptr) return {};
    found = true;
    std::string bytes;
    char chunk[4096];
    for (std::size_t got = 0; bytes.size() <= course_lines::most_file_bytes &&
                              (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        bytes.append(chunk, got);
    if (whole != nullptr) *whole = std::ferror(file) == 0;
    std::fclose(file);
    std::string folded;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) folded += bytes[i];
    return folded;
}

text_file read_text(const std::string& path) {
    text_file file;
    const std::string bytes = read_folded(path, file.found, &file.whole);
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        file.lines.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return file;
}

}  // namespace velcourse
