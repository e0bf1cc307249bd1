// The student record file, read and rewritten whole.
//
// Reading walks the file byte by byte with two bytes of look-ahead, in which a
// CR right before an LF is folded into the LF, so records with either line end
// read the same. Numbers read as a scanf-style %d does (white space skipped,
// optional sign, digits), but held to the 16-bit range; a field that cannot be
// read keeps its value and leaves the bytes where they were. One parser serves
// read_record, which fills a program's record, and load_record, which gives a
// value and judges the file. Both open it by the suite's one open rule,
// platform::open_regular_file, which refuses what is not a regular file without
// waiting on it; they read at most most_record_bytes.
//
// Writing never touches the old file until the new one is complete: the record
// goes to a fresh temporary file in the same directory, is flushed to disk, and
// is renamed over the old one, so a failure at any point leaves the old record
// whole. The new file takes the old one's permission bits. A save that was
// killed before its rename leaves its temporary behind; the next save that
// completes removes every such file.
#include "shared/record.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/files.hpp"
#include "shared/lines.hpp"

namespace record {

namespace {

// How the reasons for a record that was not read name it.
constexpr platform::file_words record_words = {"student record", "the record", "a student record", "a record"};

// Longest name kept with its newline; a longer name line is cut to this.
constexpr std::size_t name_characters = name_capacity - 2;

// The record file's bytes, CR LF read as LF, with a short look-ahead. At most
// budget bytes are taken from the file; past them it reads as ended, and cut
// says whether it had more.
struct record_reader {
    std::FILE* file;
    std::size_t budget = SIZE_MAX;
    bool cut = false;
    std::array<int, 2> ahead{};
    int ahead_count = 0;
    int line = 1;        // the line of the next byte to be taken
    int last = '\n';     // the last byte taken
};

int next_byte(record_reader& reader) {
    if (reader.budget == 0) {
        if (!reader.cut && std::getc(reader.file) != EOF) reader.cut = true;
        return EOF;
    }
    --reader.budget;
    return course_lines::read_byte(reader.file);
}

// The byte `index` places ahead (0 or 1) without taking it.
int peek(record_reader& reader, int index) {
    while (reader.ahead_count <= index)
        reader.ahead[static_cast<std::size_t>(reader.ahead_count++)] = next_byte(reader);
    return reader.ahead[static_cast<std::size_t>(index)];
}

int take(record_reader& reader) {
    const int byte = peek(reader, 0);
    reader.ahead[0] = reader.ahead[1];
    --reader.ahead_count;
    if (byte == '\n') ++reader.line;
    if (byte != EOF) reader.last = byte;
    return byte;
}

bool is_digit(int byte) { return byte >= '0' && byte <= '9'; }

bool is_space(int byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' || byte == '\r';
}

// Reads one decimal number into field, clamped to 16 bits; white space before
// it is consumed even when no number follows. False when no number was there.
bool read_number(record_reader& reader, std::int16_t& field) {
    while (is_space(peek(reader, 0))) take(reader);
    int digit_at = 0;
    bool negative = false;
    if (peek(reader, 0) == '-' || peek(reader, 0) == '+') {
        negative = peek(reader, 0) == '-';
        digit_at = 1;
    }
    if (!is_digit(peek(reader, digit_at))) return false;
    if (digit_at == 1) take(reader);
    constexpr long limit = 32768;  // magnitude past which every value clamps
    long magnitude = 0;
    while (is_digit(peek(reader, 0))) {
        magnitude = magnitude * 10 + (take(reader) - '0');
        if (magnitude > limit) magnitude = limit;
    }
    const long value = negative ? -magnitude : magnitude;
    field = static_cast<std::int16_t>(value > 32767 ? 32767 : value);
    return true;
}

// The name as the record keeps it (see kept_name), zero bytes and all.
std::string stored_name(std::string_view line) {
    const std::size_t room = name_capacity - 1;
    std::string kept(line.substr(0, room));
    if (line.size() > room && line.back() == '\n') {
        kept.resize(name_characters);
        kept += '\n';
    }
    return kept;
}

// Reads line 1 into name. Returns false when the file has no byte.
bool read_name(record_reader& reader, std::string& name) {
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
    name = stored_name(line);
    return true;
}

// What a parse met, for load_record's judgement.
struct parse_result {
    bool has_name = false;
    int unread_number = -1;  // the first of the four numbers that was not there (0..3); -1 for none
    int unread_line = 0;     // the line the reader was on when it found no number there
    int codes_read = 0;
    int bad_code = 0;  // the first answer code that is not a digit (from 1); 0 for none
    int bad_byte = 0;  // and its byte
};

// Parses the file into values; a field the file does not hold keeps its value.
parse_result parse_record(record_reader& reader, student_record& values) {
    parse_result result;
    result.has_name = read_name(reader, values.name);
    if (!result.has_name) return result;
    // The second time line is the one kept.
    const std::array<std::int16_t*, 4> numbers = {&values.seconds_left, &values.seconds_left, &values.mode_status,
                                                  &values.spare_number};
    for (std::size_t index = 0; index < numbers.size(); ++index)
        if (!read_number(reader, *numbers[index]) && result.unread_number < 0) {
            result.unread_number = static_cast<int>(index);
            // At the end of a file whose last line has no line end, the number is
            // missing from the line after it.
            const bool unended = peek(reader, 0) == EOF && reader.last != '\n';
            result.unread_line = reader.line + (unended ? 1 : 0);
        }
    take(reader);  // the line end after the spare number
    for (std::int16_t& code : values.answer_codes) {
        const int byte = take(reader);
        if (byte == EOF) break;
        ++result.codes_read;
        if (!is_digit(byte) && result.bad_code == 0) {
            result.bad_code = result.codes_read;
            result.bad_byte = byte;
        }
        code = static_cast<std::int16_t>(is_digit(byte) ? byte - '0' : 0);
    }
    return result;
}

// The four numbers' names in load_record's messages. Each belongs on a line of
// its own (2 to 5), but the reader takes them as the programs do, across blank
// lines and blanks, so a message names the line where the reader found no number.
constexpr std::array<std::string_view, 4> number_names = {
    "the seconds left",
    "the seconds left again",
    "the mode status",
    "the spare number",
};

// A byte as a message names it.
std::string byte_named(int byte) {
    if (byte == '\n') return "a line end";
    if (byte == ' ') return "a blank";
    if (byte > ' ' && byte < 0x7f) return "'" + std::string(1, static_cast<char>(byte)) + "'";
    char text[16];
    std::snprintf(text, sizeof text, "byte 0x%02x", static_cast<unsigned>(byte) & 0xffu);
    return text;
}

// Why a parse's file is damaged; empty when it is not.
std::string damage(const parse_result& result) {
    if (!result.has_name) return "the file is empty";
    if (result.unread_number >= 0)
        return std::string(number_names[static_cast<std::size_t>(result.unread_number)]) + " (line " +
               std::to_string(result.unread_line) + ") is not a number";
    if (result.bad_code > 0)
        return "answer code " + std::to_string(result.bad_code) + " is " + byte_named(result.bad_byte) +
               "; each code is one digit, 0 to 9";
    if (result.codes_read < question_count)
        return "it holds " + std::to_string(result.codes_read) + " of the " + std::to_string(question_count) +
               " answer codes";
    return {};
}

// A temporary file's name: a dot, the record's name, a dot and six characters
// of this alphabet.
constexpr std::string_view temporary_letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t temporary_suffix = 6;

std::string temporary_prefix() { return std::string(".") + file_name + "."; }

bool is_temporary_name(std::string_view name) {
    const std::string prefix = temporary_prefix();
    if (name.size() != prefix.size() + temporary_suffix || name.substr(0, prefix.size()) != prefix) return false;
    return name.substr(prefix.size()).find_first_not_of(temporary_letters) == std::string_view::npos;
}

// Creates a new temporary file beside the record; fills path. -1 on failure.
int create_temporary(std::string& path) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned long seed = static_cast<unsigned long>(now.tv_nsec) ^
                         (static_cast<unsigned long>(getpid()) << 16) ^
                         static_cast<unsigned long>(now.tv_sec);
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        path = temporary_prefix();
        for (std::size_t count = 0; count < temporary_suffix; ++count) {
            seed = seed * 6364136223846793005UL + 1442695040888963407UL;
            path += temporary_letters[(seed >> 33) % temporary_letters.size()];
        }
        // Mode 0666 so the umask applies as it does to a plain create.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Removes the temporaries that killed saves left: the regular files (not a
// link, not a directory) whose names have exactly the temporary's pattern.
// Called after the save's own rename, so none of them is the one this save
// wrote; and no other save can be writing one, since a single run owns the run
// directory at a time (its outermost program holds a lock on it). Nothing else
// is touched, and a file that cannot be removed is left for a later save.
void remove_stale_temporaries() {
    DIR* directory = ::opendir(".");
    if (directory == nullptr) return;
    const int fd = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        if (!is_temporary_name(entry->d_name)) continue;
        struct stat status {};
        if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode))
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(directory);
}

}  // namespace

