// The end-to-end harness: a real program in a pseudo-terminal, seen through a
// real terminal emulator.
//
// A Session is one program started with forkpty on a terminal of rows x
// columns. Everything it writes goes, byte for byte, into a log and into a
// libvterm screen, which answers the questions a test asks: the text of a row,
// a cell's glyph and attributes, the cursor, whether the alternate screen is on.
// Rows and columns count from 0 at the top left, as the screen shows them.
//
// Output is read only when the test waits (pump, wait_until, wait_exit, quiet):
// every wait is a poll on the terminal's master side, never a sleep, so a test
// goes exactly as fast as the program answers. Replies the emulator makes to
// queries (cursor position report, device attributes) go back to the program,
// as a real terminal's would.
#pragma once

#include <sys/resource.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace harness {

using std::chrono::milliseconds;

// The wait a test allows before it fails; generous, since a loaded CI machine
// with sanitizers is slow, and a passing test never waits for it.
constexpr milliseconds default_timeout{10000};

struct Options {
    std::vector<std::string> args{};  // argv[1] onwards; argv[0] is the program path
    // Extra environment variables, set over the inherited ones. TERM is
    // xterm-256color unless given here; NO_COLOR, LINES and COLUMNS are removed
    // from the inherited environment, so give NO_COLOR here to ask for it.
    std::vector<std::pair<std::string, std::string>> env{};
    std::string cwd{};  // working directory of the program; empty keeps ours
    int rows = 25;
    int cols = 80;
};

// A colour as the emulator holds it: the terminal's default, a palette index
// (SGR 30-37 are 0-7, 90-97 are 8-15, 38;5;n is n), or a 24-bit colour.
struct Color {
    enum class Kind { standard, indexed, rgb };
    Kind kind = Kind::standard;
    int index = -1;  // for indexed
    std::uint8_t red = 0, green = 0, blue = 0;  // for rgb
    bool operator==(const Color&) const = default;
};

constexpr Color default_color{};
constexpr Color palette(int index) { return Color{Color::Kind::indexed, index, 0, 0, 0}; }

struct Cell {
    std::string glyph;  // UTF-8; a blank cell is " "
    Color fg;
    Color bg;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    bool blink = false;
};

struct Cursor {
    int row = 0;
    int col = 0;
    bool visible = true;
};

// One program in a pseudo-terminal. Not copied or moved: the emulator's
// callbacks hold its address. The destructor kills a program still running.
struct Session {
    pid_t pid = -1;
    int master = -1;       // our side of the pseudo-terminal, non-blocking
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    int rows = 0;
    int cols = 0;
    std::string log;       // every byte the program wrote, in order
    Cursor cursor;
    bool alt_screen = false;
    bool output_closed = false;  // the program's side of the terminal is closed
    std::optional<int> status;   // set once the program has been reaped
    std::chrono::steady_clock::time_point last_output;

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();
};

// Statuses wait_exit returns besides 0..255 (the program's own exit status).
constexpr int timed_out = -1;
constexpr int signalled(int signal_number) { return 256 + signal_number; }

// Starts program (a path) in a new pseudo-terminal. Throws std::runtime_error
// when the terminal or the process cannot be made; a program that cannot be
// executed ends with status 127 and says why on its terminal.
std::unique_ptr<Session> start(const std::string& program, const Options& options = {});

// Reads what the program has written, waiting at most timeout for the first
// byte. Returns true when anything arrived.
bool pump(Session& session, milliseconds timeout);

// Pumps output until predicate() is true or timeout passes; true if it held.
bool wait_until(Session& session, const std::function<bool()>& predicate,
                milliseconds timeout = default_timeout);

// Waits until row contains text (UTF-8).
bool wait_for_text(Session& session, int row, std::string_view text,
                   milliseconds timeout = default_timeout);

// Waits until no output has come for quiet_for; false if the program still
// writes after timeout.
bool quiet(Session& session, milliseconds quiet_for, milliseconds timeout = default_timeout);

// Waits for the program to end, reading its output to the last byte. Returns its
// exit status 0..255, signalled(n) when signal n ended it, or timed_out.
int wait_exit(Session& session, milliseconds timeout = default_timeout);

