// The installed suite end to end: this build put by `cmake --install` into a
// temporary DESTDIR under /usr, and its launcher `vel` started as a user starts
// it, with a HOME of its own and no XDG_DATA_HOME or VEL_HOME from the test's
// environment. The suite runs in a pseudo-terminal in monochrome (NO_COLOR), so
// rstart goes straight to its credits; Space there opens the main menu.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"

namespace {

namespace fs = std::filesystem;
using harness::Key;
using harness::Session;
using Environment = std::vector<std::pair<std::string, std::string>>;

constexpr int ended_normally = 0;  // vel's status after ESC in the main menu or at the credits
constexpr std::string_view credits_line = " <SPACE BAR> START";
constexpr std::string_view menu_footer = "<ESC> EXIT";
constexpr std::string_view programs[] = {"rstart", "rmenu", "rskmenu", "rsetup", "rtest",
                                         "rexplain", "rtutor", "rscore", "rskill"};
// Variables that choose the run directory: a start gets only those it is given.
constexpr std::string_view placing_variables[] = {"VEL_HOME", "XDG_DATA_HOME"};

// The build directory: the one whose bin/ the end-to-end tests run from.
std::string build_dir() { return fs::path(VEL_BIN_DIR).parent_path().string(); }

// A NAME:TYPE=VALUE entry of the build's CMake cache, or empty.
std::string cache_entry(std::string_view name) {
    const std::string cache = harness::read_file(build_dir() + "/CMakeCache.txt").value_or("");
    for (const std::string& line : harness::split_lines(cache)) {
        if (line.rfind(std::string(name) + ":", 0) != 0) continue;
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) return line.substr(equals + 1);
    }
    return {};
}

// The package's version as CPack was told it, from the project's own version.
std::string project_version() {
    const std::string config = harness::read_file(build_dir() + "/CPackConfig.cmake").value_or("");
    std::smatch match;
    if (std::regex_search(config, match, std::regex("set\\(CPACK_PACKAGE_VERSION \"([^\"]*)\"\\)")))
        return match[1];
    return {};
}

using Result = harness::CommandResult;

// Runs a command to its end, its standard output and error caught, the
// environment changed by set (a pair) and by unset (names removed).
Result run(const std::vector<std::string>& argv, const Environment& set = {},
           const std::vector<std::string>& unset = {}) {
    return harness::run_command(argv, set, unset);
}

// `cmake --install` of this build; destdir empty installs without one.
Result install(const std::string& prefix, const std::string& destdir) {
    std::string cmake = cache_entry("CMAKE_COMMAND");
    if (cmake.empty()) cmake = "cmake";
    if (destdir.empty()) return run({cmake, "--install", build_dir(), "--prefix", prefix}, {}, {"DESTDIR"});
    return run({cmake, "--install", build_dir(), "--prefix", prefix}, {{"DESTDIR", destdir}});
}

// The environment of a user's start: HOME, monochrome, and what is given; the
// variables that place the run directory are removed unless given.
std::vector<std::string> unset_for(const Environment& given) {
    std::vector<std::string> names;
    for (std::string_view name : placing_variables)
        if (std::none_of(given.begin(), given.end(), [&](const auto& pair) { return pair.first == name; }))
            names.emplace_back(name);
    return names;
}

std::unique_ptr<Session> start_as_user(const std::string& vel, const std::string& home, Environment env = {},
                                       const std::vector<std::string>& args = {}) {
    std::string unset;
    for (const std::string& name : unset_for(env)) unset += " " + name;
    harness::Options options;
    options.args = {"-c", "unset" + unset + "; exec \"$0\" \"$@\"", vel};
    options.args.insert(options.args.end(), args.begin(), args.end());
    env.emplace_back("HOME", home);
    env.emplace_back("NO_COLOR", "1");
    options.env = std::move(env);
    options.cwd = home;
    return harness::start("/bin/sh", options);
}

Result run_as_user(const std::string& vel, const std::string& home, const std::vector<std::string>& args,
                   Environment env = {}) {
    std::vector<std::string> argv{vel};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::vector<std::string> unset = unset_for(env);
    env.emplace_back("HOME", home);
    return run(argv, env, unset);
}

bool at_credits(Session& s) { return harness::wait_for_text(s, 23, credits_line); }

bool at_menu(Session& s) { return harness::wait_for_text(s, 23, menu_footer); }

// The running suite: the launcher's one child, which it waits for.
std::string suite_process(const Session& s) {
    const std::string pid = std::to_string(s.pid);
    std::istringstream children(harness::read_file("/proc/" + pid + "/task/" + pid + "/children").value_or(""));
    std::string child;
    children >> child;
    return "/proc/" + child;
}

