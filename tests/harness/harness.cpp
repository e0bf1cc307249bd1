// The end-to-end harness: forkpty on one side, libvterm on the other.
//
// The program's pseudo-terminal master is read only inside pump(), which polls
// it; each read goes to the byte log and into the emulator. The emulator keeps
// the screen (both the normal and the alternate buffer), and its screen
// callbacks keep what the cells do not: the cursor, its visibility and whether
// the alternate screen is on (DECSET 1049). The child's argument list and
// environment are built before fork, so between fork and exec it calls only
// what is safe there.
#include "tests/harness/harness.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

// Inherited variables that would change what the program sees of its terminal.
constexpr std::array<std::string_view, 4> removed_variables{"TERM", "NO_COLOR", "LINES", "COLUMNS"};

// Signals whose disposition a test runner may have changed; the program gets
// them at their defaults, as from a shell.
constexpr std::array<int, 6> reset_signals{SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGWINCH};

std::string_view variable_name(std::string_view entry)
{
    return entry.substr(0, entry.find('='));
}

std::vector<std::string> child_environment(const Options& options)
{
    std::vector<std::string> result;
    auto overridden = [&](std::string_view name) {
        if (std::find(removed_variables.begin(), removed_variables.end(), name) != removed_variables.end())
            return true;
        return std::any_of(options.env.begin(), options.env.end(),
                           [&](const auto& pair) { return pair.first == name; });
    };
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (!overridden(variable_name(*entry)))
            result.emplace_back(*entry);
    }
    bool term_given = std::any_of(options.env.begin(), options.env.end(),
                                  [](const auto& pair) { return pair.first == "TERM"; });
    if (!term_given)
        result.emplace_back("TERM=xterm-256color");
    for (const auto& [name, value] : options.env)
        result.push_back(name + "=" + value);
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Writes a message in the child after fork, where only plain write is safe.
void child_fail(const char* what, const char* detail)
{
    const char* parts[] = {"harness: ", what, " ", detail, ": ", strerror(errno), "\r\n"};
    for (const char* part : parts) {
        ssize_t ignored = write(STDERR_FILENO, part, strlen(part));
        (void)ignored;
    }
    _exit(127);
}

int on_movecursor(VTermPos pos, VTermPos, int visible, void* user)
{
    auto* session = static_cast<Session*>(user);
    session->cursor.row = pos.row;
    session->cursor.col = pos.col;
    session->cursor.visible = visible != 0;
    return 1;
}

int on_settermprop(VTermProp prop, VTermValue* value, void* user)
{
    auto* session = static_cast<Session*>(user);
    if (prop == VTERM_PROP_ALTSCREEN)
        session->alt_screen = value->boolean != 0;
    else if (prop == VTERM_PROP_CURSORVISIBLE)
        session->cursor.visible = value->boolean != 0;
    return 1;
}

// The emulator's replies to queries go to the program as typed input would.
void on_output(const char* bytes, std::size_t length, void* user)
{
    auto* session = static_cast<Session*>(user);
    send(*session, std::string_view(bytes, length));
}

const VTermScreenCallbacks screen_callbacks = {
    nullptr,         // damage
    nullptr,         // moverect
    on_movecursor,   // movecursor
    on_settermprop,  // settermprop
    nullptr,         // bell
    nullptr,         // resize
    nullptr,         // sb_pushline
    nullptr,         // sb_popline
};

void reap(Session& session, int flags)
{
    if (session.status || session.pid <= 0)
        return;
    int raw = 0;
    pid_t result;
    do {
        result = waitpid(session.pid, &raw, flags);
    } while (result < 0 && errno == EINTR);
    if (result != session.pid)
        return;
    if (WIFEXITED(raw))
        session.status = WEXITSTATUS(raw);
    else if (WIFSIGNALED(raw))
        session.status = signalled(WTERMSIG(raw));
}

// Reads everything readable now; true when any byte came.
bool read_available(Session& session)
{
    bool any = false;
    std::array<char, 4096> buffer;
    for (;;) {
        ssize_t n = read(session.master, buffer.data(), buffer.size());
        if (n > 0) {
            any = true;
            session.log.append(buffer.data(), static_cast<std::size_t>(n));
            vterm_input_write(session.vt, buffer.data(), static_cast<std::size_t>(n));
            session.last_output = Clock::now();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // 0 or EIO: every descriptor of the program's side is closed.
        session.output_closed = true;
        break;
    }
    return any;
}

int poll_milliseconds(milliseconds timeout)
{
    return static_cast<int>(std::clamp<long long>(timeout.count(), 0, 60000));
}

// A code point as UTF-8.
void append_utf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

Color color_of(const VTermColor& color, bool foreground)
{
    bool is_default = foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color);
    if (is_default)
        return default_color;
    if (VTERM_COLOR_IS_INDEXED(&color))
        return palette(color.indexed.idx);
    return Color{Color::Kind::rgb, -1, color.rgb.red, color.rgb.green, color.rgb.blue};
}

