// The student record file, read and rewritten whole.
//
// Reading walks the file byte by byte with two bytes of look-ahead, in which a
// CR right before an LF is folded into the LF, so records with either line end
// read the same. Numbers read as a scanf-style %d does (white space skipped,
// optional sign, digits), but held to the 16-bit range; a field that cannot be
// read keeps its value and leaves the bytes where they were.
//
// Writing never touches the old file until the new one is complete: the record
// goes to a fresh temporary file in the same directory, is flushed to disk, and
// is renamed over the old one, so a failure at any point leaves the old record
// whole.
#include "shared/record.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/files.hpp"
#include "shared/lines.hpp"
#include "toolkit/toolkit.hpp"

namespace record {

std::array<char, name_capacity> student_name{};
std::int16_t seconds_left = 0;
std::int16_t mode_status = 0;
std::int16_t spare_number = 0;
std::array<std::int16_t, question_count> answer_codes{};

namespace {

// Longest name kept with its newline; a longer name line is cut to this.
constexpr std::size_t name_characters = name_capacity - 2;

// The record file's bytes, CR LF read as LF, with a short look-ahead.
struct record_reader {
    std::FILE* file;
    std::array<int, 2> ahead{};
    int ahead_count = 0;
};

// The byte `index` places ahead (0 or 1) without taking it.
int peek(record_reader& reader, int index) {
    while (reader.ahead_count <= index)
        reader.ahead[static_cast<std::size_t>(reader.ahead_count++)] = course_lines::read_byte(reader.file);
    return reader.ahead[static_cast<std::size_t>(index)];
}

int take(record_reader& reader) {
    const int byte = peek(reader, 0);
    reader.ahead[0] = reader.ahead[1];
    --reader.ahead_count;
    return byte;
}

bool is_digit(int byte) { return byte >= '0' && byte <= '9'; }

bool is_space(int byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

// Reads one decimal number into field, clamped to 16 bits; white space before
// it is consumed even when no number follows.
void read_number(record_reader& reader, std::int16_t& field) {
    while (is_space(peek(reader, 0))) take(reader);
    int digit_at = 0;
    bool negative = false;
    if (peek(reader, 0) == '-' || peek(reader, 0) == '+') {
        negative = peek(reader, 0) == '-';
        digit_at = 1;
    }
    if (!is_digit(peek(reader, digit_at))) return;
    if (digit_at == 1) take(reader);
    constexpr long limit = 32768;  // magnitude past which every value clamps
    long magnitude = 0;
    while (is_digit(peek(reader, 0))) {
        magnitude = magnitude * 10 + (take(reader) - '0');
        if (magnitude > limit) magnitude = limit;
    }
    const long value = negative ? -magnitude : magnitude;
    field = static_cast<std::int16_t>(value > 32767 ? 32767 : value);
}

// Reads line 1 into student_name. Returns false when the file has no byte.
bool read_name(record_reader& reader) {
    std::string line;
    bool ended = false;
    for (int byte = take(reader); byte != EOF; byte = take(reader)) {
        if (byte == '\n') {
            ended = true;
            break;
        }
        if (line.size() <= name_characters) line += static_cast<char>(byte);
    }
    if (line.empty() && !ended) return false;
    if (line.size() > name_characters) {
        line.resize(name_characters);
        ended = true;
    }
    if (ended) line += '\n';
    set_name(line);
    return true;
}

// Creates a new temporary file beside the record; fills path. -1 on failure.
int create_temporary(std::string& path) {
    constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long seed = static_cast<unsigned long>(now.tv_nsec) ^
                         (static_cast<unsigned long>(getpid()) << 16) ^
                         static_cast<unsigned long>(now.tv_sec);
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        path = std::string(".") + file_name + ".";
        for (int count = 0; count < 6; ++count) {
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
            path += letters[(seed >> 33) % letters.size()];
        }
        // Mode 0666 so the umask applies as it does to a plain create.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// The whole file's text from the record and the status computed now.
std::string record_text(std::int16_t status) {
    std::string text(name_text());
    if (text.empty() || text.back() != '\n') text += '\n';
    char number[16];
    std::snprintf(number, sizeof number, "%04d\n", seconds_left);
    text += number;
    text += number;
    std::snprintf(number, sizeof number, "%d\n", status);
    text += number;
    std::snprintf(number, sizeof number, "%02d\n", spare_number);
    text += number;
    for (const std::int16_t code : answer_codes) {
        std::snprintf(number, sizeof number, "%d", code);
        text += number[0];
    }
    return text;
}

// Ends a failed write: the temporary goes, the old record stays.
[[noreturn]] void abandon(int fd, const std::string& path) {
    if (fd >= 0) ::close(fd);
    ::unlink(path.c_str());
    toolkit::fatal(toolkit::error_io, "WRITE_SCORES");
}

}  // namespace

std::int16_t answer_of(int number) {
    if (number < 1 || number > question_count) return answer_none;
    return answer_codes[static_cast<std::size_t>(number - 1)];
}

std::string_view name_text() {
    std::size_t length = 0;
    while (length < student_name.size() && student_name[length] != '\0') ++length;
    return {student_name.data(), length};
}

// A line longer than the buffer keeps its first 22 characters and its newline
// (or, without a newline, its first 23).
void set_name(std::string_view line) {
    const std::size_t room = student_name.size() - 1;
    std::string kept(line.substr(0, room));
    if (line.size() > room && line.back() == '\n') {
        kept.resize(name_characters);
        kept += '\n';
    }
    student_name.fill('\0');
    kept.copy(student_name.data(), kept.size());
}

void read_scores() {
    std::FILE* file = std::fopen(file_name, "rb");
    if (file == nullptr) toolkit::fatal(toolkit::error_open, "READ_SCORES");
    record_reader reader{file};
    if (!read_name(reader)) {
        std::fclose(file);
        toolkit::fatal(toolkit::error_io, "READ_SCORES");
    }
    // The second time line is the one kept.
    read_number(reader, seconds_left);
    read_number(reader, seconds_left);
    read_number(reader, mode_status);
    read_number(reader, spare_number);
    take(reader);  // the line end after the spare number
    for (std::int16_t& code : answer_codes) {
        const int byte = take(reader);
        if (byte == EOF) break;
        code = static_cast<std::int16_t>(is_digit(byte) ? byte - '0' : 0);
    }
    std::fclose(file);
}

void write_scores(status_rule rule) {
    constexpr std::string_view tag = "WRITE_SCORES";
    std::string path;
    const int fd = create_temporary(path);
    if (fd < 0) toolkit::fatal(toolkit::error_open, tag);
    const std::int16_t status = rule != nullptr ? rule() : mode_status;
    if (!platform::write_all(fd, record_text(status)) || ::fsync(fd) != 0) abandon(fd, path);
    if (::close(fd) != 0) abandon(-1, path);
    if (::rename(path.c_str(), file_name) != 0) abandon(-1, path);
    // The rename itself reaches the disk only with the directory.
    const int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        const bool synced = ::fsync(directory) == 0 || errno == EINVAL;
        ::close(directory);
        if (!synced) toolkit::fatal(toolkit::error_io, tag);
    }
}

}  // namespace record