// The working directory and the executable of the running suite.
std::string working_directory(const Session& s) {
    std::error_code error;
    return fs::read_symlink(suite_process(s) + "/cwd", error).string();
}

std::string executable(const Session& s) {
    std::error_code error;
    return fs::read_symlink(suite_process(s) + "/exe", error).string();
}

// E in the main menu, Yes, the name, Enter: rsetup writes the record and the
// menu comes back.
void enter_name(Session& s, std::string_view name) {
    harness::send(s, "E");
    ASSERT_TRUE(harness::wait_for_text(s, 22, "No[X]")) << harness::screen_text(s);
    harness::send(s, "y");
    ASSERT_TRUE(harness::wait_for_text(s, 22, "Enter Student Name:")) << harness::screen_text(s);
    harness::send(s, std::string(name) + "\r");
    ASSERT_TRUE(at_menu(s)) << harness::screen_text(s);
}

std::set<std::string> names_in(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

mode_t permissions(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & 07777) : 0;
}

const std::string fresh_record = harness::record_text("");

// Expects run to hold one link to every file of course, straight to it, and
// the record; nothing else.
void expect_linked(const std::string& run_dir, const std::string& course) {
    const fs::path real_course = fs::canonical(course);
    std::set<std::string> expected = names_in(course);
    expected.erase("title.txt");  // the course's title is for vel --list, not the programs
    for (const std::string& name : expected) {
        const fs::path link = fs::path(run_dir) / name;
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link))) << link;
        std::error_code error;
        EXPECT_EQ(fs::read_symlink(link, error), real_course / name) << link;
    }
    expected.insert("sr_vel.dat");
    expected.insert(".course");
    EXPECT_EQ(names_in(run_dir), expected);
    std::error_code error;
    EXPECT_EQ(fs::read_symlink(fs::path(run_dir) / ".course", error), real_course) << "the course it is for";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fs::path(run_dir) / "sr_vel.dat")));
}

// One install for the whole suite: DESTDIR is a fresh directory, the prefix /usr.
class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        destdir = std::make_unique<harness::TempDir>();
        install_result = install("/usr", destdir->path);
    }
    static void TearDownTestSuite() { destdir.reset(); }

    void SetUp() override {
        ASSERT_EQ(install_result.status, 0) << install_result.out << install_result.err;
    }

    static std::string usr(std::string_view path) { return destdir->path + "/usr/" + std::string(path); }
    static std::string vel() { return usr("bin/vel"); }
    static std::string course() { return usr("share/vel/courses/form1"); }

    static inline std::unique_ptr<harness::TempDir> destdir;
    static inline Result install_result;
};

// Everything in its place: the programs (and the print service's module)
// together in lib/vel, the launcher and the course tool in bin, the course as
// read-only data with no record in it, the manual pages and the package's
// documents; nothing of the tests.
TEST_F(Install, PutsEachPartInItsPlace) {
    for (std::string_view program : programs) {
        SCOPED_TRACE(program);
        EXPECT_EQ(permissions(usr("lib/vel/") + std::string(program)) & 0755, 0755u);
    }
    for (std::string_view tool : {"bin/vel", "bin/velcourse"}) EXPECT_EQ(permissions(usr(tool)) & 0755, 0755u) << tool;
    // Beside them, the print service's module, which only rscore's printing loads.
    std::set<std::string> beside(std::begin(programs), std::end(programs));
    beside.insert("vel_print_service.so");
    EXPECT_EQ(names_in(usr("lib/vel")), beside);
    EXPECT_EQ(permissions(usr("lib/vel/vel_print_service.so")) & 0644, 0644u);
    EXPECT_EQ(names_in(usr("bin")), (std::set<std::string>{"vel", "velcourse"}));
    // The manual pages and the changelog compressed as a packaged system keeps
    // them; the copyright beside the changelog.
    for (std::string_view page : {"vel.1.gz", "velcourse.1.gz"}) {
        const std::string text = run({"gzip", "-dc", usr("share/man/man1/") + std::string(page)}).out;
        for (std::string_view section : {".SH NAME", ".SH SYNOPSIS", ".SH DESCRIPTION", ".SH FILES", ".SH EXIT STATUS"})
            EXPECT_NE(text.find(section), std::string::npos) << page << ": " << section;
    }
    EXPECT_EQ(names_in(usr("share/doc/vel")), (std::set<std::string>{"changelog.gz", "copyright"}));
    EXPECT_EQ(run({"gzip", "-dc", usr("share/doc/vel/changelog.gz")}).out.rfind("vel (" + project_version() + ") ", 0), 0u);
    EXPECT_NE(harness::read_file(usr("share/doc/vel/copyright")).value_or("").find("Copyright: 2026 The VEL team"),
              std::string::npos);

    // The course is the build's, file for file, readable by all and writable by none but root.
    const std::set<std::string> files = names_in(course());
    // A record (or its temporary) left by a run in the build's course is not the course's.
    std::set<std::string> built = names_in(VEL_COURSE_DIR);
    std::erase_if(built, [](const std::string& name) { return name == "sr_vel.dat" || name.front() == '.'; });
    EXPECT_EQ(files, built);
    EXPECT_TRUE(files.count("ar_vel.dat") == 1 && files.count("velr05.dat") == 1 && files.count("vellogo.pic") == 1);
    for (const std::string& name : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(permissions(course() + "/" + name), 0644u);
        EXPECT_EQ(harness::read_file(course() + "/" + name), harness::read_file(std::string(VEL_COURSE_DIR) + "/" + name));
    }
    const Result check = run({usr("bin/velcourse"), "check", course()});
    EXPECT_EQ(check.status, 0) << check.err;
}

