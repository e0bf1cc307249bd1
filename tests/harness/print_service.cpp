// The private print service: a cupsd of our own, and a stand-in socket printer.
//
// cupsd runs as root from two configuration files written into a fresh
// directory (mode 0755, group lp, as cupsd wants its ServerRoot): every path it
// writes (ServerRoot with printers.conf, ppd/ and ssl/, the spool, TempDir,
// cache, state with cupsd.pid, the three logs, even the printcap) is inside
// that directory, so the system's /etc/cups and /run/cups are never used. It
// listens on 127.0.0.1:PORT only. The command-line tools get an explicit
// environment: the test's own without any CUPS_* variable, plus
// CUPS_SERVER=127.0.0.1:PORT and CUPS_ENCRYPTION=Never.
//
// Found by experiment with CUPS 2.4.2 (Debian 12):
// - 2.4 has no PidFile directive; cupsd writes StateDir/cupsd.pid itself. An
//   empty Printcap is refused, so it names a file here. TempDir must exist
//   before cupsd starts; the other directories it creates or corrects itself.
// - The spool is root:lp 0710 and its files root:lp 0640: the socket backend
//   runs as lp and reads the job's file by name, so every directory above the
//   spool must be traversable by lp (the fresh directory is 0700 until chmod).
// - `lpadmin -p Q -v socket://... -E` (no -m) makes a raw queue, enabled and
//   accepting, and says nothing. A job to it, whether `lp -o
//   document-format=text/plain FILE` or plain `lp FILE` (auto-typed
//   text/plain), goes through no filter at all ("Sending job to queue tagged
//   as raw"): the backend gets the spool file and the printer receives its
//   bytes unchanged, with no form feed added.
// - A port taken between our probe and cupsd's bind is logged ("Unable to
//   open listen socket") and cupsd runs on listening nowhere, FatalErrors or
//   not; so the log is watched and cupsd started again on another port.
// - cupsd answers some 25 ms after it starts, and mostly ends 1 s after SIGTERM
//   (it finishes its current one-second wait first).
// - The socket backend writes the job, shuts down its sending side and waits
//   for the printer to close; against a printer that never closes, the job
//   stays processing until it is cancelled.
//
// Children get their descriptors 0-2 set and every other inherited descriptor
// closed, so no test's pseudo-terminal or pipe is held open by them; their
// arguments and environment are built before fork, so between fork and exec
// they call only what is safe there. A child ends with the test process
// (PR_SET_PDEATHSIG), even when the test dies without running destructors.
#include "tests/harness/print_service.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace harness {

namespace {

using Clock = std::chrono::steady_clock;

constexpr milliseconds start_timeout{10000};
constexpr milliseconds stop_timeout{5000};
constexpr milliseconds tool_timeout{30000};
constexpr int start_attempts = 3;

// The directories a tool may live in; PATH is not used, since a test runner's
// PATH often lacks the sbin directories where the administration tools are.
constexpr std::array<const char*, 4> tool_directories{"/usr/sbin", "/usr/bin", "/sbin", "/bin"};

std::string find_tool(const std::string& name)
{
    for (const char* directory : tool_directories) {
        std::string path = std::string(directory) + "/" + name;
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return name;  // execve fails with ENOENT, reported as status 127
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

// Closes descriptors first..last; one by one, up to the limit, on a kernel
// without close_range.
void close_descriptors(unsigned first, unsigned last)
{
    if (first > last || close_range(first, last, 0) == 0)
        return;
    rlimit limit{};
    unsigned end = 65536;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < end)
        end = static_cast<unsigned>(limit.rlim_cur);
    for (unsigned fd = first; fd <= last && fd < end; ++fd)
        close(static_cast<int>(fd));
}

// Closes every descriptor from 3 up except those in keep (in a forked child).
template <std::size_t N>
void close_all_but(std::array<int, N> keep)
{
    std::sort(keep.begin(), keep.end());
    unsigned first = 3;
    for (int fd : keep) {
        if (fd < static_cast<int>(first))
            continue;
        close_descriptors(first, static_cast<unsigned>(fd) - 1);
        first = static_cast<unsigned>(fd) + 1;
    }
    close_descriptors(first, ~0U);
}

// In a forked child: signals at their defaults, none blocked, and an end to the
// child when the test process goes.
void child_basics(pid_t parent)
{
    for (int signal_number : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD})
        ::signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent)
        _exit(1);
}

