// velcourse scores and the record reader under it: the table and the CSV byte
// for byte, directories that cannot be scored reported and left out, which key
// scores, and load_record read by read_scores' rules but judged for damage.
// Each test builds its run directories in a fresh temporary directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "shared/record.hpp"
#include "tests/harness/harness.hpp"
#include "tests/unit/file_text.hpp"
#include "tools/scores.hpp"

namespace {

using file_text::contents;

namespace fs = std::filesystem;

void write_whole(const std::string& path, std::string_view text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

// Keys 1..4 in turn; questions 1-10 Prose Fiction, 11-20 Humanities, and so on.
std::string keys() {
    std::string text;
    for (int question = 0; question < 40; ++question) text += static_cast<char>('1' + question % 4);
    return text;
}
std::string key_file(std::string_view keys_text) {
    std::string topics;
    for (int question = 0; question < 40; ++question) topics += static_cast<char>('1' + question / 10);
    return "VEL answer key\n" + std::string(keys_text) + topics + "\n";
}

std::string record_text(std::string_view name, std::string_view status, std::string_view codes) {
    return std::string(name) + "\n2100\n2100\n" + std::string(status) + "\n99\n" + std::string(codes);
}

struct command_result {
    int status;
    std::string out, err;
};

command_result run_scores(const std::vector<std::string>& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    const std::vector<std::string_view> views(args.begin(), args.end());
    const int status = velcourse::scores(views, out, err);
    return {status, contents(out), contents(err)};
}

class Scores : public ::testing::Test {
protected:
    harness::TempDir scratch;

    // A run directory with a record (unless it is empty) and the usual key.
    std::string student(const std::string& name, const std::string& record, bool with_key = true) const {
        const std::string dir = root + "/" + name;
        fs::create_directory(dir);
        if (!record.empty()) write_whole(dir + "/sr_vel.dat", record);
        if (with_key) write_whole(dir + "/ar_vel.dat", key_file(keys()));
        return dir;
    }

    const std::string root = scratch.path;
};

// Students: all right; a name with a comma and quotes, in a CR LF record,
// with right, skipped, wrong and unanswered questions; a UTF-8 name with a tab
// and a status the menu has no text for; a name cut to the record's 22
// characters; no name yet; names a spreadsheet would take as formulas.
TEST_F(Scores, TableAndCsvByteForByte) {
    std::string mixed = keys();
    for (int q = 10; q < 20; ++q) mixed[static_cast<std::size_t>(q)] = '9';
    for (int q = 20; q < 30; ++q) mixed[static_cast<std::size_t>(q)] = static_cast<char>('1' + (q + 1) % 4);
    for (int q = 35; q < 40; ++q) mixed[static_cast<std::size_t>(q)] = '0';
    std::string crlf = record_text("Lee, Ann \"AJ\"", "1", mixed);
    for (std::size_t at = crlf.find('\n'); at != std::string::npos; at = crlf.find('\n', at + 2)) crlf.insert(at, "\r");
    const std::vector<std::string> dirs = {
        student("a", record_text("Ann Lee", "4", keys())),
        student("b", crlf),
        student("c", record_text("Zo\xc3\xab\tNg", "7", std::string(40, '0'))),
        student("d", record_text("Maximiliana Wilhelmina Ostrowska", "5", std::string(40, '1'))),
        student("e", record_text("", "0", std::string(40, '0'))),
        student("f", record_text("=HYPERLINK(\"x\",\"y\")", "0", std::string(40, '0'))),
        student("g", record_text("-2+3", "0", std::string(40, '0'))),
        student("h", record_text("@Sam", "0", std::string(40, '0'))),
        student("i", record_text("Ida", "8", keys())),
    };

    const command_result table = run_scores(dirs);
    EXPECT_EQ(table.status, 0);
    EXPECT_EQ(table.err, "");
    // Beside the longest name and status a directory of up to 21 characters
    // keeps the table within 100 columns; the directory column comes last.
    EXPECT_EQ(table.out,
              "Student                 Status        Ans Right   Pct  Fict   Hum   Soc   Sci  Directory\n"
              "Ann Lee                 test done      40    40 100.0 100.0 100.0 100.0 100.0  " + root + "/a\n"
              "Lee, Ann \"AJ\"           test           25    15  37.5 100.0   0.0   0.0  50.0  " + root + "/b\n"
              "Zo\xc3\xab?Ng                  ? (7)           0     0   0.0   0.0   0.0   0.0   0.0  " + root + "/c\n"
              "Maximiliana Wilhelmina  tutorial       40    10  25.0  30.0  20.0  30.0  20.0  " + root + "/d\n"
              "(no name)               none            0     0   0.0   0.0   0.0   0.0   0.0  " + root + "/e\n"
              "=HYPERLINK(\"x\",\"y\")     none            0     0   0.0   0.0   0.0   0.0   0.0  " + root + "/f\n"
              "-2+3                    none            0     0   0.0   0.0   0.0   0.0   0.0  " + root + "/g\n"
              "@Sam                    none            0     0   0.0   0.0   0.0   0.0   0.0  " + root + "/h\n"
              "Ida                     tutorial done  40    40 100.0 100.0 100.0 100.0 100.0  " + root + "/i\n");

    std::vector<std::string> csv_args = {"--csv"};
    csv_args.insert(csv_args.end(), dirs.begin(), dirs.end());
    const command_result csv = run_scores(csv_args);
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out,
              "Student,Status,Answered,Right,Wrong,Percent,Prose Fiction,Humanities,Social Studies,Natural Sciences,Directory\n"
              "Ann Lee,Test Mode completed,40,40,0,100.0,100.0,100.0,100.0,100.0," + root + "/a\n"
              "\"Lee, Ann \"\"AJ\"\"\",Test Mode in progress,25,15,25,37.5,100.0,0.0,0.0,50.0," + root + "/b\n"
              "Zo\xc3\xab\tNg,unknown (7),0,0,40,0.0,0.0,0.0,0.0,0.0," + root + "/c\n"
              "Maximiliana Wilhelmina,Tutorial Mode in progress,40,10,30,25.0,30.0,20.0,30.0,20.0," + root + "/d\n"
              "(no name),No options in progress,0,0,40,0.0,0.0,0.0,0.0,0.0," + root + "/e\n"
              "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\",No options in progress,0,0,40,0.0,0.0,0.0,0.0,0.0," + root + "/f\n"
              "'-2+3,No options in progress,0,0,40,0.0,0.0,0.0,0.0,0.0," + root + "/g\n"
              "'@Sam,No options in progress,0,0,40,0.0,0.0,0.0,0.0,0.0," + root + "/h\n"
              "Ida,Tutorial Mode completed,40,40,0,100.0,100.0,100.0,100.0,100.0," + root + "/i\n");
}

// Every directory that cannot be scored is named on standard error and left
// out; the others print in their order and the status is 1.
TEST_F(Scores, UnscorableDirectoriesAreReportedAndLeftOut) {
    const std::string first = student("first", record_text("First", "4", keys()));
    const std::string none = student("none", "");
    const std::string damaged = student("damaged", record_text("Dee", "4", "123412341234"));
    const std::string fifo = student("fifo", "");
    ASSERT_EQ(mkfifo((fifo + "/sr_vel.dat").c_str(), 0600), 0);
    const std::string large = student("large", record_text("Lars", "4", keys()) + std::string(2000, '\n'));
    const std::string no_key = student("nokey", record_text("Nok", "4", keys()), false);
    write_whole(root + "/file", "not a directory");
    const std::string last = student("last", record_text("Last", "0", std::string(40, '0')));

    const command_result result =
        run_scores({"--csv", first, none, damaged, fifo, large, no_key, root + "/file", root + "/gone", last});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out,
              "Student,Status,Answered,Right,Wrong,Percent,Prose Fiction,Humanities,Social Studies,Natural Sciences,Directory\n"
              "First,Test Mode completed,40,40,0,100.0,100.0,100.0,100.0,100.0," + first + "\n"
              "Last,No options in progress,0,0,40,0.0,0.0,0.0,0.0,0.0," + last + "\n");
    EXPECT_EQ(result.err,
              "velcourse: " + none + "/sr_vel.dat: no student record\n"
              "velcourse: " + damaged + "/sr_vel.dat: the record is damaged: it holds 12 of the 40 answer codes\n"
              "velcourse: " + fifo + "/sr_vel.dat: not a regular file, so not a student record\n"
              "velcourse: " + large + "/sr_vel.dat: the record is too large: 2060 bytes, where a record has at most 1024\n"
              "velcourse: " + no_key + "/ar_vel.dat: no answer key\n"
              "velcourse: " + root + "/file: not a directory\n"
              "velcourse: " + root + "/gone: no such directory\n");
}