// Both practice forms are installed by name, each with its title; vel --list
// names them, the default first; --course takes a name as well as a
// directory; and each form has a run directory and a record of its own.
TEST_F(Install, BothFormsByNameEachWithItsOwnRecord) {
    const std::string courses = usr("share/vel/courses");
    EXPECT_EQ(names_in(courses), (std::set<std::string>{"form1", "form2"}));
    for (const std::string form : {"form1", "form2"}) {
        SCOPED_TRACE(form);
        std::set<std::string> built = names_in(std::string(VEL_COURSES_DIR) + "/" + form);
        std::erase_if(built, [](const std::string& name) { return name == "sr_vel.dat" || name.front() == '.'; });
        EXPECT_EQ(names_in(courses + "/" + form), built);
        EXPECT_EQ(run({usr("bin/velcourse"), "check", courses + "/" + form}).status, 0);
    }
    EXPECT_FALSE(harness::read_file(courses + "/form1/velr05.p1") == harness::read_file(courses + "/form2/velr05.p1"))
        << "the second form has passages of its own";

    harness::TempDir place;
    const std::string home = place.file("home");
    fs::create_directories(home);
    const Result listed = run_as_user(vel(), home, {"--list"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out,
              "form1      VEL Reading practice, Form 1 (the default)\n"
              "form2      VEL Reading practice, Form 2\n");

    const auto start_on = [&](std::vector<std::string> args) {
        auto session = start_as_user(vel(), home, {}, std::move(args));
        EXPECT_TRUE(at_credits(*session)) << harness::screen_text(*session);
        const std::string where = working_directory(*session);
        harness::send_key(*session, Key::escape);
        EXPECT_EQ(harness::wait_exit(*session), ended_normally);
        return where;
    };
    const std::string form2_run = home + "/.local/share/vel/form2", form1_run = home + "/.local/share/vel/form1";
    const std::string by_name = start_on({"--course", "form2"});
    EXPECT_EQ(by_name, fs::canonical(form2_run).string());
    expect_linked(form2_run, courses + "/form2");
    const std::string named = harness::record_text("Ann", "1", std::string(40, '2'));
    harness::write_file(form2_run + "/sr_vel.dat", named);

    const std::string by_default = start_on({});
    EXPECT_EQ(by_default, fs::canonical(form1_run).string()) << "the default form";
    expect_linked(form1_run, course());
    EXPECT_EQ(harness::read_file(form1_run + "/sr_vel.dat"), fresh_record) << "progress on one form never shows on the other";
    EXPECT_EQ(start_on({"--course=" + courses + "/form2"}), fs::canonical(form2_run).string()) << "by its directory";
    EXPECT_EQ(harness::read_file(form2_run + "/sr_vel.dat"), named);
    EXPECT_EQ(start_on({"--course", "form1"}), fs::canonical(form1_run).string());

    // The class view scores each run directory with the key of its own form:
    // answers that are form 2's keys are all right there.
    const std::string key = harness::read_file(courses + "/form2/ar_vel.dat").value_or("");
    const std::string form2_keys = key.substr(key.find('\n') + 1, 40);
    harness::write_file(form2_run + "/sr_vel.dat", harness::record_text("Ann", "4", form2_keys));
    const Result scores = run({usr("bin/velcourse"), "scores", "--csv", form2_run});
    EXPECT_EQ(scores.status, 0) << scores.err;
    EXPECT_NE(scores.out.find("\nAnn,Test Mode completed,40,40,0,100.0,"), std::string::npos) << scores.out;

    const Result unknown = run_as_user(vel(), home, {"--course", "form9"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_EQ(unknown.err, "vel: there is no installed course form9 and no course directory form9; "
                           "vel --list names the installed courses\n");
}

// A run directory an earlier version made for the default course, named
// "course" after the course's directory, is the student's: the first start
// gives it the default form's name and keeps its record.
TEST_F(Install, TheEarlierDefaultRunDirectoryIsKept) {
    harness::TempDir place;
    const std::string home = place.file("home"), earlier = home + "/.local/share/vel/course";
    fs::create_directories(earlier);
    fs::permissions(earlier, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_symlink(destdir->path + "/usr/share/vel/course", earlier + "/.course");
    fs::create_symlink(destdir->path + "/usr/share/vel/course/velr05.dat", earlier + "/velr05.dat");
    const std::string named = harness::record_text("Bo", "1", std::string(40, '3'));
    harness::write_file(earlier + "/sr_vel.dat", named);

    auto session = start_as_user(vel(), home);
    ASSERT_TRUE(at_credits(*session)) << harness::screen_text(*session);
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), ended_normally);
    const std::string run_dir = home + "/.local/share/vel/form1";
    EXPECT_FALSE(fs::exists(earlier));
    expect_linked(run_dir, course());
    EXPECT_EQ(harness::read_file(run_dir + "/sr_vel.dat"), named);
}

// Two users on one machine: each first start makes that user's own run
// directory (mode 0700) under ~/.local/share/vel/form1 (the default course's name) with links into the
// shared course and a fresh record, and the suite runs there; the name entered
// with E goes into that record only.
TEST_F(Install, EachUserGetsARunDirectoryAndRecordOfTheirOwn) {
    harness::TempDir ann_home, bob_home;
    const std::string ann_run = ann_home.path + "/.local/share/vel/form1";
    const std::string bob_run = bob_home.path + "/.local/share/vel/form1";

    auto ann = start_as_user(vel(), ann_home.path);
    ASSERT_TRUE(at_credits(*ann)) << harness::screen_text(*ann);
    EXPECT_EQ(working_directory(*ann), fs::canonical(ann_run).string());
    EXPECT_EQ(executable(*ann), fs::canonical(usr("lib/vel/rstart")).string());
    harness::send_key(*ann, Key::space);
    ASSERT_TRUE(at_menu(*ann)) << harness::screen_text(*ann);
    EXPECT_NE(harness::screen_text(*ann).find("Enter Name \\ Clear Score File"), std::string::npos)
        << harness::screen_text(*ann);
    EXPECT_EQ(permissions(ann_run), 0700u);
    expect_linked(ann_run, course());
    EXPECT_EQ(harness::read_file(ann_run + "/sr_vel.dat"), fresh_record);

    ASSERT_NO_FATAL_FAILURE(enter_name(*ann, "Ann Lee"));
    EXPECT_EQ(harness::read_file(ann_run + "/sr_vel.dat"), harness::record_text("Ann Lee"));
    expect_linked(ann_run, course());  // the record replaced, the links kept
    harness::send_key(*ann, Key::escape);
    EXPECT_EQ(harness::wait_exit(*ann), ended_normally);
    EXPECT_FALSE(fs::exists(course() + "/sr_vel.dat"));
    EXPECT_EQ(names_in(ann_home.path), std::set<std::string>{".local"});

    auto bob = start_as_user(vel(), bob_home.path);
    ASSERT_TRUE(at_credits(*bob)) << harness::screen_text(*bob);
    harness::send_key(*bob, Key::space);
    ASSERT_TRUE(at_menu(*bob)) << harness::screen_text(*bob);
    EXPECT_EQ(harness::read_file(bob_run + "/sr_vel.dat"), fresh_record);
    ASSERT_NO_FATAL_FAILURE(enter_name(*bob, "Bob Ray"));
    harness::send_key(*bob, Key::escape);
    EXPECT_EQ(harness::wait_exit(*bob), ended_normally);
    EXPECT_EQ(harness::read_file(bob_run + "/sr_vel.dat"), harness::record_text("Bob Ray"));
    EXPECT_EQ(harness::read_file(ann_run + "/sr_vel.dat"), harness::record_text("Ann Lee"));
    EXPECT_FALSE(fs::exists(course() + "/sr_vel.dat"));
}

// A later start keeps the record as it is, makes again a link that is missing or
// points at a course no longer there, and leaves the user's own regular file.
TEST_F(Install, LaterStartKeepsTheRecordAndTheUsersFilesAndMendsLinks) {
    harness::TempDir home;
    const std::string run_dir = home.path + "/.local/share/vel/form1";
    auto first = start_as_user(vel(), home.path);
    ASSERT_TRUE(at_credits(*first)) << harness::screen_text(*first);
    harness::send_key(*first, Key::escape);
    EXPECT_EQ(harness::wait_exit(*first), ended_normally);

    const std::string record = harness::record_text("Old Name", "4", std::string(40, '2'));
    harness::write_file(run_dir + "/sr_vel.dat", record);
    fs::remove(run_dir + "/vel_r.hlp");
    fs::remove(run_dir + "/velr05.p1");
    fs::create_symlink("/nowhere/course/velr05.p1", run_dir + "/velr05.p1");
    fs::remove(run_dir + "/menu1.hlp");
    fs::copy_file(course() + "/menu1.hlp", run_dir + "/menu1.hlp");
    ::chmod(run_dir.c_str(), 0750);

    auto later = start_as_user(vel(), home.path);
    ASSERT_TRUE(at_credits(*later)) << harness::screen_text(*later);
    harness::send_key(*later, Key::space);
    ASSERT_TRUE(at_menu(*later)) << harness::screen_text(*later);
    EXPECT_NE(harness::screen_text(*later).find("Old Name"), std::string::npos) << harness::screen_text(*later);
    harness::send_key(*later, Key::escape);
    EXPECT_EQ(harness::wait_exit(*later), ended_normally);

    EXPECT_EQ(harness::read_file(run_dir + "/sr_vel.dat"), record);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(run_dir + "/menu1.hlp")));
    const fs::path real_course = fs::canonical(course());
    for (std::string_view name : {"vel_r.hlp", "velr05.p1", "velr06.p1"}) {
        std::error_code error;
        EXPECT_EQ(fs::read_symlink(run_dir + "/" + std::string(name), error), real_course / name) << name;
    }
    EXPECT_EQ(permissions(run_dir), 0750u) << "an existing run directory keeps its mode";
}

