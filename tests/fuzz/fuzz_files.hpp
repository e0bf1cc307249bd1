// What the fuzz targets share: one scratch directory per process for the files
// they write (removed when the process ends), a way to run a reader inside it,
// and the line loader's rules as a plain model to hold the loaders to.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_files {

// Ends the run as a finding: libFuzzer reports the abort with the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char* what) {
    if (!holds) fail(what);
}

inline std::string& scratch_path() {
    static std::string path;
    return path;
}

inline void remove_scratch() {
    std::error_code error;
    if (!scratch_path().empty()) std::filesystem::remove_all(scratch_path(), error);
}

// The process's scratch directory, made on first use; always the same name
// within a run, so a run's inputs see the same paths.
inline const std::string& scratch() {
    std::string& path = scratch_path();
    if (path.empty()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vel_fuzz.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a scratch directory");
        path = pattern;
        std::atexit(remove_scratch);
    }
    return path;
}

inline std::string in_scratch(std::string_view name) { return scratch() + "/" + std::string(name); }

inline void write_file(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) fail("cannot write a scratch file");
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) fail("cannot write a scratch file");
}

inline void remove_file(const std::string& path) { ::unlink(path.c_str()); }

// Runs reader with the scratch directory as the working directory, then goes
// back: the readers open their files by plain names, while libFuzzer writes its
// corpus and its findings by paths relative to where it was started.
template <typename Reader>
void in_scratch_directory(Reader reader) {
    const int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (back < 0 || ::chdir(scratch().c_str()) != 0) fail("cannot enter the scratch directory");
    reader();
    if (::fchdir(back) != 0) fail("cannot leave the scratch directory");
    ::close(back);
}

// Writes the bytes as the scratch file `name`, runs the reader on it from the
// scratch directory, and removes the file again.
template <typename Reader>
void read_as_file(const char* name, std::string_view bytes, Reader reader) {
    const std::string path = in_scratch(name);
    write_file(path, bytes);
    in_scratch_directory(reader);
    remove_file(path);
}

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The lines a course file loads as, as plainly as they can be said: CR LF read
// as LF; each line at most slot_bytes - 1 bytes with its line end, the rest of a
// longer one beginning the next line; a last line without its line end given one
// when it has room; at most max_line lines. Each as a slot reads back: up to its
// first NUL.
inline std::vector<std::string> model_lines(std::string_view bytes, std::size_t slot_bytes, int max_line) {
    std::string folded;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) folded += bytes[i];
    const std::size_t limit = slot_bytes - 1;
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < folded.size() && static_cast<int>(lines.size()) < max_line) {
        std::size_t end = folded.find('\n', at);
        end = end == std::string::npos ? folded.size() : end + 1;
        if (end - at > limit) end = at + limit;
        std::string line = folded.substr(at, end - at);
        if (end == folded.size() && line.back() != '\n' && line.size() < limit) line += '\n';
        lines.push_back(line.substr(0, line.find('\0')));
        at = end;
    }
    return lines;
}

// Holds a loaded buffer's slots 1..max_line to the model.
template <typename LineAt>
void require_model_lines(std::string_view bytes, std::size_t slot_bytes, int max_line, LineAt line_at) {
    const std::vector<std::string> expected = model_lines(bytes, slot_bytes, max_line);
    for (int line = 1; line <= max_line; ++line) {
        const std::string_view want =
            line <= static_cast<int>(expected.size()) ? std::string_view(expected[static_cast<std::size_t>(line - 1)])
                                                      : std::string_view{};
        if (line_at(line) != want) fail("a loaded line differs from the file's line");
    }
}

}  // namespace fuzz_files