struct KeyRow {
    Key key;
    std::string_view bytes;
};

// What xterm sends in normal cursor-key mode: CSI for the cursor keys, SS3 for
// F1-F4, the VT220 "~" forms for the editing keys and F5 onwards.
constexpr std::array<KeyRow, 25> key_table{{
    {Key::enter, "\r"},
    {Key::escape, "\x1b"},
    {Key::tab, "\t"},
    {Key::backspace, "\x7f"},
    {Key::space, " "},
    {Key::up, "\x1b[A"},
    {Key::down, "\x1b[B"},
    {Key::right, "\x1b[C"},
    {Key::left, "\x1b[D"},
    {Key::home, "\x1b[H"},
    {Key::end, "\x1b[F"},
    {Key::page_up, "\x1b[5~"},
    {Key::page_down, "\x1b[6~"},
    {Key::insert, "\x1b[2~"},
    {Key::del, "\x1b[3~"},
    {Key::f1, "\x1bOP"},
    {Key::f2, "\x1bOQ"},
    {Key::f3, "\x1bOR"},
    {Key::f4, "\x1bOS"},
    {Key::f5, "\x1b[15~"},
    {Key::f6, "\x1b[17~"},
    {Key::f7, "\x1b[18~"},
    {Key::f8, "\x1b[19~"},
    {Key::f9, "\x1b[20~"},
    {Key::f10, "\x1b[21~"},
}};

}  // namespace

Session::~Session()
{
    if (pid > 0 && !status) {
        kill(pid, SIGKILL);
        reap(*this, 0);
    }
    if (master >= 0)
        close(master);
    if (vt != nullptr)
        vterm_free(vt);
}

std::unique_ptr<Session> start(const std::string& program, const Options& options)
{
    if (options.rows <= 0 || options.cols <= 0)
        throw std::runtime_error("harness: terminal size must be positive");
    auto session = std::make_unique<Session>();
    session->rows = options.rows;
    session->cols = options.cols;

    session->vt = vterm_new(options.rows, options.cols);
    if (session->vt == nullptr)
        throw std::runtime_error("harness: vterm_new failed");
    vterm_set_utf8(session->vt, 1);
    vterm_output_set_callback(session->vt, on_output, session.get());
    session->screen = vterm_obtain_screen(session->vt);
    vterm_screen_enable_altscreen(session->screen, 1);
    vterm_screen_set_callbacks(session->screen, &screen_callbacks, session.get());
    vterm_screen_reset(session->screen, 1);

    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), options.args.begin(), options.args.end());
    std::vector<std::string> env_strings = child_environment(options);
    std::vector<char*> argv = pointers(argv_strings);
    std::vector<char*> envp = pointers(env_strings);
    const char* cwd = options.cwd.empty() ? nullptr : options.cwd.c_str();

    winsize size{};
    size.ws_row = static_cast<unsigned short>(options.rows);
    size.ws_col = static_cast<unsigned short>(options.cols);
    int master = -1;
    pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0)
        throw std::runtime_error(std::string("harness: forkpty: ") + strerror(errno));
    if (pid == 0) {
        for (int signal_number : reset_signals)
            ::signal(signal_number, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (cwd != nullptr && chdir(cwd) != 0)
            child_fail("cannot enter", cwd);
        execve(argv[0], argv.data(), envp.data());
        child_fail("cannot run", argv[0]);
    }
    session->pid = pid;
    session->master = master;
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    session->last_output = Clock::now();
    return session;
}