// A regular file in place of a course file stays when it is the user's own (as
// above), but gives way to the link when another user owns it, and the start
// says so on standard error, one line for that file and none for the user's.
TEST_F(Install, AnotherUsersFileInPlaceOfACourseFileGivesWayToTheLink) {
    harness::TempDir home;
    const std::string run_dir = home.path + "/.local/share/vel/form1";
    run_as_user(vel(), home.path, {});  // makes the run directory (the suite then finds no terminal)
    for (std::string_view name : {"menu1.hlp", "vel_r.hlp"}) {
        fs::remove(run_dir + "/" + std::string(name));
        fs::copy_file(course() + "/" + std::string(name), run_dir + "/" + std::string(name));
    }
    ASSERT_EQ(::chown((run_dir + "/menu1.hlp").c_str(), 65534, 65534), 0);

    const Result later = run_as_user(vel(), home.path, {});
    const std::string real_run = fs::canonical(run_dir).string();
    EXPECT_NE(later.err.find("vel: replaced " + real_run +
                             "/menu1.hlp by the link to the course file, since another user ("),
              std::string::npos)
        << later.err;
    EXPECT_EQ(later.err.find("vel_r.hlp"), std::string::npos) << later.err;
    std::error_code error;
    EXPECT_EQ(fs::read_symlink(run_dir + "/menu1.hlp", error), fs::canonical(course()) / "menu1.hlp");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(run_dir + "/vel_r.hlp")));
}

