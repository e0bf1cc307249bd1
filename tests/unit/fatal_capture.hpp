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

#include "toolkit/toolkit.hpp"

namespace fatal_capture {

// Runs body in a death-test child, expects status 99, and returns its output.
inline std::string fatal_output(const std::function<void()>& body) {
    char path[] = "/tmp/vel_fatal_XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    EXPECT_EXIT(
        {
            const int output = open(path, O_WRONLY | O_TRUNC);
            if (output < 0 || dup2(output, STDOUT_FILENO) < 0) std::_Exit(1);
            body();
            std::_Exit(2);
        },
        ::testing::ExitedWithCode(99), "");
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    unlink(path);
    return text.str();
}

// fatal's line as many times as it writes it.
inline std::string repeated_line(std::string_view line) {
    std::string lines;
    for (int count = 0; count < toolkit::fatal_line_count; ++count) lines += std::string(line) + "\n";
    return lines;
}

}  // namespace fatal_capture