// Starts path with descriptor 0 from input and 1, 2 to output; -1 on failure.
pid_t spawn(const std::string& path, const std::vector<std::string>& args,
            std::vector<std::string> env, int input, int output)
{
    std::vector<std::string> argv_strings{path};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<char*> argv = pointers(argv_strings);
    std::vector<char*> envp = pointers(env);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        child_basics(parent);
        if (dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(output, 2) < 0)
            _exit(127);
        close_all_but(std::array<int, 0>{});
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// Waits up to timeout for pid to end and reaps it; its wait status, or nullopt.
std::optional<int> wait_for_exit(pid_t pid, milliseconds timeout)
{
    auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t result = waitpid(pid, &status, WNOHANG);
        if (result == pid)
            return status;
        if (result < 0 && errno != EINTR)
            return std::nullopt;
        if (Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(milliseconds(10));
    }
}

void stop_process(pid_t pid, int first_signal)
{
    kill(pid, first_signal);
    if (wait_for_exit(pid, first_signal == SIGKILL ? milliseconds(60000) : stop_timeout))
        return;
    // Only a child still running gets SIGKILL; one reaped elsewhere is gone,
    // and its number may be another process's by now.
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        wait_for_exit(pid, milliseconds(60000));
    }
}

std::string describe_status(int status)
{
    if (WIFEXITED(status))
        return "exit status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

struct ToolRun {
    bool ok = false;
    std::string output;  // stdout and stderr together
};

// The test's environment without the variables that would send a CUPS client
// elsewhere, and with those that send it to server.
std::vector<std::string> tool_environment(const std::string& server)
{
    std::vector<std::string> env;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        if (std::strncmp(*entry, "CUPS_", 5) != 0)
            env.emplace_back(*entry);
    }
    env.push_back("CUPS_SERVER=" + server);
    env.push_back("CUPS_ENCRYPTION=Never");
    return env;
}

// Runs a CUPS tool against server and collects what it says.
ToolRun run_tool(const std::string& server, const std::string& tool, const std::vector<std::string>& args)
{
    ToolRun run;
    int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int pipe_fds[2];
    if (null_input < 0 || pipe2(pipe_fds, O_CLOEXEC) != 0) {
        if (null_input >= 0)
            close(null_input);
        run.output = std::string("cannot make a pipe: ") + strerror(errno);
        return run;
    }
    pid_t pid = spawn(find_tool(tool), args, tool_environment(server), null_input, pipe_fds[1]);
    int spawn_error = errno;
    close(null_input);
    close(pipe_fds[1]);
    if (pid < 0) {
        close(pipe_fds[0]);
        run.output = std::string("fork: ") + strerror(spawn_error);
        return run;
    }
    auto deadline = Clock::now() + tool_timeout;
    bool timed_out = false;
    std::array<char, 4096> buffer;
    for (;;) {
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            timed_out = true;
            break;
        }
        pollfd fd{pipe_fds[0], POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left)) <= 0)
            continue;  // interrupted, or the deadline: the top of the loop decides
        ssize_t n = read(pipe_fds[0], buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        run.output.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(pipe_fds[0]);
    if (timed_out) {
        stop_process(pid, SIGKILL);
        run.output += "\n(no end after " + std::to_string(tool_timeout.count()) + " ms; killed)";
        return run;
    }
    std::optional<int> status = wait_for_exit(pid, tool_timeout);
    if (!status) {
        stop_process(pid, SIGKILL);
        run.output += "\n(no end after its output closed; killed)";
        return run;
    }
    run.ok = WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
    if (!run.ok)
        run.output += "\n(" + describe_status(*status) + ")";
    return run;
}