// A run directory whose link .course names its course is scored with that
// course's key, never with a file put in the directory in the key's place; a
// key there that differs is reported.
TEST_F(Scores, TheRecordedCourseKeyScoresItsDirectory) {
    const std::string course = student("course", "", false);
    write_whole(course + "/ar_vel.dat", key_file(std::string(40, '1')));
    const std::string planted = student("planted", record_text("Pat", "4", std::string(40, '2')), false);
    write_whole(planted + "/ar_vel.dat", key_file(std::string(40, '2')));
    ASSERT_EQ(symlink(course.c_str(), (planted + "/.course").c_str()), 0);
    const std::string linked = student("linked", record_text("Lin", "4", std::string(40, '1')), false);
    ASSERT_EQ(symlink((course + "/ar_vel.dat").c_str(), (linked + "/ar_vel.dat").c_str()), 0);
    ASSERT_EQ(symlink(course.c_str(), (linked + "/.course").c_str()), 0);

    const command_result result = run_scores({"--csv", planted, linked});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.substr(result.out.find('\n') + 1),
              "Pat,Test Mode completed,40,0,40,0.0,0.0,0.0,0.0,0.0," + planted + "\n"
              "Lin,Test Mode completed,40,40,0,100.0,100.0,100.0,100.0,100.0," + linked + "\n");
    EXPECT_EQ(result.err, "velcourse: " + planted + "/ar_vel.dat: differs from the key of the course the directory is for, " +
                              planted + "/.course/ar_vel.dat; scored with the course's\n");
}