// Where the run directory is: XDG_DATA_HOME when it is absolute, VEL_HOME above
// all, a course's own name for a course given with --course, and the course's
// own directory, with no links, when VEL_HOME is that directory.
TEST_F(Install, RunDirectoryFollowsTheEnvironmentAndTheCourse) {
    harness::TempDir place;
    const std::string home = place.file("home"), data = place.file("data"), own = place.file("own/vel home");
    const std::string spare = place.file("spare course");
    fs::create_directories(home);
    fs::create_directories(spare);
    harness::copy_files(course(), spare);
    struct Row {
        std::string name;
        Environment env;
        std::vector<std::string> args;
        std::string run_dir;
        std::string linked_course;  // empty: no links are made
    };
    const Row rows[] = {
        {"XDG_DATA_HOME", {{"XDG_DATA_HOME", data}}, {}, data + "/vel/form1", course()},
        {"relative XDG_DATA_HOME is ignored", {{"XDG_DATA_HOME", "relative/data"}}, {},
         home + "/.local/share/vel/form1", course()},
        {"VEL_HOME over XDG_DATA_HOME", {{"VEL_HOME", own}, {"XDG_DATA_HOME", data}}, {}, own, course()},
        {"--course names the run directory", {}, {"--course", spare}, home + "/.local/share/vel/spare course", spare},
        {"--course=DIR with VEL_HOME", {{"VEL_HOME", own + "2"}}, {"--course=" + spare}, own + "2", spare},
        {"VEL_HOME is the course", {{"VEL_HOME", spare}}, {"--course", spare}, spare, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto session = start_as_user(vel(), home, row.env, row.args);
        ASSERT_TRUE(at_credits(*session)) << harness::screen_text(*session);
        EXPECT_EQ(working_directory(*session), fs::canonical(row.run_dir).string());
        harness::send_key(*session, Key::escape);
        EXPECT_EQ(harness::wait_exit(*session), ended_normally);
        EXPECT_EQ(harness::read_file(row.run_dir + "/sr_vel.dat"), fresh_record);
        if (!row.linked_course.empty()) {
            expect_linked(row.run_dir, row.linked_course);
            continue;
        }
        for (const auto& entry : fs::directory_iterator(row.run_dir))
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry.path()))) << entry.path();
    }
    EXPECT_FALSE(fs::exists(home + "/relative")) << "nothing made under the relative XDG_DATA_HOME";
}