bool pump(Session& session, milliseconds timeout)
{
    if (session.output_closed) {
        // Nothing more can come; wait only for the process itself.
        reap(session, WNOHANG);
        if (!session.status && timeout.count() > 0) {
            poll(nullptr, 0, std::min(poll_milliseconds(timeout), 10));
            reap(session, WNOHANG);
        }
        return false;
    }
    pollfd fd{session.master, POLLIN, 0};
    int ready;
    do {
        ready = poll(&fd, 1, poll_milliseconds(timeout));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return false;
    bool any = read_available(session);
    if (session.output_closed)
        reap(session, WNOHANG);
    return any;
}

bool wait_until(Session& session, const std::function<bool()>& predicate, milliseconds timeout)
{
    auto deadline = Clock::now() + timeout;
    for (;;) {
        if (predicate())
            return true;
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        if (session.output_closed && session.status)
            return predicate();
        pump(session, left);
    }
}

bool wait_for_text(Session& session, int row, std::string_view text, milliseconds timeout)
{
    return wait_until(
        session, [&] { return row_text(session, row).find(text) != std::string::npos; }, timeout);
}

bool quiet(Session& session, milliseconds quiet_for, milliseconds timeout)
{
    auto deadline = Clock::now() + timeout;
    session.last_output = Clock::now();
    for (;;) {
        auto now = Clock::now();
        auto silent_until = session.last_output + quiet_for;
        if (now >= silent_until || session.output_closed)
            return true;
        if (now >= deadline)
            return false;
        pump(session, std::chrono::duration_cast<milliseconds>(std::min(silent_until, deadline) - now) +
                          milliseconds(1));
    }
}

int wait_exit(Session& session, milliseconds timeout)
{
    auto deadline = Clock::now() + timeout;
    for (;;) {
        reap(session, WNOHANG);
        if (session.status && session.output_closed)
            return *session.status;
        if (session.status) {
            // Reaped, but something else may hold the terminal open: take what
            // is already on its way, then stop.
            if (!pump(session, milliseconds(100)) || Clock::now() >= deadline)
                return *session.status;
            continue;
        }
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return timed_out;
        pump(session, std::min(left, milliseconds(100)));
    }
}

Cell cell(const Session& session, int row, int col)
{
    Cell result;
    result.glyph = " ";
    if (row < 0 || row >= session.rows || col < 0 || col >= session.cols)
        return result;
    VTermScreenCell raw{};
    if (!vterm_screen_get_cell(session.screen, VTermPos{row, col}, &raw))
        return result;
    if (raw.chars[0] == static_cast<std::uint32_t>(-1)) {
        result.glyph.clear();  // the right half of a wide character
    } else if (raw.chars[0] != 0) {
        result.glyph.clear();
        for (std::uint32_t c : raw.chars) {
            if (c == 0)
                break;
            append_utf8(result.glyph, c);
        }
    }
    result.fg = color_of(raw.fg, true);
    result.bg = color_of(raw.bg, false);
    result.bold = raw.attrs.bold != 0;
    result.underline = raw.attrs.underline != 0;
    result.reverse = raw.attrs.reverse != 0;
    result.blink = raw.attrs.blink != 0;
    return result;
}

std::string cells(const Session& session, int row, int col, int width)
{
    std::string text;
    for (int c = col; c < col + width; ++c)
        text += cell(session, row, c).glyph;
    return text;
}

bool row_has(const Session& session, int row, int col, std::string_view text)
{
    int width = 0;
    for (const char byte : text)
        width += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return cells(session, row, col, width) == text;
}

std::string row_text(const Session& session, int row)
{
    std::string text;
    for (int col = 0; col < session.cols; ++col)
        text += cell(session, row, col).glyph;
    return text;
}

std::string screen_text(const Session& session)
{
    std::string text;
    for (int row = 0; row < session.rows; ++row) {
        text += row_text(session, row);
        text += '\n';
    }
    return text;
}

std::string screen_text_at(const Session& session, std::size_t log_end)
{
    Session replay;
    replay.rows = session.rows;
    replay.cols = session.cols;
    replay.vt = vterm_new(session.rows, session.cols);
    if (replay.vt == nullptr)
        throw std::runtime_error("harness: vterm_new failed");
    vterm_set_utf8(replay.vt, 1);
    replay.screen = vterm_obtain_screen(replay.vt);
    vterm_screen_enable_altscreen(replay.screen, 1);
    vterm_screen_set_callbacks(replay.screen, &screen_callbacks, &replay);
    vterm_screen_reset(replay.screen, 1);
    std::string_view bytes = written_since(session, 0).substr(0, log_end);
    vterm_input_write(replay.vt, bytes.data(), bytes.size());
    return screen_text(replay);
}

std::size_t alt_screen_end(const Session& session)
{
    std::size_t at = session.log.rfind("\x1b[?1049l");
    return at == std::string::npos ? session.log.size() : at;
}

std::string_view key_bytes(Key key)
{
    for (const KeyRow& row : key_table) {
        if (row.key == key)
            return row.bytes;
    }
    return {};
}

void send(Session& session, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = write(session.master, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The program is not reading: wait until it makes room.
            pollfd fd{session.master, POLLOUT, 0};
            if (poll(&fd, 1, 1000) <= 0)
                return;
            continue;
        }
        return;  // the program is gone
    }
}

