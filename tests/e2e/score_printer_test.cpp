// rscore printing through a real print service: a private CUPS scheduler on
// 127.0.0.1 that the suite starts once, with raw queues whose devices are
// stand-in printers on local ports, so what reaches a "printer" is exactly the
// bytes the print service was given. rscore finds the scheduler through
// CUPS_SERVER, as any program of the system would.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "tests/harness/harness.hpp"
#include "tests/harness/print_service.hpp"
#include "tests/harness/score_fixture.hpp"

namespace {

using harness::Key;
using harness::Session;
using harness::row_has;
using std::chrono::milliseconds;

constexpr std::string_view not_selected = " PRINTER NOT SELECTED", busy = "     PRINTER BUSY";
constexpr milliseconds job_time{20000};

class ScorePrinter : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        service = std::make_unique<harness::PrintService>();
        printer = std::make_unique<harness::SocketPrinter>(harness::SocketPrinter::Mode::record);
        held = std::make_unique<harness::SocketPrinter>(harness::SocketPrinter::Mode::hold);
        if (!service->ok()) return;
        queues_made = service->add_raw_queue("vel", printer->uri()) && service->set_default("vel") &&
                      service->add_raw_queue("held", held->uri());
    }
    static void TearDownTestSuite() {
        if (service && service->ok()) service->cancel_all("held");
        held.reset();
        printer.reset();
        service.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(service->ok()) << service->error;
        ASSERT_TRUE(queues_made) << service->error << "\n" << service->log();
        ASSERT_TRUE(service->wait_idle("vel", job_time)) << service->log();
    }
    // rscore on the score screen, printing to `queue` ("" for the default) of
    // the private service, or of the server given.
    bool start(const std::string& queue, const std::string& server = "") {
        run = std::make_unique<score_fixture::ScoreRun>(score_fixture::thirty_three_right);
        return run->start({{"CUPS_SERVER", server.empty() ? service->server() : server}, {"VEL_PRINTER", queue}});
    }
    Session& session() const { return *run->session; }
    bool message(std::string_view text) {
        Session& s = session();
        return harness::wait_until(s, [&] { return row_has(s, score_fixture::message_row, score_fixture::message_col, text); });
    }
    // " PRINTER NOT SELECTED" with its reason and what to do under it.
    bool not_selected_because(std::string_view reason) {
        Session& s = session();
        return harness::wait_until(s, [&] {
            return row_has(s, score_fixture::reason_message_row, score_fixture::reason_message_col, not_selected) &&
                   row_has(s, score_fixture::reason_message_row + 1, score_fixture::reason_col, reason) &&
                   row_has(s, score_fixture::reason_message_row + 2, score_fixture::reason_col,
                           score_fixture::choice_hint) &&
                   row_has(s, score_fixture::reason_message_row + 3, score_fixture::reason_col,
                           "<Space Bar to Continue>");
        });
    }
    bool screen_back(const std::string& screen) {
        return harness::wait_until(session(), [&] { return harness::screen_text(session()) == screen; });
    }

    static std::unique_ptr<harness::PrintService> service;
    static std::unique_ptr<harness::SocketPrinter> printer, held;
    static bool queues_made;
    std::unique_ptr<score_fixture::ScoreRun> run;
};
std::unique_ptr<harness::PrintService> ScorePrinter::service;
std::unique_ptr<harness::SocketPrinter> ScorePrinter::printer, ScorePrinter::held;
bool ScorePrinter::queues_made = false;

// One F9 delivers the report's bytes exactly to the default printer; a second
// F9 delivers a second whole report after it.
TEST_F(ScorePrinter, EachF9PrintsOneWholeReportOnTheDefaultPrinter) {
    const std::size_t before = printer->received().size();
    ASSERT_TRUE(start("")) << harness::screen_text(session());
    const std::string screen = harness::screen_text(session());
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE("press " + std::to_string(press));
        harness::send_key(session(), Key::f9);
        const std::size_t expected = before + press * score_fixture::thirty_three_report.size();
        ASSERT_TRUE(printer->wait_received(expected, job_time)) << service->log();
        EXPECT_TRUE(screen_back(screen)) << harness::screen_text(session());
        ASSERT_TRUE(service->wait_idle("vel", job_time));
        EXPECT_EQ(printer->received().substr(before + (press - 1) * score_fixture::thirty_three_report.size()),
                  score_fixture::thirty_three_report);
    }
    harness::send_key(session(), Key::escape);
    EXPECT_EQ(harness::wait_exit(session()), score_fixture::exit_status);
}