// Two courses of one name never share a run directory: the second gets one of
// its own, named after it and a number from its path, the same at each start;
// each keeps its own record.
TEST_F(Install, CoursesOfOneNameGetARunDirectoryEach) {
    harness::TempDir place;
    const std::string home = place.file("home");
    fs::create_directories(home);
    const std::string first = place.file("a/form"), second = place.file("b/form");
    for (const std::string& dir : {first, second}) {
        fs::create_directories(dir);
        harness::copy_files(course(), dir);
    }
    const auto start_on = [&](const std::string& dir) {
        auto session = start_as_user(vel(), home, {}, {"--course", dir});
        EXPECT_TRUE(at_credits(*session)) << harness::screen_text(*session);
        const std::string where = working_directory(*session);
        harness::send_key(*session, Key::escape);
        EXPECT_EQ(harness::wait_exit(*session), ended_normally);
        return where;
    };
    const std::string first_run = start_on(first);
    EXPECT_EQ(first_run, fs::canonical(home + "/.local/share/vel/form").string());
    const std::string named = harness::record_text("Ann", "1", std::string(40, '2'));
    harness::write_file(first_run + "/sr_vel.dat", named);

    const std::string second_run = start_on(second);
    EXPECT_NE(second_run, first_run);
    EXPECT_EQ(fs::path(second_run).parent_path(), fs::path(first_run).parent_path());
    EXPECT_EQ(fs::path(second_run).filename().string().rfind("form-", 0), 0u) << second_run;
    expect_linked(second_run, second);
    EXPECT_EQ(harness::read_file(second_run + "/sr_vel.dat"), fresh_record);

    EXPECT_EQ(start_on(second), second_run) << "the same directory at each start";
    EXPECT_EQ(start_on(first), first_run);
    expect_linked(first_run, first);
    EXPECT_EQ(harness::read_file(first_run + "/sr_vel.dat"), named);

    // With VEL_HOME naming another course's directory nothing is started.
    const Result refused = run_as_user(vel(), home, {"--course", second}, {{"VEL_HOME", first_run}});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("holds the record for the course in"), std::string::npos) << refused.err;
    EXPECT_EQ(harness::read_file(first_run + "/sr_vel.dat"), named);
}

// A run directory that is not the user's own (another user owns it, or others
// may write in it, the course's own directory as VEL_HOME too), a record that
// another user owns, and an empty or unset HOME with nothing else to place the
// run directory: each is refused before anything is made or started, with one
// line on standard error (the suite, started, would add its own about the
// terminal), and status 1.
TEST_F(Install, RefusesWhatIsNotTheUsersOwn) {
    harness::TempDir place;
    const std::string base = fs::canonical(place.path).string();  // as the launcher names the directories
    const std::string home = base + "/home", run_dir = home + "/.local/share/vel/form1";
    const std::string spare = base + "/spare course";
    fs::create_directories(spare);
    harness::copy_files(course(), spare);
    const std::string record = harness::record_text("Ann", "1", std::string(40, '2'));
    const auto set_mode = [](const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0); };
    const auto give_away = [](const std::string& path) { ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0); };
    struct Row {
        std::string name;
        std::function<void()> arrange;  // on a run directory of the user's own with a record
        Environment env;
        std::vector<std::string> args;
        std::string untouched;  // a directory where nothing may be made or removed
        std::string message;    // how the line begins
    };
    const Row rows[] = {
        {"writable by all", [&] { set_mode(run_dir, 0777); }, {{"HOME", home}}, {}, run_dir,
         "vel: the run directory " + run_dir + " is writable by all users (drwxrwxrwx); make it your own with: "
         "chmod go-w " + run_dir + "\n"},
        {"writable by its group", [&] { set_mode(run_dir, 0770); }, {{"HOME", home}}, {}, run_dir,
         "vel: the run directory " + run_dir + " is writable by its group (drwxrwx---); make it your own with: "
         "chmod go-w " + run_dir + "\n"},
        {"owned by another user", [&] { give_away(run_dir); }, {{"HOME", home}}, {}, run_dir,
         "vel: the run directory " + run_dir + " is owned by another user ("},
        {"the course's own directory, writable by its group", [&] { set_mode(spare, 0775); },
         {{"HOME", home}, {"VEL_HOME", spare}}, {"--course", spare}, spare,
         "vel: the run directory " + spare + " is writable by its group (drwxrwxr-x); make it your own with: "
         "chmod go-w '" + spare + "'\n"},
        {"a record another user owns", [&] { give_away(run_dir + "/sr_vel.dat"); }, {{"HOME", home}}, {}, run_dir,
         "vel: the student record " + run_dir + "/sr_vel.dat is owned by another user ("},
        {"HOME empty", [] {}, {{"HOME", ""}}, {}, run_dir,
         "vel: HOME is empty, and neither is VEL_HOME or XDG_DATA_HOME: set HOME to your home directory"},
        {"HOME unset", [] {}, {}, {}, run_dir, "vel: HOME is not set"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fs::remove_all(home);
        fs::create_directories(run_dir);
        set_mode(run_dir, 0700);
        harness::write_file(run_dir + "/sr_vel.dat", record);
        set_mode(spare, 0755);
        ASSERT_NO_FATAL_FAILURE(row.arrange());
        const std::set<std::string> before = names_in(row.untouched);

        std::vector<std::string> argv{vel()};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        std::vector<std::string> unset = unset_for(row.env);
        if (row.env.empty()) unset.emplace_back("HOME");
        const Result refused = run(argv, row.env, unset);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.out, "");
        EXPECT_EQ(refused.err.rfind(row.message, 0), 0u) << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_EQ(names_in(row.untouched), before) << "nothing made, nothing removed";
    }
}