std::string command_line(const std::string& tool, const std::vector<std::string>& args)
{
    std::string line = tool;
    for (const auto& arg : args)
        line += " " + arg;
    return line;
}

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A TCP socket bound to 127.0.0.1 on a port the kernel chooses; -1 on failure.
int bind_free_port(int& port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

void append_attribute(std::string& request, char tag, std::string_view name, std::string_view value)
{
    auto append_length = [&](std::size_t length) {
        request += static_cast<char>((length >> 8) & 0xFF);
        request += static_cast<char>(length & 0xFF);
    };
    request += tag;
    append_length(name.size());
    request += name;
    append_length(value.size());
    request += value;
}

// Whether an IPP server answers on 127.0.0.1:port: a CUPS-Get-Printers request
// must come back as an HTTP 200 IPP message with our version and request id.
bool answers_ipp(int port)
{
    std::string body("\x02\x00\x40\x02\x00\x00\x00\x01\x01", 9);  // IPP 2.0, CUPS-Get-Printers, id 1
    append_attribute(body, '\x47', "attributes-charset", "utf-8");
    append_attribute(body, '\x48', "attributes-natural-language", "en");
    body += '\x03';
    std::string request = "POST / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nContent-Type: application/ipp\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;

    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    timeval limit{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in address = loopback(port);
    std::string response;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        std::array<char, 4096> buffer;
        for (;;) {
            ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            response.append(buffer.data(), static_cast<std::size_t>(n));
        }
    }
    close(fd);
    std::size_t header_end = response.find("\r\n\r\n");
    if (!response.starts_with("HTTP/1.1 200") || header_end == std::string::npos)
        return false;
    std::string_view message = std::string_view(response).substr(header_end + 4);
    return message.size() >= 8 && message.substr(0, 2) == std::string_view("\x02\x00", 2) &&
           message.substr(4, 4) == std::string_view("\x00\x00\x00\x01", 4);
}

std::string last_lines(const std::string& text, std::size_t count)
{
    std::size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n')
        --at;
    while (count > 0 && at > 0) {
        at = text.rfind('\n', at - 1);
        if (at == std::string::npos) {
            at = 0;
            break;
        }
        --count;
    }
    return text.substr(at == 0 ? 0 : at + 1);
}

// cupsd wants its directories owned by root and group lp (its User and Group)
// with these modes; it would correct most of them itself, but TempDir must
// exist already, and lp must be able to traverse down to the spool.
bool make_directory(const std::string& path, mode_t mode, gid_t group, std::string& error)
{
    if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) {
        error = "mkdir " + path + ": " + strerror(errno);
        return false;
    }
    // chmod as well, since mkdir's mode passes through the umask.
    if (chown(path.c_str(), 0, group) != 0 || chmod(path.c_str(), mode) != 0) {
        error = "chown/chmod " + path + ": " + strerror(errno);
        return false;
    }
    return true;
}

std::string files_configuration(const TempDir& dir)
{
    return "# The scheduler's files, all in its private directory.\n"
           "ServerRoot " + dir.path + "\n"
           "ServerBin /usr/lib/cups\n"
           "DataDir /usr/share/cups\n"
           "RequestRoot " + dir.file("spool") + "\n"
           "TempDir " + dir.file("tmp") + "\n"
           "CacheDir " + dir.file("cache") + "\n"
           "StateDir " + dir.file("state") + "\n"
           "ServerKeychain " + dir.file("ssl") + "\n"
           "ErrorLog " + dir.file("error_log") + "\n"
           "AccessLog " + dir.file("access_log") + "\n"
           "PageLog " + dir.file("page_log") + "\n"
           "Printcap " + dir.file("printcap") + "\n"
           "User lp\n"
           "Group lp\n"
           "SystemGroup root\n"
           "FileDevice No\n";
}

std::string scheduler_configuration(int port)
{
    return "# Loopback TCP only, nothing announced, nobody asked to authenticate.\n"
           "LogLevel debug\n"
           "MaxLogSize 0\n"
           "Listen 127.0.0.1:" + std::to_string(port) + "\n"
           "Browsing No\n"
           "BrowseLocalProtocols none\n"
           "WebInterface No\n"
           "DefaultAuthType None\n"
           "<Location />\n"
           "  Order allow,deny\n"
           "  Allow from 127.0.0.1\n"
           "</Location>\n"
           "<Policy default>\n"
           "  JobPrivateAccess all\n"
           "  JobPrivateValues none\n"
           "  SubscriptionPrivateAccess all\n"
           "  SubscriptionPrivateValues none\n"
           "  <Limit All>\n"
           "    Order deny,allow\n"
           "  </Limit>\n"
           "</Policy>\n";
}

}  // namespace