// The text of a row, every column, a blank cell as a space.
std::string row_text(const Session& session, int row);

// The glyphs of the cells of a row from col, width cells.
std::string cells(const Session& session, int row, int col, int width);

// Whether the cells from col on hold text, one cell per character (UTF-8), so
// frame characters count one column each.
bool row_has(const Session& session, int row, int col, std::string_view text);

// The whole screen, rows joined by newlines: for failure messages.
std::string screen_text(const Session& session);

// The screen as it stood when the program had written the first log_end bytes
// of its log: the log is played again into a fresh emulator of the same size.
// This shows what a program left on the alternate screen before it switched
// back (everything before the last DECRST 1049).
std::string screen_text_at(const Session& session, std::size_t log_end);

// The end of the alternate screen's last use in the log: the offset of the last
// DECRST 1049, or the whole log when there is none.
std::size_t alt_screen_end(const Session& session);

// A cell; outside the screen it is a blank default cell.
Cell cell(const Session& session, int row, int col);

// Keys as an xterm sends them (normal cursor-key mode).
enum class Key {
    enter, escape, tab, backspace, space,
    up, down, right, left, home, end, page_up, page_down, insert, del,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10,
};

// The bytes a key sends.
std::string_view key_bytes(Key key);

void send(Session& session, std::string_view bytes);
void send_key(Session& session, Key key);

// Sets the terminal's size (TIOCSWINSZ; the kernel sends SIGWINCH) and the
// emulator's.
void resize(Session& session, int rows, int cols);

void send_signal(Session& session, int signal_number);

// A mark in the byte log, and the bytes written since it.
std::size_t mark(const Session& session);
std::string_view written_since(const Session& session, std::size_t log_mark);

// Bytes made readable in a failure message: ESC as \e, controls as \xNN.
std::string printable(std::string_view bytes);

// CPU time (user + system) the process has used, in clock ticks, from
// /proc/PID/stat; nullopt when it cannot be read.
std::optional<long> cpu_ticks(pid_t pid);

// A fresh directory under the system's temporary directory, removed with all it
// holds when the value goes.
struct TempDir {
    std::string path;
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();
    std::string file(std::string_view name) const { return path + "/" + std::string(name); }
};

// A TempDir that is the current directory while the value lives, as the
// programs' readers and writers expect their run directory to be; the previous
// current directory comes back when it goes.
struct WorkingTempDir {
    TempDir dir;
    std::string previous;
    WorkingTempDir();
    WorkingTempDir(const WorkingTempDir&) = delete;
    WorkingTempDir& operator=(const WorkingTempDir&) = delete;
    ~WorkingTempDir();
    const std::string& path() const { return dir.path; }
    std::string file(std::string_view name) const { return dir.file(name); }
};

// A limit on the size of the files this process writes, while the value lives:
// permissions cannot make a write fail for root, but RLIMIT_FSIZE can, and with
// SIGXFSZ ignored a write past it returns EFBIG. The old limit and the signal's
// default come back when it goes.
struct FileSizeLimit {
    rlimit saved{};
    explicit FileSizeLimit(rlim_t bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();
};

// A file's whole content, or nullopt when it does not exist or cannot be read.
std::optional<std::string> read_file(const std::string& path);
void write_file(const std::string& path, std::string_view content);

// The lines of a text without their line ends; a last line without one counts.
std::vector<std::string> split_lines(std::string_view text);

// Copies every file of directory from into directory to, as a course's files
// are put into a run directory.
void copy_files(const std::string& from, const std::string& to);

// A command run to its end without a terminal.
struct CommandResult {
    int status = -1;  // the exit status; -1 when it could not be run or did not exit
    std::string out, err;
};
// Runs argv (argv[0] found on PATH when it has no '/'), standard input from
// /dev/null, its output and errors caught; the environment changed by set and
// by unset (names removed).
CommandResult run_command(const std::vector<std::string>& argv,
                          const std::vector<std::pair<std::string, std::string>>& set = {},
                          const std::vector<std::string>& unset = {});

}  // namespace harness
