// The one write loop, and the one way files are opened for reading; see files.hpp.
#include "platform/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (written == 0) return false;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::FILE* open_regular_file(const char* path, std::size_t max_bytes, open_report* report) {
    open_report found;
    std::FILE* file = nullptr;
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0) {
        found.error = errno;
        found.why = found.error == ENOENT ? open_refusal::missing : open_refusal::cannot_open;
    } else if (::fstat(fd, &status) != 0) {
        found.error = errno;
        found.why = open_refusal::unreadable;
    } else if (S_ISDIR(status.st_mode)) {
        found.why = open_refusal::directory;
    } else if (!S_ISREG(status.st_mode)) {
        found.why = open_refusal::not_regular;
    } else if (static_cast<std::uintmax_t>(status.st_size) > max_bytes) {
        found.why = open_refusal::too_large;
        found.size = static_cast<std::uintmax_t>(status.st_size);
    } else {
        file = ::fdopen(fd, "rb");
        if (file == nullptr) {
            found.error = errno;
            found.why = open_refusal::unreadable;
        }
    }
    if (file == nullptr && fd >= 0) ::close(fd);
    if (report != nullptr) *report = found;
    return file;
}

std::string refusal_reason(const open_report& report, const file_words& words, std::size_t max_bytes) {
    const auto text = [](std::string_view piece) { return std::string(piece); };
    switch (report.why) {
        case open_refusal::none: return {};
        case open_refusal::missing: return "no " + text(words.kind);
        case open_refusal::cannot_open: return text(words.the) + " cannot be opened: " + std::strerror(report.error);
        case open_refusal::unreadable: return text(words.the) + " cannot be read: " + std::strerror(report.error);
        case open_refusal::directory: return "a directory, not " + text(words.a);
        case open_refusal::not_regular: return "not a regular file, so not " + text(words.a);
        case open_refusal::too_large:
            return text(words.the) + " is too large: " + std::to_string(report.size) + " bytes, where " +
                   text(words.short_a) + " has at most " + std::to_string(max_bytes);
    }
    return {};
}

}  // namespace platform
