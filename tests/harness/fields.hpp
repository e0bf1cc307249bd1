// Course file numbers as the files write them: each value right-aligned in a
// field of three characters, one after the other ("  6  2 15"). Header-only, for
// the unit tests as well as the end-to-end tests and the benchmark.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

namespace harness {

inline std::string fields(std::initializer_list<int> values) {
    std::string text;
    for (const int value : values) {
        char field[16];  // room for any int
        std::snprintf(field, sizeof field, "%3d", value);
        text += field;
    }
    return text;
}

}  // namespace harness
