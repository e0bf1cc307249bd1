// A stand-in for a suite program in tests: it records how it was started and
// ends with the status it is told to, so tests can check what a program starts.
//   VEL_STANDIN_LOG     file to which one line per run is appended: the
//                       arguments, argument 0 first, separated by tabs
//   VEL_STANDIN_STATUS  the exit status (default 0)
//   VEL_STANDIN_TEXT    text to draw at the top left of the run's screen before
//                       anything else (joins the run as a suite program does)
//   VEL_STANDIN_SPAWN   a program to start with wait (argument 0 its name); its
//                       status is appended to the log as "status N"; the child
//                       gets VEL_STANDIN_CHILD_TEXT as its VEL_STANDIN_TEXT
//   VEL_STANDIN_REPLACE a program to replace this one by (argument 0 its name),
//                       after the text is drawn; "replace failed" is logged if
//                       that fails
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/process.hpp"
#include "platform/run_state.hpp"
#include "platform/terminal.hpp"
#include "platform/video.hpp"

namespace {

void log_line(const std::string& line) {
    const char* path = std::getenv("VEL_STANDIN_LOG");
    if (path == nullptr) return;
    if (std::FILE* file = std::fopen(path, "a")) {
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
        std::fclose(file);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += '\t';
        line += argv[i];
    }
    log_line(line);
    const char* text = std::getenv("VEL_STANDIN_TEXT");
    const char* spawn = std::getenv("VEL_STANDIN_SPAWN");
    const char* replace = std::getenv("VEL_STANDIN_REPLACE");
    if (text != nullptr || spawn != nullptr || replace != nullptr) {
        platform::start();
        if (text != nullptr) {
            std::uint8_t* cells = platform::video_memory();
            for (int i = 0; text[i] != '\0' && i < platform::screen_columns; ++i) {
                cells[i * 2] = static_cast<std::uint8_t>(text[i]);
                cells[i * 2 + 1] = 7;
            }
        }
        if (spawn != nullptr) {
            std::string program = spawn;
            unsetenv("VEL_STANDIN_SPAWN");
            if (const char* child_text = std::getenv("VEL_STANDIN_CHILD_TEXT"))
                setenv("VEL_STANDIN_TEXT", child_text, 1);
            else
                unsetenv("VEL_STANDIN_TEXT");
            std::string_view arguments[] = {program};
            int status = platform::spawn_wait(program, arguments);
            log_line("status " + std::to_string(status));
        }
        if (replace != nullptr) {
            std::string program = replace;
            unsetenv("VEL_STANDIN_REPLACE");
            std::string_view arguments[] = {program};
            platform::replace_program(program, arguments);
            log_line("replace failed");
        }
    }
    const char* status = std::getenv("VEL_STANDIN_STATUS");
    return status ? std::atoi(status) : 0;
}