// vel's own statuses: 0 for a normal end (the tests above end at the menu and
// at the credits), 1 when the suite fails, and a stop signal sent to vel is
// passed on to the program running, which restores the terminal and keeps the
// record, after which vel ends by that signal too.
TEST_F(Install, LauncherStatusesAndStopSignals) {
    harness::TempDir home;
    const std::string run_dir = home.path + "/.local/share/vel/form1";
    const std::string record = harness::record_text("Old Name", "4", std::string(40, '2'));
    {
        auto first = start_as_user(vel(), home.path);
        ASSERT_TRUE(at_credits(*first)) << harness::screen_text(*first);
        harness::write_file(run_dir + "/sr_vel.dat", record);
        harness::send_key(*first, Key::space);
        ASSERT_TRUE(at_menu(*first)) << harness::screen_text(*first);
        harness::send_signal(*first, SIGHUP);
        EXPECT_EQ(harness::wait_exit(*first), harness::signalled(SIGHUP));
    }
    {
        auto in_setup = start_as_user(vel(), home.path);
        ASSERT_TRUE(at_credits(*in_setup)) << harness::screen_text(*in_setup);
        harness::send_key(*in_setup, Key::space);
        ASSERT_TRUE(at_menu(*in_setup)) << harness::screen_text(*in_setup);
        harness::send(*in_setup, "E");
        ASSERT_TRUE(harness::wait_for_text(*in_setup, 22, "No[X]")) << harness::screen_text(*in_setup);
        harness::send(*in_setup, "yAnn");
        ASSERT_TRUE(harness::wait_for_text(*in_setup, 22, "Ann")) << harness::screen_text(*in_setup);
        harness::send_signal(*in_setup, SIGTERM);
        EXPECT_EQ(harness::wait_exit(*in_setup), harness::signalled(SIGTERM));
        EXPECT_FALSE(in_setup->alt_screen);
        EXPECT_EQ(harness::read_file(run_dir + "/sr_vel.dat"), record);
    }
    // The main menu's help file a directory (the user's own, so kept): rstart
    // fails with its ERROR lines.
    fs::remove(run_dir + "/menu1.hlp");
    fs::create_directory(run_dir + "/menu1.hlp");
    auto failing = start_as_user(vel(), home.path);
    EXPECT_EQ(harness::wait_exit(*failing), 1) << harness::screen_text(*failing);
    EXPECT_NE(harness::screen_text(*failing).find("ERROR :"), std::string::npos) << harness::screen_text(*failing);
}

