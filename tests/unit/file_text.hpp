// What a test wrote to a temporary file, read back whole: the command tests hand
// tmpfile()s to the code under test as its output and error streams. Header-only.
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace file_text {

// The whole of the file from its start; the file is closed.
inline std::string contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    std::array<char, 4096> chunk{};
    for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0;) text.append(chunk.data(), got);
    std::fclose(file);
    return text;
}

}  // namespace file_text