void send_key(Session& session, Key key)
{
    send(session, key_bytes(key));
}

void resize(Session& session, int rows, int cols)
{
    if (rows <= 0 || cols <= 0)
        return;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(cols);
    ioctl(session.master, TIOCSWINSZ, &size);
    vterm_set_size(session.vt, rows, cols);
    session.rows = rows;
    session.cols = cols;
}

void send_signal(Session& session, int signal_number)
{
    if (session.pid > 0 && !session.status)
        kill(session.pid, signal_number);
}

std::size_t mark(const Session& session)
{
    return session.log.size();
}

std::string_view written_since(const Session& session, std::size_t log_mark)
{
    std::string_view log = session.log;
    return log.substr(std::min(log_mark, log.size()));
}

std::string printable(std::string_view bytes)
{
    std::string out;
    for (char ch : bytes) {
        auto c = static_cast<unsigned char>(ch);
        if (c == 0x1b) {
            out += "\\e";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 0x20 || c == 0x7f) {
            constexpr std::string_view hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

std::optional<long> cpu_ticks(pid_t pid)
{
    std::optional<std::string> stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return std::nullopt;
    // The command name in parentheses may hold spaces; fields count from after it.
    std::size_t close = stat->rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat->substr(close + 1));
    std::string field;
    long utime = 0;
    long stime = 0;
    // Field 3 (state) is the first after the name; utime is field 14, stime 15.
    for (int number = 3; number <= 15 && fields >> field; ++number) {
        if (number == 14)
            utime = std::strtol(field.c_str(), nullptr, 10);
        if (number == 15) {
            stime = std::strtol(field.c_str(), nullptr, 10);
            return utime + stime;
        }
    }
    return std::nullopt;
}

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vel-e2e-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("harness: mkdtemp " + pattern + ": " + strerror(errno));
    path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

WorkingTempDir::WorkingTempDir() : previous(std::filesystem::current_path().string())
{
    std::filesystem::current_path(dir.path);
}

WorkingTempDir::~WorkingTempDir()
{
    std::error_code ignored;
    std::filesystem::current_path(previous, ignored);
}

FileSizeLimit::FileSizeLimit(rlim_t bytes)
{
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0)
        throw std::runtime_error("harness: getrlimit: " + std::string(strerror(errno)));
    rlimit small = saved;
    small.rlim_cur = bytes;
    std::signal(SIGXFSZ, SIG_IGN);
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
        throw std::runtime_error("harness: setrlimit: " + std::string(strerror(errno)));
}

FileSizeLimit::~FileSizeLimit()
{
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
}

std::optional<std::string> read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void write_file(const std::string& path, std::string_view content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out)
        throw std::runtime_error("harness: cannot write " + path);
}

std::vector<std::string> split_lines(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos)
            end = text.size();
        lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

void copy_files(const std::string& from, const std::string& to)
{
    for (const auto& entry : std::filesystem::directory_iterator(from))
        std::filesystem::copy_file(entry.path(), std::filesystem::path(to) / entry.path().filename());
}

CommandResult run_command(const std::vector<std::string>& argv,
                          const std::vector<std::pair<std::string, std::string>>& set,
                          const std::vector<std::string>& unset)
{
    TempDir capture;
    const std::string out_path = capture.file("out"), err_path = capture.file("err");
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (std::string& arg : args)
        pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    CommandResult result;
    if (args.empty())
        return result;
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || err < 0 || in < 0)
            _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        for (const std::string& name : unset)
            unsetenv(name.c_str());
        for (const auto& [name, value] : set)
            setenv(name.c_str(), value.c_str(), 1);
        execvp(pointers[0], pointers.data());
        _exit(127);
    }
    int status = 0;
    if (pid > 0) {
        pid_t done;
        while ((done = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
        }
        if (done == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
    }
    result.out = read_file(out_path).value_or("");
    result.err = read_file(err_path).value_or("");
    return result;
}

}  // namespace harness