PrintService::PrintService()
{
    const group* lp_group = getgrnam("lp");
    if (lp_group == nullptr) {
        error = "no group lp on this system";
        return;
    }
    gid_t lp = lp_group->gr_gid;
    const std::array<std::pair<std::string_view, mode_t>, 6> directories{{
        {"", 0755}, {"spool", 0710}, {"tmp", 01770}, {"cache", 0770}, {"state", 0755}, {"ssl", 0700},
    }};
    for (const auto& [name, mode] : directories) {
        if (!make_directory(name.empty() ? dir_.path : dir_.file(name), mode, lp, error))
            return;
    }
    const std::string conf = dir_.file("cupsd.conf");
    const std::string files_conf = dir_.file("cups-files.conf");
    const std::string stderr_path = dir_.file("cupsd.stderr");
    write_file(files_conf, files_configuration(dir_));

    for (int attempt = 1; attempt <= start_attempts; ++attempt) {
        int probe = bind_free_port(port);
        if (probe < 0) {
            error = std::string("cannot find a free port: ") + strerror(errno);
            return;
        }
        close(probe);
        write_file(conf, scheduler_configuration(port));
        std::filesystem::remove(dir_.file("error_log"));

        int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
        int output = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (input >= 0 && output >= 0)
            pid = spawn(find_tool("cupsd"), {"-f", "-c", conf, "-s", files_conf},
                        {"PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LANG=C"}, input, output);
        if (input >= 0)
            close(input);
        if (output >= 0)
            close(output);
        if (pid < 0) {
            error = std::string("cannot start cupsd: ") + strerror(errno);
            return;
        }

        auto deadline = Clock::now() + start_timeout;
        std::optional<int> ended;
        bool port_taken = false;
        for (;;) {
            if (answers_ipp(port)) {
                started_ = true;
                error.clear();
                return;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = status;
                break;
            }
            // Someone took the port between our probe and cupsd's bind.
            port_taken = log().find("Unable to open listen socket") != std::string::npos;
            if (port_taken || Clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(milliseconds(20));
        }
        std::string why = ended        ? "cupsd ended (" + describe_status(*ended) + ") before it answered"
                          : port_taken ? "cupsd could not listen on " + server()
                                       : "cupsd did not answer on " + server() + " within " +
                                             std::to_string(start_timeout.count()) + " ms";
        if (!ended)
            stop_process(pid, SIGTERM);
        pid = -1;
        error = why + "\n--- its standard error:\n" + last_lines(read_file(stderr_path).value_or(""), 20) +
                "\n--- the end of its error log:\n" + last_lines(log(), 30);
        if (!port_taken)
            return;
    }
}

PrintService::~PrintService()
{
    if (pid > 0)
        stop_process(pid, SIGTERM);
}

bool PrintService::ok() const
{
    return started_;
}

std::string PrintService::server() const
{
    return "127.0.0.1:" + std::to_string(port);
}

std::string PrintService::log() const
{
    return read_file(dir_.file("error_log")).value_or("");
}

namespace {

bool administer(PrintService& service, const std::string& tool, const std::vector<std::string>& args)
{
    ToolRun run = run_tool(service.server(), tool, args);
    if (!run.ok)
        service.error = command_line(tool, args) + ": " + run.output;
    return run.ok;
}

}  // namespace

bool PrintService::add_raw_queue(const std::string& name, const std::string& device_uri)
{
    // -E after -p enables and accepts (before -p it would ask for encryption).
    return administer(*this, "lpadmin", {"-p", name, "-v", device_uri, "-E"});
}

bool PrintService::set_default(const std::string& name)
{
    return administer(*this, "lpadmin", {"-d", name});
}

bool PrintService::disable(const std::string& name)
{
    return administer(*this, "cupsdisable", {name});
}

bool PrintService::enable(const std::string& name)
{
    return administer(*this, "cupsenable", {name});
}

bool PrintService::reject(const std::string& name)
{
    return administer(*this, "cupsreject", {name});
}

bool PrintService::accept(const std::string& name)
{
    return administer(*this, "cupsaccept", {name});
}

bool PrintService::cancel_all(const std::string& name)
{
    return administer(*this, "cancel", {"-a", name});
}

bool PrintService::wait_idle(const std::string& name, milliseconds timeout)
{
    // lpstat -o lists the queue's jobs not yet completed, cancelled or aborted.
    auto deadline = Clock::now() + timeout;
    for (;;) {
        ToolRun run = run_tool(server(), "lpstat", {"-o", name});
        if (!run.ok) {
            error = "lpstat -o " + name + ": " + run.output;
            return false;
        }
        if (run.output.find_first_not_of(" \t\r\n") == std::string::npos)
            return true;
        if (Clock::now() >= deadline) {
            error = "jobs still on " + name + ":\n" + run.output;
            return false;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
}

bool PrintService::wait_printing(const std::string& name, milliseconds timeout)
{
    // lpstat -p says "now printing" while the queue is processing a job.
    auto deadline = Clock::now() + timeout;
    for (;;) {
        ToolRun run = run_tool(server(), "lpstat", {"-p", name});
        if (!run.ok) {
            error = "lpstat -p " + name + ": " + run.output;
            return false;
        }
        if (run.output.find("now printing") != std::string::npos)
            return true;
        if (Clock::now() >= deadline) {
            error = name + " is not printing:\n" + run.output;
            return false;
        }
        std::this_thread::sleep_for(milliseconds(50));
    }
}

namespace {

void write_all(int fd, const char* bytes, std::size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            _exit(1);
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

// The listener's life in the child: never returns.
[[noreturn]] void serve(SocketPrinter::Mode mode, int listener, int file, int notify)
{
    static char buffer[65536];
    for (;;) {
        int connection = accept(listener, nullptr, nullptr);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            _exit(1);
        }
        if (mode == SocketPrinter::Mode::hold)
            continue;  // kept open, never touched
        for (;;) {
            ssize_t n = read(connection, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            write_all(file, buffer, static_cast<std::size_t>(n));
            // A full pipe already says "something came"; the byte is not needed.
            ssize_t ignored = write(notify, "", 1);
            (void)ignored;
        }
        close(connection);
    }
}

}  // namespace

SocketPrinter::SocketPrinter(Mode mode)
{
    int listener = bind_free_port(port);
    if (listener < 0 || listen(listener, 16) != 0)
        throw std::runtime_error(std::string("harness: cannot listen on 127.0.0.1: ") + strerror(errno));
    std::string path = dir_.file("received");
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    int notify_fds[2];
    if (file < 0 || pipe2(notify_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(listener);
        if (file >= 0)
            close(file);
        throw std::runtime_error("harness: cannot make " + path + " or a pipe: " + strerror(errno));
    }
    pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
        child_basics(parent);
        close_all_but(std::array<int, 3>{listener, file, notify_fds[1]});
        serve(mode, listener, file, notify_fds[1]);
    }
    int fork_error = errno;
    close(listener);
    close(file);
    close(notify_fds[1]);
    notify_ = notify_fds[0];
    if (pid < 0) {
        close(notify_);
        throw std::runtime_error(std::string("harness: fork: ") + strerror(fork_error));
    }
}

SocketPrinter::~SocketPrinter()
{
    if (pid > 0)
        stop_process(pid, SIGKILL);
    if (notify_ >= 0)
        close(notify_);
}

std::string SocketPrinter::uri() const
{
    return "socket://127.0.0.1:" + std::to_string(port);
}

std::string SocketPrinter::received() const
{
    return read_file(dir_.file("received")).value_or("");
}

bool SocketPrinter::wait_received(std::size_t size, milliseconds timeout) const
{
    // The child writes the bytes, then a byte into the pipe: a size read after
    // the pipe has been drained misses nothing the pipe has not announced.
    auto deadline = Clock::now() + timeout;
    std::string path = dir_.file("received");
    for (;;) {
        std::array<char, 256> drain;
        ssize_t n;
        while ((n = read(notify_, drain.data(), drain.size())) > 0) {
        }
        bool listener_gone = n == 0;
        std::error_code failed;
        std::uintmax_t have = std::filesystem::file_size(path, failed);
        if (!failed && have >= size)
            return true;
        auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || listener_gone)
            return false;
        pollfd fd{notify_, POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::min<long long>(left, 60000)));
    }
}

int unused_port()
{
    int port = 0;
    const int fd = bind_free_port(port);
    if (fd < 0)
        return 0;
    close(fd);
    return port;
}

}  // namespace harness
