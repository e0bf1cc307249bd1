// Writing to files and to the terminal: a write may take only part of the text,
// or be cut short by a signal, so every writer goes through the one loop here.
// Reading: every file a program reads is opened through open_regular_file, so
// nothing put in a file's place (a fifo, a device, a huge file) can make a
// program wait or read without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace platform {

// Writes all of text to the descriptor, carrying on after partial writes and
// interruptions. False when a write fails or takes nothing. Only calls that are
// safe in a signal handler.
bool write_all(int fd, std::string_view text);

// Why open_regular_file gave no file.
enum class open_refusal {
    none,         // opened
    missing,      // nothing at the path (a link to nothing too)
    directory,    // a directory
    not_regular,  // a fifo, a device or a socket
    too_large,    // a regular file of more than max_bytes
    cannot_open,  // the system would not open it (no permission, a looping link, ...)
    unreadable,   // opened, but neither its status nor a stream on it could be had
};

// What open_regular_file found, for a reader that says in words why it read nothing.
struct open_report {
    open_refusal why = open_refusal::none;
    int error = 0;            // the system's error number for cannot_open and unreadable
    std::uintmax_t size = 0;  // the file's size for too_large
};

// Opens a file for reading as every reader of the suite does: without waiting
// on it (a fifo, a device or a socket is refused, never opened for reading), a
// regular file only (symbolic links are followed), of at most max_bytes. Null
// when refused, with what was found in report when given.
std::FILE* open_regular_file(const char* path, std::size_t max_bytes, open_report* report = nullptr);

// How a reader names its file in the reasons below.
struct file_words {
    std::string_view kind;   // "student record": "no student record", "not ..., so not a student record"
    std::string_view the;    // "the record": "the record cannot be opened: ..."
    std::string_view a;      // "a student record"
    std::string_view short_a;  // "a record": "..., where a record has at most N"
};
// Why a refused open gave no file, in plain words; empty for none.
std::string refusal_reason(const open_report& report, const file_words& words, std::size_t max_bytes);

}  // namespace platform
