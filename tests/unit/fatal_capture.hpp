// For unit tests of failures that end the program: runs the failing code in a
// death-test child with its standard output in a file, and gives back what it
// wrote there.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

#include "tests/harness/harness.hpp"
#include "toolkit/exit_status.hpp"
#include "toolkit/toolkit.hpp"

namespace fatal_capture {

// Runs body in a death-test child, expects the failure status, and returns its output.
inline std::string fatal_output(const std::function<void()>& body) {
    const harness::TempDir scratch;
    const std::string path = scratch.file("output");
    EXPECT_EXIT(
        {
            const int output = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (output < 0 || dup2(output, STDOUT_FILENO) < 0) std::_Exit(1);
            body();
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(toolkit::exit_code(toolkit::suite_exit::failed)), "");
    return harness::read_file(path).value_or("");
}

// fatal's line as many times as it writes it.
inline std::string repeated_line(std::string_view line) {
    std::string lines;
    for (int count = 0; count < toolkit::fatal_line_count; ++count) lines += std::string(line) + "\n";
    return lines;
}

}  // namespace fatal_capture
