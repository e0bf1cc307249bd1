// A real print service for end-to-end printing tests: a private CUPS scheduler
// (PrintService) and a stand-in printer on a TCP port (SocketPrinter), both
// child processes of the test, both gone with the values that own them.
//
// A test points the program under test at the private scheduler by giving it
// CUPS_SERVER=server() in its environment, makes a raw queue whose device is a
// SocketPrinter's uri(), prints, and reads back what reached the "printer".
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "tests/harness/harness.hpp"

namespace harness {

// A private CUPS scheduler on 127.0.0.1 for tests: its own configuration,
// spool, cache, state and logs in a temporary directory, a free TCP port, no
// domain socket, no browsing/DNS-SD, no authentication for anything (admin
// operations included) from 127.0.0.1. Started in the foreground (cupsd -f -c
// CONF -s FILESCONF) as a child process, stopped by its process id (SIGTERM, wait,
// then SIGKILL if needed) in the destructor; the directory is removed after.
struct PrintService {
    PrintService();   // starts it and waits (up to ~10 s) until it answers IPP on its port
    ~PrintService();
    PrintService(const PrintService&) = delete;
    PrintService& operator=(const PrintService&) = delete;
    bool ok() const;            // started and answering
    std::string error;          // why not, with the tail of its error log; also what the last failed command said
    int port = 0;
    pid_t pid = -1;
    std::string server() const; // "127.0.0.1:PORT", the value for CUPS_SERVER
    // Administration through the CUPS command-line tools (lpadmin, cupsenable,
    // cupsdisable, cupsaccept, cupsreject, lpstat) run with CUPS_SERVER set to
    // this server; each returns whether the command succeeded.
    bool add_raw_queue(const std::string& name, const std::string& device_uri); // a raw queue (no driver: bytes go to the device unchanged), enabled and accepting
    bool set_default(const std::string& name);
    bool disable(const std::string& name);   // paused (stopped)
    bool enable(const std::string& name);
    bool reject(const std::string& name);    // not accepting jobs
    bool accept(const std::string& name);
    bool cancel_all(const std::string& name); // cancel every job of the queue
    // Waits until the queue has no job pending or processing; false on timeout.
    bool wait_idle(const std::string& name, std::chrono::milliseconds timeout);
    // Waits until the queue is printing a job (processing); false on timeout.
    bool wait_printing(const std::string& name, std::chrono::milliseconds timeout);
    std::string log() const;    // the error log's text, for failure messages

private:
    TempDir dir_;               // configuration, spool, state and logs
    bool started_ = false;
};

// A port of 127.0.0.1 that nothing listens on (it was free a moment ago), for a
// print service that is not there; 0 when none could be found.
int unused_port();

// A TCP listener on 127.0.0.1 in a child process, standing in for a printer's
// socket port (or for a server that never answers). Stopped by its process id
// in the destructor.
struct SocketPrinter {
    enum class Mode {
        record,  // accepts connection after connection, appends every byte received to a file, closes when the peer has shut down its side
        hold,    // accepts and never reads, never writes, never closes (a printer still busy, or a server that never answers)
    };
    explicit SocketPrinter(Mode mode);
    ~SocketPrinter();
    SocketPrinter(const SocketPrinter&) = delete;
    SocketPrinter& operator=(const SocketPrinter&) = delete;
    int port = 0;
    pid_t pid = -1;
    std::string uri() const;          // "socket://127.0.0.1:PORT"
    std::string received() const;     // every byte received so far, in order (record mode)
    // Waits until received() has at least `size` bytes; false on timeout.
    bool wait_received(std::size_t size, std::chrono::milliseconds timeout) const;

private:
    TempDir dir_;                     // holds the file of received bytes
    int notify_ = -1;                 // readable after each append (record mode)
};

}  // namespace harness
