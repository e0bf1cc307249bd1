// The student record file: its exact bytes, how hand-edited and foreign files
// read, and that a failed rewrite leaves the old record whole. Each test runs in
// a fresh temporary directory.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/video.hpp"
#include "shared/record.hpp"
#include "tests/harness/harness.hpp"
#include "shared/screens/program_files.hpp"
#include "toolkit/exit_status.hpp"
#include "toolkit/toolkit.hpp"

namespace {

std::string read_whole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void write_whole(const std::string& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

std::string repeated_line(std::string_view line) {
    std::string lines;
    for (int count = 0; count < toolkit::fatal_line_count; ++count) lines += std::string(line) + "\n";
    return lines;
}

constexpr std::int16_t status_zero = record::status_none;
constexpr std::int16_t status_four = record::status_test_completed;

class Record : public ::testing::Test {
protected:
    void SetUp() override {
        toolkit::reset_screen();
        reset_fields();
    }
    // Nothing but files is left behind.
    void TearDown() override {
        for (const std::string& name : directory_entries()) unlink((directory + "/" + name).c_str());
        EXPECT_TRUE(directory_entries().empty());
    }

    // Values that no file below holds, so fields left alone show.
    void reset_fields() {
        student.name = record::kept_name("unset\n");
        student.seconds_left = -7;
        student.mode_status = -7;
        student.spare_number = -7;
        student.answer_codes.fill(7);
    }

    // Runs body in a death-test child with standard output going into a pipe
    // (a pipe, so that a file size limit set in the child does not cut it),
    // expects status 99, and returns what the child wrote.
    static std::string fatal_output(const std::function<void()>& body) {
        std::array<int, 2> ends{};
        EXPECT_EQ(pipe(ends.data()), 0);
        EXPECT_EXIT(
            {
                if (dup2(ends[1], STDOUT_FILENO) < 0) std::_Exit(1);
                body();
                std::_Exit(2);
            },
            ::testing::ExitedWithCode(toolkit::exit_code(toolkit::suite_exit::failed)), "");
        close(ends[1]);
        std::string text;
        std::array<char, 4096> chunk{};
        for (ssize_t got; (got = read(ends[0], chunk.data(), chunk.size())) > 0;)
            text.append(chunk.data(), static_cast<std::size_t>(got));
        close(ends[0]);
        return text;
    }

    // The names in the test's directory.
    std::vector<std::string> directory_entries() const {
        std::vector<std::string> names;
        DIR* listing = opendir(directory.c_str());
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(listing);
        return names;
    }

    harness::WorkingTempDir scratch;
    const std::string directory = scratch.path();
    record::student_record student;  // the record a program holds
};

TEST_F(Record, WritesTheExactBytes) {
    struct written_case {
        std::int16_t seconds;
        std::string_view time_line;
    };
    constexpr written_case cases[] = {{2100, "2100"}, {59, "0059"}, {0, "0000"}};
    for (const written_case& entry : cases) {
        SCOPED_TRACE(entry.time_line);
        student.name = record::kept_name("Ann\n");
        student.seconds_left = entry.seconds;
        student.spare_number = 99;
        student.answer_codes.fill(0);
        student.mode_status = 5;  // the rule decides what is written, not this
        program_files::write_record(student, status_zero);
        const std::string time(entry.time_line);
        EXPECT_EQ(read_whole(record::file_name),
                  "Ann\n" + time + "\n" + time + "\n0\n99\n" + std::string(40, '0'));
    }
    student.answer_codes.fill(0);
    student.answer_codes[0] = 1;
    student.answer_codes[10] = 9;
    student.answer_codes[39] = 4;
    student.spare_number = 5;
    program_files::write_record(student, status_four);
    EXPECT_EQ(read_whole(record::file_name),
              "Ann\n0000\n0000\n4\n05\n1" + std::string(9, '0') + "9" + std::string(28, '0') + "4");
}

TEST_F(Record, ReadsHandEditedAndForeignFiles) {
    struct read_case {
        std::string_view label;
        std::string content;
        std::string name;
        std::int16_t seconds, status, spare;
        std::string answers;  // the codes expected, one digit each, from question 1
    };
    const std::string forty(40, '3');
    const read_case cases[] = {
        {"as written", "Ann\n2100\n2100\n0\n99\n" + std::string(40, '0'), "Ann\n", 2100, 0, 99,
         std::string(40, '0')},
        {"CR LF line ends", "Ann\r\n0059\r\n0059\r\n1\r\n99\r\n" + forty, "Ann\n", 59, 1, 99, forty},
        {"second time line kept", "Bo\n0100\n0200\n4\n99\n12", "Bo\n", 200, 4, 99, "12"},
        {"short lines", "Cy\n12\n", "Cy\n", 12, -7, -7, ""},
        {"empty name line", "\n2100\n2100\n0\n99\n1", "\n", 2100, 0, 99, "1"},
        {"non-digit answers read as 0", "D\n1\n1\n1\n1\n1x3-", "D\n", 1, 1, 1, "1030"},
        {"short answer line", "E\n1\n1\n1\n1\n42", "E\n", 1, 1, 1, "42"},
        {"more than 40 answers", "F\n1\n1\n1\n1\n" + forty + "99999", "F\n", 1, 1, 1, forty},
        {"long name line", std::string(30, 'n') + "\n0300\n0300\n5\n99\n2", std::string(22, 'n') + "\n", 300,
         5, 99, "2"},
        {"23 characters cannot keep the newline", std::string(23, 'm') + "\n7\n7\n7\n7\n2",
         std::string(22, 'm') + "\n", 7, 7, 7, "2"},
        {"numbers beyond 16 bits", "G\n1\n99999\n-40000\n70000\n", "G\n", 32767, -32768, 32767, ""},
        {"signs and blanks", "H\n  +12\t\n-0012\n -1\n+99\n5", "H\n", -12, -1, 99, "5"},
        {"a field that cannot be read leaves its bytes", "I\nabc\n", "I\n", -7, -7, -7, "000"},
        {"a lone sign stays unread", "J\n5\n5\n-\n5", "J\n", 5, -7, -7, "05"},
        {"file ends inside the name", "Kim", "Kim", -7, -7, -7, ""},
        {"lone CR is a character", "L\r\r\n3\n3\n3\n3\n\r1", "L\r\n", 3, 3, 3, "01"},
    };
    for (const read_case& entry : cases) {
        SCOPED_TRACE(entry.label);
        reset_fields();
        write_whole(record::file_name, entry.content);
        program_files::read_record(student);
        EXPECT_EQ(student.name, entry.name);
        EXPECT_EQ(student.seconds_left, entry.seconds);
        EXPECT_EQ(student.mode_status, entry.status);
        EXPECT_EQ(student.spare_number, entry.spare);
        for (std::size_t question = 0; question < student.answer_codes.size(); ++question) {
            const int expected = question < entry.answers.size() ? entry.answers[question] - '0' : 7;
            EXPECT_EQ(student.answer_codes[question], expected) << "question " << question + 1;
        }
    }
}

TEST_F(Record, ReadFailuresEndThroughFatal) {
    EXPECT_EQ(fatal_output([this] { program_files::read_record(student); }), repeated_line("ERROR : can't open file READ_SCORES"));
    write_whole(record::file_name, "");
    EXPECT_EQ(fatal_output([this] { program_files::read_record(student); }), repeated_line("ERROR : I/O error READ_SCORES"));
}

TEST_F(Record, RoundTripKeepsEveryField) {
    student.name = record::kept_name("Zed @Quux\n");
    student.seconds_left = 1234;
    student.spare_number = 99;
    for (std::size_t question = 0; question < student.answer_codes.size(); ++question)
        student.answer_codes[question] = static_cast<std::int16_t>(question % 5);
    student.answer_codes[20] = 9;
    const auto written = student.answer_codes;
    const mode_t old_mask = umask(022);
    program_files::write_record(student, status_four);
    umask(old_mask);
    const std::string bytes = read_whole(record::file_name);

    reset_fields();
    program_files::read_record(student);
    EXPECT_EQ(student.name, "Zed @Quux\n");
    EXPECT_EQ(student.seconds_left, 1234);
    EXPECT_EQ(student.mode_status, 4);
    EXPECT_EQ(student.spare_number, 99);
    EXPECT_EQ(student.answer_codes, written);
    program_files::write_record(student, status_four);
    EXPECT_EQ(read_whole(record::file_name), bytes);

    struct stat status {};
    ASSERT_EQ(stat(record::file_name, &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0644u) << "created as a plain file is, under the umask";
}

// A save replaces the file, but not its permissions: a read-only record stays
// read-only, and one wider than the umask stays as wide.
TEST_F(Record, ASaveKeepsTheOldRecordsMode) {
    const mode_t old_mask = umask(022);
    for (const mode_t mode : {0444u, 0600u, 0664u}) {
        SCOPED_TRACE(mode);
        write_whole(record::file_name, "Old\n0500\n0500\n1\n99\n" + std::string(40, '2'));
        ASSERT_EQ(chmod(record::file_name, mode), 0);
        student.name = record::kept_name("New\n");
        program_files::write_record(student, status_zero);
        EXPECT_EQ(read_whole(record::file_name).rfind("New\n", 0), 0u);
        struct stat status {};
        ASSERT_EQ(stat(record::file_name, &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode);
        ASSERT_EQ(unlink(record::file_name), 0);
    }
    umask(old_mask);
}

TEST_F(Record, ANameWithoutNewlineIsWrittenWithOne) {
    write_whole(record::file_name, "Kim");
    program_files::read_record(student);
    student.seconds_left = 10;
    student.spare_number = 99;
    student.answer_codes.fill(0);
    program_files::write_record(student, status_zero);
    EXPECT_EQ(read_whole(record::file_name), "Kim\n0010\n0010\n0\n99\n" + std::string(40, '0'));
}

TEST_F(Record, KeptNameCutsToTheBuffer) {
    student.name = record::kept_name(std::string(40, 'x') + "\n");
    EXPECT_EQ(student.name, std::string(22, 'x') + "\n");
    student.name = record::kept_name(std::string(40, 'y'));
    EXPECT_EQ(student.name, std::string(23, 'y'));
    student.name = record::kept_name(std::string(22, 'z') + "\n");
    EXPECT_EQ(student.name, std::string(22, 'z') + "\n");
}

// A write cut short must leave the old file whole. Permissions cannot make a
// write fail for root, but a file size limit can: with RLIMIT_FSIZE at 10 bytes
// (and SIGXFSZ ignored, so the write returns EFBIG instead of killing the
// process) the child's write stops part-way through the new record.
TEST_F(Record, AFailedWriteLeavesTheOldFileWhole) {
    const std::string old_record = "Old\n0500\n0500\n1\n99\n" + std::string(40, '2');
    write_whole(record::file_name, old_record);
    student.name = record::kept_name("New name\n");
    student.seconds_left = 2100;
    EXPECT_EQ(fatal_output([this] {
                  std::signal(SIGXFSZ, SIG_IGN);
                  const rlimit limit{10, 10};
                  setrlimit(RLIMIT_FSIZE, &limit);
                  program_files::write_record(student, status_zero);
              }),
              repeated_line("ERROR : I/O error WRITE_SCORES"));
    EXPECT_EQ(read_whole(record::file_name), old_record);
    EXPECT_EQ(directory_entries(), std::vector<std::string>{record::file_name})
        << "the temporary file is gone";
}

// Temporaries that killed saves left go with the next save; files that only
// look like one stay: a name a character short or long, a character outside the
// temporary's alphabet, no leading dot, a directory and a link of the pattern.
TEST_F(Record, ASaveRemovesStaleTemporaries) {
    write_whole(record::file_name, "Old\n0500\n0500\n1\n99\n" + std::string(40, '2'));
    for (const char* name : {".sr_vel.dat.aZ09xQ", ".sr_vel.dat.000000", ".sr_vel.dat.zzzzzz"})
        write_whole(name, "Old\n05");  // cut short by a kill
    const std::vector<std::string> kept = {".sr_vel.dat.abc12", ".sr_vel.dat.abc1234", ".sr_vel.dat.abc-12",
                                           "sr_vel.dat.abc123", "target"};
    for (const std::string& name : kept) write_whole(name, "keep");
    ASSERT_EQ(mkdir(".sr_vel.dat.dir123", 0700), 0);
    ASSERT_EQ(symlink("target", ".sr_vel.dat.lnk123"), 0);

    student.name = record::kept_name("Ann\n");
    student.seconds_left = 2100;
    student.spare_number = 99;
    student.answer_codes.fill(0);
    student.answer_codes[0] = 3;
    program_files::write_record(student, status_zero);
    EXPECT_EQ(read_whole(record::file_name), "Ann\n2100\n2100\n0\n99\n3" + std::string(39, '0'));
    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {record::file_name, ".sr_vel.dat.dir123", ".sr_vel.dat.lnk123"});
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> names = directory_entries();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(read_whole("target"), "keep");
    EXPECT_EQ(rmdir(".sr_vel.dat.dir123"), 0);
}

// A directory removed under the program cannot take a new file, even for root.
TEST_F(Record, NoPlaceForTheNewFileIsAnOpenFailure) {
    const std::string gone = directory + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    EXPECT_EQ(fatal_output([&, this] {
                  if (chdir(gone.c_str()) != 0 || rmdir(gone.c_str()) != 0) std::_Exit(3);
                  program_files::write_record(student, status_zero);
              }),
              repeated_line("ERROR : can't open file WRITE_SCORES"));
}

}  // namespace
