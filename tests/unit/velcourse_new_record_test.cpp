// velcourse new-record: the fresh record the launcher starts a run directory
// with, byte for byte; whatever is at the record's path already left alone; and
// a record that cannot be made reported in one line, with nothing left behind.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tests/harness/harness.hpp"
#include "tools/new_record.hpp"

namespace {

namespace fs = std::filesystem;

struct command_result {
    int status;
    std::string err;
};

// The command's errors go to memory, which no limit on file sizes cuts short.
command_result new_record(const std::string& dir) {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* err = ::open_memstream(&text, &size);
    const int status = velcourse::new_record(dir, err);
    std::fclose(err);
    command_result result{status, std::string(text, size)};
    std::free(text);
    return result;
}

// No name, the full test's seconds twice, mode status 0, spare number 99 and
// forty answer codes 0 with no line end: the record the suite has always begun with.
const std::string fresh = "\n2100\n2100\n0\n99\n" + std::string(40, '0');

TEST(VelcourseNewRecord, WritesTheFreshRecordWithTheUmasksMode) {
    harness::TempDir dir;
    const mode_t mask = ::umask(027);
    const command_result result = new_record(dir.path);
    ::umask(mask);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(harness::read_file(dir.file("sr_vel.dat")), fresh);
    struct stat status {};
    ASSERT_EQ(::stat(dir.file("sr_vel.dat").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
}

// A record, a link to a record elsewhere or to nothing, a directory: each is
// left as it is, and the command succeeds, as when another start has just made
// the record. A link is never written through.
TEST(VelcourseNewRecord, LeavesWhateverIsThereAlone) {
    harness::TempDir dir;
    const std::string record = dir.file("sr_vel.dat"), elsewhere = dir.file("elsewhere");
    const std::string kept = "Ann Lee\n1234\n1234\n1\n99\n" + std::string(40, '2');
    struct place {
        std::string_view name;
        void (*arrange)(const std::string& record, const std::string& elsewhere, const std::string& kept);
    };
    const place places[] = {
        {"a record", [](const std::string& r, const std::string&, const std::string& k) { harness::write_file(r, k); }},
        {"a link to a record",
         [](const std::string& r, const std::string& e, const std::string& k) {
             harness::write_file(e, k);
             fs::create_symlink(e, r);
         }},
        {"a link to nothing",
         [](const std::string& r, const std::string& e, const std::string&) { fs::create_symlink(e, r); }},
        {"a directory",
         [](const std::string& r, const std::string&, const std::string&) { fs::create_directory(r); }},
    };
    for (const place& p : places) {
        SCOPED_TRACE(p.name);
        fs::remove_all(record);
        fs::remove_all(elsewhere);
        p.arrange(record, elsewhere, kept);
        const fs::file_status before = fs::symlink_status(record);
        const command_result result = new_record(dir.path);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(fs::symlink_status(record).type(), before.type());
        // Read through the link too: the record as it was, or still nothing.
        if (!fs::is_directory(record)) {
            EXPECT_EQ(harness::read_file(record), fs::exists(record) ? std::optional(kept) : std::nullopt);
        }
        EXPECT_EQ(fs::exists(elsewhere), p.name == "a link to a record");
    }
}

// A run directory that is not there, a file where it should be, and a write
// that fails part way (the limit on file sizes stands in for a full disk): one
// line with the path and the system's reason, status 1, and no record.
TEST(VelcourseNewRecord, ReportsARecordThatCannotBeMade) {
    harness::TempDir place;
    harness::write_file(place.file("a file"), "x");
    fs::create_directory(place.file("full"));
    struct failure {
        std::string_view name;
        std::string dir;
        bool limit_writes;
        std::string reason;
    };
    const failure failures[] = {
        {"no such directory", place.file("gone"), false, "No such file or directory"},
        {"a file, not a directory", place.file("a file"), false, "Not a directory"},
        {"a write that fails", place.file("full"), true, "File too large"},
    };
    for (const failure& f : failures) {
        SCOPED_TRACE(f.name);
        std::optional<harness::FileSizeLimit> limit;
        if (f.limit_writes) limit.emplace(10);
        const command_result result = new_record(f.dir);
        limit.reset();
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err,
                  "velcourse: cannot write a fresh student record at " + f.dir + "/sr_vel.dat: " + f.reason + "\n");
        EXPECT_FALSE(fs::exists(fs::symlink_status(f.dir + "/sr_vel.dat")));
    }
}

}  // namespace
