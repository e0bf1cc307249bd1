// The files velcourse reads and writes; see files.hpp.
#include "tools/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "shared/lines.hpp"

namespace velcourse {

std::string join(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    if (dir.back() == '/') return dir + std::string(name);
    return dir + "/" + std::string(name);
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 || errno != ENOENT;
}

std::string megabytes(std::uintmax_t bytes) {
    constexpr std::uintmax_t megabyte = std::uintmax_t{1} << 20;
    std::uintmax_t whole = bytes / megabyte;
    const std::uintmax_t part = bytes % megabyte;
    if (part == 0) return std::to_string(whole) + " MB";
    std::uintmax_t tenths = (part * 10 + megabyte - 1) / megabyte;  // 1..10
    if (tenths == 10) {
        ++whole;
        tenths = 0;
    }
    return std::to_string(whole) + "." + std::to_string(tenths) + " MB";
}

namespace {

// What a path is that is neither a regular file nor a directory, for a refusal.
std::string_view kind_of(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return "not a regular file";
    if (S_ISFIFO(status.st_mode)) return "a fifo";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "a device";
    if (S_ISSOCK(status.st_mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

file_bytes read_bytes(const std::string& path, std::size_t max_bytes, std::string_view kind) {
    file_bytes file;
    platform::open_report opened;
    std::FILE* stream = platform::open_regular_file(path.c_str(), max_bytes, &opened);
    file.why = opened.why;
    switch (opened.why) {
        case platform::open_refusal::none:
            break;
        case platform::open_refusal::missing:
            return file;
        case platform::open_refusal::directory:
            file.refusal = "is a directory, not a regular file";
            return file;
        case platform::open_refusal::not_regular:
            file.refusal = "is " + std::string(kind_of(path)) + ", not a regular file";
            return file;
        case platform::open_refusal::too_large:
            file.refusal = "is " + megabytes(opened.size) + "; " + std::string(kind) + " may be at most " + megabytes(max_bytes);
            return file;
        case platform::open_refusal::cannot_open:
        case platform::open_refusal::unreadable:
            file.refusal = std::string("cannot be opened: ") + std::strerror(opened.error);
            return file;
    }
    char chunk[4096];
    errno = 0;
    for (std::size_t got = 0; (got = std::fread(chunk, 1, sizeof chunk, stream)) > 0;) file.bytes.append(chunk, got);
    const int read_error = errno;
    if (std::ferror(stream) != 0) {
        file.why = platform::open_refusal::unreadable;
        file.refusal = std::string("cannot be read to its end: ") + std::strerror(read_error);
        file.bytes.clear();
    } else {
        file.found = true;
    }
    std::fclose(stream);
    return file;
}

file_bytes read_folded(const std::string& path, std::string_view kind) {
    file_bytes file = read_bytes(path, course_lines::most_file_bytes, kind);
    std::string folded;
    for (std::size_t i = 0; i < file.bytes.size(); ++i)
        if (!(file.bytes[i] == '\r' && i + 1 < file.bytes.size() && file.bytes[i + 1] == '\n')) folded += file.bytes[i];
    file.bytes = std::move(folded);
    return file;
}

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

text_file read_text(const std::string& path, std::string_view kind) {
    const file_bytes read = read_folded(path, kind);
    return {read.found, read.refusal, split_lines(read.bytes)};
}

new_file create_new_file(const std::string& path, std::string_view bytes, std::string& reason) {
    // Mode 0666 so the umask applies as it does to a plain create.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        reason = std::strerror(error);
        return error == EEXIST ? new_file::already_there : new_file::not_created;
    }
    errno = 0;
    // A full disk may show only at fsync or close, so both are asked.
    bool written = platform::write_all(fd, bytes) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) reason = error != 0 ? std::strerror(error) : "the file took no more bytes";
    return written ? new_file::written : new_file::not_written;
}

bool write_new_file(const std::string& path, std::string_view bytes, std::string& reason) {
    return create_new_file(path, bytes, reason) == new_file::written;
}

}  // namespace velcourse
