// A stand-in for a suite program in tests: it records how it was started and
// what it was given, and does what the environment tells it, in this order:
//   VEL_STANDIN_LOG     file to which lines are appended: first the arguments,
//                       argument 0 first, separated by tabs; then what happens
//   VEL_STANDIN_TEXT    text to draw at the top left of the run's screen (this
//                       joins the run as a suite program does)
//   VEL_STANDIN_SAVE    set: registers a save for a hang-up that logs "saved"
//   VEL_STANDIN_KEYS    how many keys to read; each is logged as "key XXXX"
//                       (the key code in hex)
//   VEL_STANDIN_CRASH   "segv" or "abort": crash that way
//   VEL_STANDIN_SPAWN   a program to start with wait (argument 0 its name); its
//                       status is logged as "status N". The child is given
//                       VEL_STANDIN_CHILD_TEXT and VEL_STANDIN_CHILD_KEYS as its
//                       VEL_STANDIN_TEXT and VEL_STANDIN_KEYS
//   VEL_STANDIN_REPLACE a program to replace this one by (argument 0 its name);
//                       "replace failed" is logged if that fails
//   VEL_STANDIN_STATUS  the exit status (default 0)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/keyboard.hpp"
#include "platform/process.hpp"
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

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Hands a variable on to the child under the name it reads, or takes it away.
void pass_on(const char* child_name, const char* name) {
    if (const char* value = std::getenv(child_name))
        setenv(name, value, 1);
    else
        unsetenv(name);
}

void log_saved(void*) { log_line("saved"); }

}  // namespace

int main(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0) line += '\t';
        line += argv[i];
    }
    log_line(line);
    const std::string text = variable("VEL_STANDIN_TEXT"), keys = variable("VEL_STANDIN_KEYS"),
                      crash = variable("VEL_STANDIN_CRASH"), spawn = variable("VEL_STANDIN_SPAWN"),
                      replace = variable("VEL_STANDIN_REPLACE");
    if (!text.empty() || !keys.empty() || !crash.empty() || !spawn.empty() || !replace.empty()) {
        platform::start();
        std::uint8_t* cells = platform::video_memory();
        for (std::size_t i = 0; i < text.size() && i < platform::screen_columns; ++i) {
            cells[i * 2] = static_cast<std::uint8_t>(text[i]);
            cells[i * 2 + 1] = 7;
        }
        if (!variable("VEL_STANDIN_SAVE").empty()) platform::on_hangup(log_saved, nullptr);
        for (int n = keys.empty() ? 0 : std::atoi(keys.c_str()); n > 0; --n) {
            char code[16];
            std::snprintf(code, sizeof code, "key %04x", platform::read_key());
            log_line(code);
        }
        if (crash == "segv") std::raise(SIGSEGV);
        if (crash == "abort") std::abort();
        if (!spawn.empty()) {
            unsetenv("VEL_STANDIN_SPAWN");
            unsetenv("VEL_STANDIN_REPLACE");
            pass_on("VEL_STANDIN_CHILD_TEXT", "VEL_STANDIN_TEXT");
            pass_on("VEL_STANDIN_CHILD_KEYS", "VEL_STANDIN_KEYS");
            std::string_view arguments[] = {spawn};
            int status = platform::spawn_wait(spawn, arguments);
            log_line("status " + std::to_string(status));
        }
        if (!replace.empty()) {
            unsetenv("VEL_STANDIN_REPLACE");
            std::string_view arguments[] = {replace};
            platform::replace_program(replace, arguments);
            log_line("replace failed");
        }
    }
    return std::atoi(variable("VEL_STANDIN_STATUS").c_str());
}
