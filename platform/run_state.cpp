// The run's shared state lives in an anonymous memory file (memfd) that is not
// closed on exec, so every program of the run, started with wait or by
// replacement, maps the same bytes. Its descriptor number travels in the
// environment variable VEL_RUN_FD. Until open_run_state() runs, and when no
// memory file can be made, a process-local copy stands in.
#include "platform/run_state.hpp"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

namespace {

run_state local_state{};
run_state* current = &local_state;

// A fresh PC screen: blanks of attribute 7, cursor at the top left.
void initialise(run_state& s) {
    s = run_state{};
    s.magic = run_state_magic;
    s.size = sizeof(run_state);
    s.owner_pid = static_cast<std::int32_t>(getpid());
    for (int i = 0; i < video_bytes; i += 2) {
        s.cells[i] = ' ';
        s.cells[i + 1] = 7;
    }
    s.presented = s.cells;
    s.presented_valid = 0;
    s.presented_cursor_row = -1;
    s.presented_cursor_column = -1;
    s.presented_attribute = -1;
}

// The descriptor named in the environment, or -1 when there is none or it does
// not hold a run state of this build.
int inherited_descriptor() {
    const char* text = std::getenv(run_state_variable);
    if (text == nullptr) return -1;
    std::string_view digits(text);
    int fd = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
    if (error != std::errc{} || end != digits.data() + digits.size() || fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != static_cast<off_t>(sizeof(run_state)))
        return -1;
    return fd;
}

run_state* map(int fd) {
    void* memory = mmap(nullptr, sizeof(run_state), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<run_state*>(memory);
}

}  // namespace

run_state& state() { return *current; }

run_origin open_run_state() {
    if (int fd = inherited_descriptor(); fd >= 0) {
        run_state* shared = map(fd);
        if (shared != nullptr && shared->magic == run_state_magic &&
            shared->size == sizeof(run_state)) {
            current = shared;
            return run_origin::inherited;
        }
        if (shared != nullptr) munmap(shared, sizeof(run_state));
    }
    // Start a run of our own. The descriptor stays open across exec on purpose.
    initialise(local_state);
    int fd = memfd_create("vel-run", 0);
    if (fd < 0) return run_origin::local;
    run_state* shared = nullptr;
    if (ftruncate(fd, sizeof(run_state)) == 0) shared = map(fd);
    if (shared == nullptr) {
        close(fd);
        unsetenv(run_state_variable);
        return run_origin::local;
    }
    std::memcpy(static_cast<void*>(shared), &local_state, sizeof(run_state));
    current = shared;
    setenv(run_state_variable, std::to_string(fd).c_str(), 1);
    return run_origin::created;
}

}  // namespace platform