// A course with a fault is refused: the checker's own messages on standard
// error, status 1, and nothing started or made. So is a course that is not there.
TEST_F(Install, FaultyCourseIsRefusedWithTheCheckersMessages) {
    harness::TempDir place;
    const std::string home = place.file("home"), broken = place.file("broken course");
    fs::create_directories(home);
    fs::create_directories(broken);
    harness::copy_files(course(), broken);
    harness::write_file(broken + "/velr05.dat", "not an item file\n");

    const Result check = run({usr("bin/velcourse"), "check", broken});
    ASSERT_EQ(check.status, 1);
    ASSERT_NE(check.err.find(broken + "/velr05.dat:"), std::string::npos) << check.err;

    const Result refused = run_as_user(vel(), home, {"--course", broken});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err.rfind(check.err, 0), 0u) << refused.err;
    EXPECT_NE(refused.err.find("vel: the course in " + broken + " has errors"), std::string::npos) << refused.err;
    EXPECT_TRUE(names_in(home).empty()) << "no run directory was made";
    EXPECT_FALSE(fs::exists(broken + "/sr_vel.dat"));

    const Result missing = run_as_user(vel(), home, {"--course", place.file("no such course")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find(place.file("no such course")), std::string::npos) << missing.err;
    EXPECT_TRUE(names_in(home).empty());
}

// --help and --version answer on standard output; a wrong use is told on
// standard error with the usage, status 2, and nothing is made.
TEST_F(Install, OptionsAnswerOrAreRefusedWithTheUsage) {
    const std::string version = project_version();
    ASSERT_TRUE(std::regex_match(version, std::regex("[0-9]+\\.[0-9]+\\.[0-9]+"))) << version;
    struct Row {
        std::vector<std::string> args;
        int status;
        std::string out_begins;
        std::string err_has;
    };
    const Row rows[] = {
        {{"--help"}, 0, "usage: vel [--course NAME|DIR]\n", ""},
        {{"-h"}, 0, "usage: vel [--course NAME|DIR]\n", ""},
        {{"--version"}, 0, "vel " + version + "\n", ""},
        {{"--bogus"}, 2, "", "vel: unknown option: --bogus\nusage: vel"},
        {{"--course"}, 2, "", "vel: --course needs a course name or directory\nusage: vel"},
        {{"--course="}, 2, "", "vel: --course needs a course name or directory\nusage: vel"},
        {{"course"}, 2, "", "vel: unexpected argument: course\nusage: vel"},
        {{"--", "more"}, 2, "", "vel: unexpected argument: more\nusage: vel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args[0]);
        harness::TempDir home;
        const Result result = run_as_user(vel(), home.path, row.args);
        EXPECT_EQ(result.status, row.status);
        EXPECT_EQ(result.out.rfind(row.out_begins, 0), 0u) << result.out;
        if (row.out_begins.empty()) {
            EXPECT_EQ(result.out, "");
        }
        if (row.err_has.empty()) {
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_EQ(result.err.rfind(row.err_has, 0), 0u) << result.err;
        }
        EXPECT_TRUE(names_in(home.path).empty());
    }
    EXPECT_EQ(run_as_user(vel(), "/nonexistent", {"--version"}).out, "vel " + version + "\n");
}

// An install under a prefix with a space in it, moved whole to another place
// and started through a link from a third: the launcher finds the programs and
// the course from where it really is.
TEST_F(Install, MovedInstallStartedThroughALinkStillRuns) {
    harness::TempDir place;
    const std::string prefix = place.file("first place"), moved = place.file("second place");
    const Result installed = install(prefix, "");
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    fs::rename(prefix, moved);
    fs::create_directories(place.file("path dir"));
    fs::create_symlink(moved + "/bin/vel", place.file("path dir/vel"));
    const std::string home = place.file("user home");
    fs::create_directories(home);

    auto session = start_as_user(place.file("path dir/vel"), home);
    ASSERT_TRUE(at_credits(*session)) << harness::screen_text(*session);
    EXPECT_EQ(executable(*session), fs::canonical(moved + "/lib/vel/rstart").string());
    harness::send_key(*session, Key::space);
    ASSERT_TRUE(at_menu(*session)) << harness::screen_text(*session);
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), ended_normally);
    expect_linked(home + "/.local/share/vel/form1", moved + "/share/vel/courses/form1");
}

// The build tree's own launcher runs the build's programs on the build's course,
// as run.sh starts it.
TEST_F(Install, BuildTreeLauncherRunsTheBuild) {
    harness::TempDir home;
    auto session = start_as_user(VEL_BIN_DIR "/vel", home.path);
    ASSERT_TRUE(at_credits(*session)) << harness::screen_text(*session);
    EXPECT_EQ(executable(*session), fs::canonical(VEL_BIN_DIR "/rstart").string());
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), ended_normally);
    const std::string run_dir = home.path + "/.local/share/vel/form1";
    EXPECT_EQ(harness::read_file(run_dir + "/sr_vel.dat"), fresh_record);
    const fs::path real_course = fs::canonical(VEL_COURSE_DIR);
    for (std::string_view name : {"ar_vel.dat", "velr05.dat", "vellogo.pic"}) {
        std::error_code error;
        EXPECT_EQ(fs::read_symlink(run_dir + "/" + std::string(name), error), real_course / name) << name;
    }
}

}  // namespace