// --course's key scores every directory, whatever key a directory holds or
// lacks; a course whose key cannot be used scores nobody.
TEST_F(Scores, TheCourseKeyScoresEveryDirectory) {
    const std::string course = student("course", "", false);
    write_whole(course + "/ar_vel.dat", key_file(std::string(40, '1')));
    const std::string own = student("own", record_text("Own", "4", std::string(40, '1')));
    const std::string bare = student("bare", record_text("Bare", "4", std::string(40, '1')), false);

    const command_result own_keys = run_scores({"--csv", own});
    EXPECT_EQ(own_keys.out.substr(own_keys.out.find('\n') + 1),
              "Own,Test Mode completed,40,10,30,25.0,30.0,20.0,30.0,20.0," + own + "\n");
    const command_result with_course = run_scores({"--csv", "--course", course, own, bare});
    EXPECT_EQ(with_course.status, 0) << with_course.err;
    EXPECT_EQ(with_course.out.substr(with_course.out.find('\n') + 1),
              "Own,Test Mode completed,40,40,0,100.0,100.0,100.0,100.0,100.0," + own + "\n"
              "Bare,Test Mode completed,40,40,0,100.0,100.0,100.0,100.0,100.0," + bare + "\n");

    const std::string keyless = student("keyless", "", false);
    const command_result no_course_key = run_scores({"--course", keyless, own});
    EXPECT_EQ(no_course_key.status, 1);
    EXPECT_EQ(no_course_key.out, "");
    EXPECT_EQ(no_course_key.err, "velcourse: " + keyless + "/ar_vel.dat: no answer key\n");
}

TEST_F(Scores, UsageErrorsExitTwo) {
    const std::string dir = student("a", record_text("Ann", "4", keys()));
    const struct {
        std::vector<std::string> args;
        std::string_view problem;
    } cases[] = {
        {{}, "no run directory given"},
        {{"--csv"}, "no run directory given"},
        {{"-x", dir}, "unknown option '-x'"},
        {{dir, "--course"}, "--course needs the course's directory"},
        {{"--course", dir, "--course", dir, dir}, "--course is given twice"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.problem);
        const command_result result = run_scores(test.args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "velcourse scores: " + std::string(test.problem) + "\n" + std::string(velcourse::scores_usage));
    }
    // After "--" a name that looks like an option is a directory.
    EXPECT_EQ(run_scores({"--", "-x"}).err, "velcourse: -x: no such directory\n");
}

// ---------------------------------------------------------------- the record reader

class RecordLoad : public Scores {
protected:
    std::string record_path() const { return root + "/sr_vel.dat"; }
};