std::int16_t answer_of(const student_record& record, int number) {
    if (number < 1 || number > question_count) return answer_none;
    return record.answer_codes[static_cast<std::size_t>(number - 1)];
}

std::int16_t* answer_code(student_record& record, int number) {
    if (number < 1 || number > question_count) return nullptr;
    return &record.answer_codes[static_cast<std::size_t>(number - 1)];
}

// The programs kept the name in a terminated 24-byte buffer, so a zero byte
// has always ended it.
std::string kept_name(std::string_view line) {
    std::string kept = stored_name(line);
    if (const std::size_t zero = kept.find('\0'); zero != std::string::npos) kept.resize(zero);
    return kept;
}

student_record fresh_record(std::string_view name_line) {
    student_record record;
    record.name = kept_name(name_line);
    record.seconds_left = full_test_seconds;
    record.mode_status = status_none;
    record.spare_number = fresh_spare_number;
    return record;
}

read_outcome read_record(student_record& record) {
    std::FILE* file = platform::open_regular_file(file_name, most_record_bytes);
    if (file == nullptr) return read_outcome::cannot_open;
    record_reader reader{file, most_record_bytes};
    student_record values = record;
    const parse_result result = parse_record(reader, values);
    std::fclose(file);
    if (!result.has_name) return read_outcome::empty;
    values.name = kept_name(values.name);
    record = std::move(values);
    return read_outcome::read;
}

