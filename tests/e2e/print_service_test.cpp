// The print service fixture itself, through the real CUPS tools: what `lp`
// submits to a raw queue reaches the stand-in printer byte for byte, the
// administration commands do what they say (and fail on a queue that does not
// exist), and the fixture leaves no process, listener or directory behind.
//
// One scheduler serves the whole suite; each test makes its own queues and
// printers, so tests do not see each other's jobs.
#include "tests/harness/print_service.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using harness::PrintService;
using harness::SocketPrinter;
using std::chrono::milliseconds;

constexpr milliseconds timeout = harness::default_timeout;
// How long a queue that should not print is watched: a working queue delivers
// within some tens of milliseconds.
constexpr milliseconds nothing_for{1000};

// Runs lp with args against the service alone (no other CUPS_ variable), output
// discarded; its exit status, or -1 when it could not be run.
int lp(const PrintService& service, const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"/usr/bin/lp"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> unset;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "CUPS_", 5) == 0)
            unset.emplace_back(std::string(*entry).substr(0, std::string(*entry).find('=')));
    return harness::run_command(argv, {{"CUPS_SERVER", service.server()}}, unset).status;
}

bool accepts_connections(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

bool process_exists(pid_t pid)
{
    return kill(pid, 0) == 0 || errno != ESRCH;
}

// The scheduler's private directory, from the -c argument it was started with.
std::string service_directory(pid_t pid)
{
    std::string command = harness::read_file("/proc/" + std::to_string(pid) + "/cmdline").value_or("");
    std::vector<std::string> args;
    for (std::size_t at = 0; at < command.size();) {
        std::size_t end = command.find('\0', at);
        args.push_back(command.substr(at, end - at));
        at = end + 1;
    }
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "-c")
            return std::filesystem::path(args[i + 1]).parent_path();
    }
    return {};
}

// Where two byte strings first differ, for a failure message that stays short.
std::string first_difference(const std::string& got, const std::string& want)
{
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    if (at == got.size() && at == want.size())
        return "equal";
    return "got " + std::to_string(got.size()) + " bytes, want " + std::to_string(want.size()) +
           "; first difference at " + std::to_string(at) + ": got \"" +
           harness::printable(got.substr(at, 20)) + "\", want \"" + harness::printable(want.substr(at, 20)) + "\"";
}

// Lines of text, numbered so that a lost or repeated part shows.
std::string numbered_lines(char mark, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += mark + std::to_string(i) + " the quick brown fox jumps over the lazy dog\n";
    return text;
}

class PrintServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { service = std::make_unique<PrintService>(); }
    static void TearDownTestSuite() { service.reset(); }

    void SetUp() override { ASSERT_TRUE(service->ok()) << service->error; }

    // A fresh queue name for each queue any test makes on the shared scheduler.
    static std::string new_queue_name()
    {
        static int count = 0;
        return "vel_queue_" + std::to_string(++count);
    }

    // A file holding bytes, for lp.
    std::string job_file(const std::string& bytes)
    {
        std::string path = files.file("job" + std::to_string(++jobs));
        harness::write_file(path, bytes);
        return path;
    }

    // Waits for the printer to have bytes.size() bytes and the queue to be idle
    // (so anything a filter would add has come too), then compares.
    void expect_printed(const SocketPrinter& printer, const std::string& queue, const std::string& bytes)
    {
        EXPECT_TRUE(printer.wait_received(bytes.size(), timeout)) << service->log();
        EXPECT_TRUE(service->wait_idle(queue, timeout)) << service->error;
        std::string got = printer.received();
        EXPECT_TRUE(got == bytes) << first_difference(got, bytes);
    }

    static std::unique_ptr<PrintService> service;
    harness::TempDir files;
    int jobs = 0;
};

std::unique_ptr<PrintService> PrintServiceTest::service;

struct PayloadCase {
    const char* what;
    std::string bytes;
    bool say_text_plain;  // -o document-format=text/plain, or let the server type it
};