// load_record reads what a program's read_record reads, and leaves the program's record alone.
TEST_F(RecordLoad, ReadsWhatReadRecordReads) {
    const std::string forty(40, '3');
    const std::string contents[] = {
        "Ann\n2100\n2100\n0\n99\n" + std::string(40, '0'),
        "Ann\r\n0059\r\n0059\r\n1\r\n99\r\n" + forty + "\r\n",
        "Bo\n0100\n0200\n4\n99\n" + forty + "99999 and more",
        std::string(30, 'n') + "\n0300\n0300\n5\n99\n" + forty,
        "\n2100\n2100\n0\n99\n" + forty,
        "G\n1\n99999\n-40000\n70000\n" + forty,
        "H\n  +12\t\n-0012\n -1\n+99\n" + forty,
        "L\r\r\n3\n3\n3\n3\n" + forty,
    };
    std::array<char, 4096> previous{};
    ASSERT_NE(getcwd(previous.data(), previous.size()), nullptr);
    ASSERT_EQ(chdir(root.c_str()), 0);
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        write_whole(record_path(), content);
        record::student_record program;
        ASSERT_EQ(record::read_record(program), record::read_outcome::read);
        const record::student_record read = program;
        program.name = "untouched\n";
        std::string problem = "stale";
        const std::optional<record::student_record> values = record::load_record(record_path(), problem);
        ASSERT_TRUE(values.has_value()) << problem;
        EXPECT_EQ(problem, "");
        EXPECT_EQ(values->name, read.name);
        EXPECT_EQ(values->seconds_left, read.seconds_left);
        EXPECT_EQ(values->mode_status, read.mode_status);
        EXPECT_EQ(values->spare_number, read.spare_number);
        EXPECT_EQ(values->answer_codes, read.answer_codes);
        EXPECT_EQ(program.name, "untouched\n");
    }
    ASSERT_EQ(chdir(previous.data()), 0);
}

TEST_F(RecordLoad, DamagedAndUnreadableFilesAreRefused) {
    const std::string forty(40, '3');
    const struct {
        std::string content;
        std::string_view problem;
    } cases[] = {
        {"", "the record is damaged: the file is empty"},
        {"Kim", "the record is damaged: the seconds left (line 2) is not a number"},
        {"Cy\n12\n", "the record is damaged: the seconds left again (line 3) is not a number"},
        {"Cy\n12", "the record is damaged: the seconds left again (line 3) is not a number"},
        {"Al\n12ab\n5\n4\n99\n" + forty, "the record is damaged: the seconds left again (line 2) is not a number"},
        {"J\n5\n5\n-\n5\n" + forty, "the record is damaged: the mode status (line 4) is not a number"},
        {"K\n5\n5\n4\nxx\n" + forty, "the record is damaged: the spare number (line 5) is not a number"},
        {"D\n1\n1\n1\n1\n", "the record is damaged: it holds 0 of the 40 answer codes"},
        {"D\n1\n1\n1\n1\n" + forty.substr(1), "the record is damaged: it holds 39 of the 40 answer codes"},
        {"D\n1\n1\n1\n1\n1x" + forty, "the record is damaged: answer code 2 is 'x'; each code is one digit, 0 to 9"},
        {"D\n1\n1\n1\n1\n1234\n" + forty, "the record is damaged: answer code 5 is a line end; each code is one digit, 0 to 9"},
        {"D\n1\n1\n1\n1 \n" + forty, "the record is damaged: answer code 1 is a line end; each code is one digit, 0 to 9"},
        {"D\n1\n1\n1\n1\n" + forty.substr(2) + "\x01" "3", "the record is damaged: answer code 39 is byte 0x01; each code is one digit, 0 to 9"},
        {"D\n1\n1\n1\n1\n" + forty + std::string(1000, ' '), "the record is too large: 1050 bytes, where a record has at most 1024"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.content.substr(0, 60));
        write_whole(record_path(), test.content);
        std::string problem;
        EXPECT_FALSE(record::load_record(record_path(), problem).has_value());
        EXPECT_EQ(problem, test.problem);
    }
    std::string problem;
    EXPECT_FALSE(record::load_record(root + "/none.dat", problem).has_value());
    EXPECT_EQ(problem, "no student record");
    EXPECT_FALSE(record::load_record(root, problem).has_value());
    EXPECT_EQ(problem, "a directory, not a student record");
    EXPECT_FALSE(record::load_record("/dev/zero", problem).has_value());
    EXPECT_EQ(problem, "not a regular file, so not a student record");
}

}  // namespace