std::optional<student_record> load_record(const std::string& path, std::string& problem) {
    problem.clear();
    platform::open_report opened;
    std::FILE* file = platform::open_regular_file(path.c_str(), most_record_bytes, &opened);
    problem = platform::refusal_reason(opened, record_words, most_record_bytes);
    if (file == nullptr) return std::nullopt;
    record_reader reader{file, most_record_bytes};
    student_record values;
    const parse_result result = parse_record(reader, values);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        problem = "the record cannot be read to its end";
    else if (reader.cut)
        problem = "the record is too large: more than " + std::to_string(most_record_bytes) + " bytes";
    else if (const std::string why = damage(result); !why.empty())
        problem = "the record is damaged: " + why;
    if (!problem.empty()) return std::nullopt;
    return values;
}

std::string record_text(const student_record& record, std::int16_t status) {
    std::string text = record.name;
    if (text.empty() || text.back() != '\n') text += '\n';
    char number[16];
    std::snprintf(number, sizeof number, "%04d\n", record.seconds_left);
    text += number;
    text += number;
    std::snprintf(number, sizeof number, "%d\n", status);
    text += number;
    std::snprintf(number, sizeof number, "%02d\n", record.spare_number);
    text += number;
    for (const std::int16_t code : record.answer_codes) {
        std::snprintf(number, sizeof number, "%d", code);
        text += number[0];
    }
    return text;
}

write_outcome write_record(const student_record& record, std::int16_t status) {
    std::string path;
    const int fd = create_temporary(path);
    if (fd < 0) return write_outcome::cannot_create;
    // Ends a failed write: the temporary goes, the old record stays.
    const auto abandon = [&path](int open_fd) {
        if (open_fd >= 0) ::close(open_fd);
        ::unlink(path.c_str());
        return write_outcome::io_error;
    };
    // A record the user made read-only (or shared with a group) stays so; a
    // first record keeps the mode it was created with.
    struct stat old_record {};
    const bool has_old = ::stat(file_name, &old_record) == 0;
    if (has_old && ::fchmod(fd, old_record.st_mode & 0777) != 0) return abandon(fd);
    if (!platform::write_all(fd, record_text(record, status)) || ::fsync(fd) != 0) return abandon(fd);
    if (::close(fd) != 0) return abandon(-1);
    if (::rename(path.c_str(), file_name) != 0) return abandon(-1);
    remove_stale_temporaries();
    // The rename (and the removals) reach the disk only with the directory.
    const int directory = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        const bool synced = ::fsync(directory) == 0 || errno == EINVAL;
        ::close(directory);
        if (!synced) return write_outcome::io_error;
    }
    return write_outcome::written;
}

}  // namespace record