TEST_F(PrintServiceTest, RawQueueDeliversTheBytesUnchanged)
{
    const PayloadCase cases[] = {
        {"a blank line, no form feed at the end", "a\n\nb\n", true},
        {"the same, typed by the server", "a\n\nb\n", false},
        {"no final newline; tab, CR, form feed, UTF-8", "x\ty\r\n\f\xc3\xbc\xe2\x94\x80z", true},
        {"many buffers' worth", numbered_lines('L', 5000), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SocketPrinter printer(SocketPrinter::Mode::record);
        std::string queue = new_queue_name();
        ASSERT_TRUE(service->add_raw_queue(queue, printer.uri())) << service->error;
        std::vector<std::string> args{"-d", queue};
        if (c.say_text_plain)
            args.insert(args.end(), {"-o", "document-format=text/plain"});
        args.push_back(job_file(c.bytes));
        ASSERT_EQ(lp(*service, args), 0);
        expect_printed(printer, queue, c.bytes);
    }
}

TEST_F(PrintServiceTest, TwoJobsArriveWholeOneAfterTheOther)
{
    SocketPrinter printer(SocketPrinter::Mode::record);
    std::string queue = new_queue_name();
    ASSERT_TRUE(service->add_raw_queue(queue, printer.uri())) << service->error;
    std::string first = numbered_lines('A', 2000);
    std::string second = numbered_lines('B', 2000);
    ASSERT_EQ(lp(*service, {"-d", queue, job_file(first)}), 0);
    ASSERT_EQ(lp(*service, {"-d", queue, job_file(second)}), 0);
    expect_printed(printer, queue, first + second);
}

TEST_F(PrintServiceTest, DisabledQueueDeliversNothingUntilEnabled)
{
    SocketPrinter printer(SocketPrinter::Mode::record);
    std::string queue = new_queue_name();
    ASSERT_TRUE(service->add_raw_queue(queue, printer.uri())) << service->error;
    ASSERT_TRUE(service->disable(queue)) << service->error;
    std::string bytes = "held back\n";
    ASSERT_EQ(lp(*service, {"-d", queue, job_file(bytes)}), 0);  // a paused queue still takes jobs
    EXPECT_FALSE(printer.wait_received(1, nothing_for));
    EXPECT_FALSE(service->wait_idle(queue, milliseconds(0)));  // the job waits on the queue

    ASSERT_TRUE(service->enable(queue)) << service->error;
    expect_printed(printer, queue, bytes);
}

TEST_F(PrintServiceTest, RejectingQueueRefusesJobsUntilAccepting)
{
    SocketPrinter printer(SocketPrinter::Mode::record);
    std::string queue = new_queue_name();
    ASSERT_TRUE(service->add_raw_queue(queue, printer.uri())) << service->error;
    ASSERT_TRUE(service->reject(queue)) << service->error;
    EXPECT_NE(lp(*service, {"-d", queue, job_file("refused\n")}), 0);

    ASSERT_TRUE(service->accept(queue)) << service->error;
    std::string bytes = "taken\n";
    ASSERT_EQ(lp(*service, {"-d", queue, job_file(bytes)}), 0);
    expect_printed(printer, queue, bytes);  // and nothing of the refused job
}

TEST_F(PrintServiceTest, DefaultQueueTakesJobsThatNameNone)
{
    SocketPrinter first_printer(SocketPrinter::Mode::record);
    SocketPrinter second_printer(SocketPrinter::Mode::record);
    std::string first = new_queue_name();
    std::string second = new_queue_name();
    ASSERT_TRUE(service->add_raw_queue(first, first_printer.uri())) << service->error;
    ASSERT_TRUE(service->add_raw_queue(second, second_printer.uri())) << service->error;

    ASSERT_TRUE(service->set_default(first)) << service->error;
    ASSERT_EQ(lp(*service, {job_file("to the first\n")}), 0);
    expect_printed(first_printer, first, "to the first\n");

    ASSERT_TRUE(service->set_default(second)) << service->error;
    ASSERT_EQ(lp(*service, {job_file("to the second\n")}), 0);
    expect_printed(second_printer, second, "to the second\n");
    EXPECT_EQ(first_printer.received(), "to the first\n");
}

TEST_F(PrintServiceTest, BusyPrinterKeepsTheJobUntilCancelled)
{
    SocketPrinter printer(SocketPrinter::Mode::hold);
    std::string queue = new_queue_name();
    ASSERT_TRUE(service->add_raw_queue(queue, printer.uri())) << service->error;
    ASSERT_EQ(lp(*service, {"-d", queue, job_file("never finished\n")}), 0);
    EXPECT_FALSE(service->wait_idle(queue, nothing_for));

    ASSERT_TRUE(service->cancel_all(queue)) << service->error;
    EXPECT_TRUE(service->wait_idle(queue, timeout)) << service->error;
}

TEST_F(PrintServiceTest, CommandsOnAnUnknownQueueFail)
{
    const std::string missing = "vel_no_such_queue";
    const std::pair<const char*, std::function<bool()>> commands[] = {
        {"set_default", [&] { return service->set_default(missing); }},
        {"disable", [&] { return service->disable(missing); }},
        {"enable", [&] { return service->enable(missing); }},
        {"reject", [&] { return service->reject(missing); }},
        {"accept", [&] { return service->accept(missing); }},
        {"cancel_all", [&] { return service->cancel_all(missing); }},
        {"wait_idle", [&] { return service->wait_idle(missing, milliseconds(0)); }},
    };
    for (const auto& [name, command] : commands) {
        service->error.clear();
        EXPECT_FALSE(command()) << name;
        EXPECT_NE(service->error, "") << name << " says nothing of why";
    }
}

TEST(PrintServiceLifetime, ServiceLeavesNoProcessListenerOrDirectory)
{
    pid_t pid = -1;
    int port = 0;
    std::string directory;
    {
        PrintService service;
        ASSERT_TRUE(service.ok()) << service.error;
        pid = service.pid;
        port = service.port;
        directory = service_directory(pid);
        ASSERT_TRUE(std::filesystem::is_regular_file(directory + "/cupsd.conf")) << directory;
        // A job in progress at the end must not keep the scheduler alive.
        SocketPrinter busy(SocketPrinter::Mode::hold);
        ASSERT_TRUE(service.add_raw_queue("busy", busy.uri())) << service.error;
        harness::TempDir files;
        harness::write_file(files.file("job"), "never finished\n");
        ASSERT_EQ(lp(service, {"-d", "busy", files.file("job")}), 0);
    }
    EXPECT_FALSE(process_exists(pid));
    EXPECT_FALSE(std::filesystem::exists(directory)) << directory;
    EXPECT_FALSE(accepts_connections(port));
}

TEST(PrintServiceLifetime, SocketPrinterLeavesNoProcessOrListener)
{
    for (auto mode : {SocketPrinter::Mode::record, SocketPrinter::Mode::hold}) {
        pid_t pid = -1;
        int port = 0;
        {
            SocketPrinter printer(mode);
            pid = printer.pid;
            port = printer.port;
            ASSERT_TRUE(accepts_connections(port));
        }
        EXPECT_FALSE(process_exists(pid));
        EXPECT_FALSE(accepts_connections(port));
    }
}

}  // namespace