// A paused queue, or one that refuses jobs, is not selected: nothing is sent.
// Once it takes jobs again, F9 prints.
TEST_F(ScorePrinter, PausedOrRefusingQueueIsNotSelectedUntilItIsBack) {
    const struct {
        const char* what;
        bool (harness::PrintService::*off)(const std::string&);
        bool (harness::PrintService::*on)(const std::string&);
        std::string_view reason;
    } cases[] = {
        {"paused", &harness::PrintService::disable, &harness::PrintService::enable, "Printer vel is paused."},
        {"refusing jobs", &harness::PrintService::reject, &harness::PrintService::accept,
         "Printer vel is not accepting jobs."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        ASSERT_TRUE(((*service).*test.off)("vel")) << service->error;
        const std::size_t before = printer->received().size();
        ASSERT_TRUE(start("vel")) << harness::screen_text(session());
        const std::string screen = harness::screen_text(session());
        harness::send_key(session(), Key::f9);
        EXPECT_TRUE(not_selected_because(test.reason)) << harness::screen_text(session());
        harness::send_key(session(), Key::space);
        EXPECT_TRUE(screen_back(screen));
        ASSERT_TRUE(((*service).*test.on)("vel")) << service->error;
        harness::send_key(session(), Key::f9);
        ASSERT_TRUE(printer->wait_received(before + score_fixture::thirty_three_report.size(), job_time));
        EXPECT_EQ(printer->received().substr(before), score_fixture::thirty_three_report) << "nothing before it";
        EXPECT_TRUE(screen_back(screen));
        ASSERT_TRUE(service->wait_idle("vel", job_time));
    }
}

// While a job is still printing (its printer takes no bytes), F9 says busy.
TEST_F(ScorePrinter, AJobStillPrintingIsBusy) {
    ASSERT_TRUE(start("held")) << harness::screen_text(session());
    const std::string screen = harness::screen_text(session());
    harness::send_key(session(), Key::f9);  // taken by the service; it never finishes
    ASSERT_TRUE(screen_back(screen));
    ASSERT_TRUE(service->wait_printing("held", job_time)) << service->log();
    harness::send_key(session(), Key::f9);
    EXPECT_TRUE(message(busy)) << harness::screen_text(session());
    harness::send_key(session(), Key::space);
    EXPECT_TRUE(screen_back(screen));
}

// No such printer, a server that accepts the connection and never answers, no
// server at all and a server with no default printer are not selected, each
// with its reason: the program does not hang on any of them.
TEST_F(ScorePrinter, NoPrinterOrNoAnswerIsNotSelected) {
    const harness::SocketPrinter silent(harness::SocketPrinter::Mode::hold);
    const harness::PrintService bare;  // no queues, so no default
    ASSERT_TRUE(bare.ok()) << bare.error;
    const struct {
        const char* what;
        std::string queue, server;
        std::string_view reason;
    } cases[] = {
        {"no such printer", "no-such-printer", "", "There is no printer no-such-printer."},
        {"no answer", "vel", "127.0.0.1:" + std::to_string(silent.port), "The print service did not answer in time."},
        {"no service", "", "127.0.0.1:" + std::to_string(harness::unused_port()), "No print service is answering."},
        {"no default", "", bare.server(), "No default printer is set."},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const std::size_t before = printer->received().size();
        ASSERT_TRUE(start(test.queue, test.server)) << harness::screen_text(session());
        harness::send_key(session(), Key::f9);
        // The harness's wait (10 s) is longer than the time limit on every call.
        EXPECT_TRUE(not_selected_because(test.reason)) << harness::screen_text(session());
        harness::send_key(session(), Key::space);
        harness::send_key(session(), Key::escape);
        EXPECT_EQ(harness::wait_exit(session()), score_fixture::exit_status);
        EXPECT_EQ(printer->received().size(), before);
    }
}

}  // namespace
