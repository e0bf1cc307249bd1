// The main menu and the skill-builder menu end to end: the real programs in a
// pseudo-terminal, each run with a program directory of its own (the menus find
// the programs they start beside their own executable) and a course directory
// holding the student record and a small help file.
//
// The programs behind the options are stand-ins: copies of vel_standin, which
// logs its arguments, or small shell scripts that log their own name, so a test
// can tell which program an option started. Whole screens are compared where
// the whole screen matters; the expected screen is drawn here from the menus'
// own texts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"

namespace {

using harness::Grid;
using harness::framed_screen;

using harness::Key;
using harness::Session;
namespace fs = std::filesystem;

const std::string bin_dir = VEL_BIN_DIR;
constexpr int exit_status = 157;  // exit(-99) as the system reports it
constexpr int failed_status = 99;

constexpr std::string_view main_title = " VEL READING MENU : TEST #2 ";
constexpr std::string_view skill_title = " VEL READING SKILL BUILDER MENU ";
constexpr std::string_view main_items[] = {
    " ** A.  Test Mode",
    " ** B.  Explanation Mode",
    " ** C.  Tutorial Mode",
    " ** D.  Score & Analysis",
    " ** E.  Enter Name \\ Clear Score File",
    " ** F.  Skill Builder Exercises",
};
constexpr std::string_view topic_items[] = {
    " [ ] A.  Prose Fiction    ",
    " [ ] B.  Humanities       ",
    " [ ] C.  Social Science   ",
    " [ ] D.  Natural Sciences ",
};
constexpr std::string_view main_footer = " <ESC> EXIT :  <F1> HELP      ";
constexpr std::string_view skill_footer = " <ESC> EXIT :  <F1>  HELP  ";
const std::vector<int> topic_rows = {3, 5, 7, 9};

// The help file's page 0 is lines 2..4.
constexpr std::string_view help_text =
    "  2  0  0  0  0  0  0  0  0  4  0  0  0  0  0  0  0  0\n"
    "MENU HELP FIRST LINE\n"
    "second line of help\n"
    "PRESS SPACE\n";

// Screen positions: window 0's interior (row, column) is screen (row + 1, column + 1).
constexpr int screen_row(int interior_row) { return interior_row + 1; }
constexpr int mark_col = 25;
constexpr int bracket_col = 24;
constexpr int item_col = 23;

// The main menu with brackets on the enabled rows and the mark on mark_row.
Grid main_screen(std::string_view status_text, std::string_view name, const std::vector<int>& enabled,
                 int mark_row) {
    Grid grid = framed_screen(main_title);
    grid.put(screen_row(1), 1, "STATUS:  ");
    grid.put(screen_row(1), 10, status_text);
    grid.put(screen_row(3), 1, "STUDENT: ");
    grid.put(screen_row(3), 10, name);
    for (int i = 0; i < 6; ++i) grid.put(screen_row(5 + 2 * i), item_col, main_items[i]);
    for (int row : enabled) grid.put(screen_row(row), bracket_col, "[ ]");
    grid.put(screen_row(mark_row), mark_col, "X");
    grid.put(screen_row(22), 1, main_footer);
    return grid;
}

Grid skill_screen(int mark_row) {
    Grid grid = framed_screen(skill_title);
    for (int i = 0; i < 4; ++i) grid.put(screen_row(3 + 2 * i), item_col, topic_items[i]);
    grid.put(screen_row(mark_row), mark_col, "X");
    grid.put(screen_row(22), 1, skill_footer);
    return grid;
}

// A run's two directories: the programs, and the course it runs in.
struct Fixture {
    harness::TempDir programs;
    harness::TempDir course;

    // Copies a built program into the program directory under a name.
    void install(std::string_view name, std::string_view built) const {
        const std::string target = programs.file(name);
        fs::copy_file(bin_dir + "/" + std::string(built), target, fs::copy_options::overwrite_existing);
        fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
    }
    void install_standin(std::string_view name) const { install(name, "vel_standin"); }
    // A program that logs its own name and arguments to names.log, then runs body.
    void install_script(std::string_view name, std::string_view body = "") const {
        const std::string target = programs.file(name);
        harness::write_file(target, "#!/bin/sh\necho \"$(basename \"$0\")\" \"$@\" >> '" + course.file("names.log") +
                                        "'\n" + std::string(body) + "\n");
        fs::permissions(target, fs::perms::owner_all, fs::perm_options::add);
    }
    void write_record(std::string_view content) const { harness::write_file(course.file("sr_vel.dat"), content); }

    Fixture() { harness::write_file(course.file("menu1.hlp"), help_text); }

    harness::Options options() const {
        harness::Options options;
        options.cwd = course.path;
        options.env = {{"VEL_STANDIN_LOG", course.file("standin.log")}};
        return options;
    }
    // Starts a built program from the program directory, copying it there first
    // unless a test has put something under its name already; env is added to
    // the environment the programs get.
    std::unique_ptr<Session> start(std::string_view program,
                                   const std::vector<std::pair<std::string, std::string>>& env = {}) const {
        if (!fs::exists(programs.file(program))) install(program, program);
        harness::Options with_env = options();
        with_env.env.insert(with_env.env.end(), env.begin(), env.end());
        return harness::start(programs.file(program), with_env);
    }
    std::string log(std::string_view name) const {
        return harness::read_file(course.file(name)).value_or("");
    }
};

// Waits until the screen is exactly grid; on failure the difference shows.
bool expect_screen(Session& session, const Grid& grid) {
    const std::string expected = grid.text();
    harness::wait_until(session, [&] { return harness::screen_text(session) == expected; });
    EXPECT_EQ(harness::screen_text(session), expected);
    return harness::screen_text(session) == expected;
}

// Waits until the mark stands on row and on none of the other rows.
bool mark_on(Session& session, const std::vector<int>& rows, int row) {
    return harness::wait_until(session, [&] {
        for (int r : rows)
            if ((harness::cell(session, screen_row(r), mark_col).glyph == "X") != (r == row)) return false;
        return true;
    });
}

// The executable a process runs now (a replaced program keeps its process).
std::string running_program(const Session& session) {
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(session.pid) + "/exe", error).filename().string();
}

int count(std::string_view text, std::string_view what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Each mode status: the status text, the options offered ("[ ]", the others
// keep "**"), and each offered letter but F starting the program behind it;
// the menu is drawn again, mark on the first entry, after each.
TEST(MainMenu, EachStatusOffersItsOptions) {
    struct Row {
        std::string_view status;
        std::string_view text;
        std::vector<int> rows;
        std::string keys;
        std::string started;
    };
    const Row rows[] = {
        {"0", "No options in progress", {5, 9, 13, 15}, "ace", "rtest\nrtutor\nrsetup\n"},
        {"1", "Test Mode in progress", {5, 13, 15}, "ae", "rtest\nrsetup\n"},
        {"4", "Test Mode completed", {7, 11, 13, 15}, "bde", "rexplain\nrscore\nrsetup\n"},
        {"5", "Tutorial Mode in progress", {9, 13, 15}, "ce", "rtutor\nrsetup\n"},
        {"8", "Tutorial Mode completed", {7, 11, 13, 15}, "bde", "rexplain\nrscore\nrsetup\n"},
        // A damaged record still lets the student clear it.
        {"3", " ", {13, 15}, "e", "rsetup\n"},
        {"12", "", {13, 15}, "e", "rsetup\n"},
        {"-1", "", {13, 15}, "e", "rsetup\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("status " + std::string(row.status));
        Fixture fixture;
        for (std::string_view name : {"rtest", "rexplain", "rtutor", "rscore", "rsetup"})
            fixture.install_script(name);
        fixture.write_record(harness::record_text("Ann Lee", row.status));
        auto session = fixture.start("rmenu");
        const Grid menu = main_screen(row.text, "Ann Lee", row.rows, row.rows.front());
        ASSERT_TRUE(expect_screen(*session, menu));
        std::string expected_log;
        for (std::size_t i = 0; i < row.keys.size(); ++i) {
            harness::send(*session, row.keys.substr(i, 1));
            const std::size_t line_end = row.started.find('\n', expected_log.size());
            expected_log = row.started.substr(0, line_end + 1);
            harness::wait_until(*session, [&] { return fixture.log("names.log").size() >= expected_log.size(); });
            ASSERT_TRUE(expect_screen(*session, menu)) << "after " << row.keys[i];
        }
        EXPECT_EQ(fixture.log("names.log"), row.started);
        harness::send_key(*session, Key::escape);
        EXPECT_EQ(harness::wait_exit(*session), exit_status);
    }
}

// Colours: the labels normal, the status text, the name and the mark cyan.
TEST(MainMenu, ValuesAndTheMarkAreCyan) {
    Fixture fixture;
    fixture.write_record(harness::record_text("Ann", "0"));
    auto session = fixture.start("rmenu");
    ASSERT_TRUE(expect_screen(*session, main_screen("No options in progress", "Ann", {5, 9, 13, 15}, 5)));
    const harness::Color cyan = harness::palette(6), grey = harness::palette(7);
    EXPECT_EQ(harness::cell(*session, 2, 1).fg, grey);
    EXPECT_EQ(harness::cell(*session, 2, 10).fg, cyan);
    EXPECT_EQ(harness::cell(*session, 4, 10).fg, cyan);
    EXPECT_EQ(harness::cell(*session, 6, 24).fg, grey);
    EXPECT_EQ(harness::cell(*session, 6, mark_col).fg, cyan);
    EXPECT_EQ(harness::cell(*session, 8, mark_col).fg, grey);
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), exit_status);
}

// A status the menu has no set for, met after a pass that had one, keeps the
// offered options of that pass.
TEST(MainMenu, UnknownStatusLaterKeepsThePreviousOptions) {
    Fixture fixture;
    fixture.install_script("rtutor", "printf 'Ann\\n2100\\n2100\\n6\\n99\\n" + std::string(40, '0') + "' > sr_vel.dat");
    fixture.write_record(harness::record_text("Ann", "0"));
    auto session = fixture.start("rmenu");
    ASSERT_TRUE(expect_screen(*session, main_screen("No options in progress", "Ann", {5, 9, 13, 15}, 5)));
    harness::send(*session, "c");
    expect_screen(*session, main_screen(" ", "Ann", {5, 9, 13, 15}, 5));
    harness::send(*session, "c");  // still offered
    harness::wait_until(*session, [&] { return fixture.log("names.log") == "rtutor\nrtutor\n"; });
    EXPECT_EQ(fixture.log("names.log"), "rtutor\nrtutor\n");
    expect_screen(*session, main_screen(" ", "Ann", {5, 9, 13, 15}, 5));
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), exit_status);
}

// The mark moves over the offered entries only, and wraps both ways.
TEST(MenuMark, MovesAndWrapsBothWays) {
    struct Step {
        Key key;
        int row;
    };
    struct Row {
        std::string_view name;
        std::string_view program;
        std::vector<int> rows;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {"main menu, status 1",
         "rmenu",
         {5, 13, 15},
         {{Key::down, 13}, {Key::down, 15}, {Key::down, 5}, {Key::up, 15}, {Key::up, 13}, {Key::space, 15},
          {Key::space, 5}}},
        {"skill-builder menu",
         "rskmenu",
         topic_rows,
         {{Key::up, 9}, {Key::down, 3}, {Key::space, 5}, {Key::space, 7}, {Key::space, 9}, {Key::space, 3},
          {Key::down, 5}, {Key::up, 3}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture fixture;
        fixture.write_record(harness::record_text("Ann", "1"));
        auto session = fixture.start(row.program);
        ASSERT_TRUE(mark_on(*session, row.rows, row.rows.front())) << harness::screen_text(*session);
        for (const Step& step : row.steps) {
            harness::send_key(*session, step.key);
            EXPECT_TRUE(mark_on(*session, row.rows, step.row))
                << "expected row " << step.row << "\n" << harness::screen_text(*session);
        }
        // Keys that choose nothing leave the mark where it is.
        harness::send(*session, "\tz9");
        harness::send_key(*session, Key::right);
        harness::send_key(*session, Key::f9);
        harness::send_key(*session, Key::down);
        EXPECT_TRUE(mark_on(*session, row.rows, row.rows[1])) << harness::screen_text(*session);
        // The skill-builder menu finds no rmenu to hand over to, and ends too.
        harness::send_key(*session, Key::escape);
        EXPECT_EQ(harness::wait_exit(*session), exit_status);
    }
}

// B and D are not offered at status 0: their letters, in either case, start
// nothing; C in upper case starts rtutor at once with the one argument "exec",
// and the menu comes back with the mark on A.
TEST(MainMenu, LettersStartOfferedOptionsOnly) {
    Fixture fixture;
    for (std::string_view name : {"rexplain", "rscore", "rtutor"}) fixture.install_standin(name);
    fixture.write_record(harness::record_text("Ann", "0"));
    auto session = fixture.start("rmenu");
    const std::vector<int> offered = {5, 9, 13, 15};
    const Grid menu = main_screen("No options in progress", "Ann", offered, 5);
    ASSERT_TRUE(expect_screen(*session, menu));
    harness::send(*session, "bBdD");
    harness::send_key(*session, Key::down);
    EXPECT_TRUE(mark_on(*session, offered, 9));
    EXPECT_EQ(fixture.log("standin.log"), "");
    harness::send(*session, "C");
    harness::wait_until(*session, [&] { return !fixture.log("standin.log").empty(); });
    EXPECT_EQ(fixture.log("standin.log"), "exec\n");
    expect_screen(*session, menu);
    // Enter takes the entry the mark is on.
    harness::send_key(*session, Key::down);
    ASSERT_TRUE(mark_on(*session, offered, 9));
    harness::send_key(*session, Key::enter);
    harness::wait_until(*session, [&] { return fixture.log("standin.log") == "exec\nexec\n"; });
    EXPECT_EQ(fixture.log("standin.log"), "exec\nexec\n");
    expect_screen(*session, menu);
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), exit_status);
    EXPECT_FALSE(session->alt_screen);
}

// F1 shows page 0 of the help over the menu; every key but Space is ignored
// there, and Space brings back the menu exactly, mark included, with the menu
// reading keys again as before.
TEST(MenuHelp, F1ThenSpaceRestoresTheScreenExactly) {
    struct Row {
        std::string_view program;
        std::vector<int> rows;
    };
    const Row rows[] = {{"rmenu", {7, 11, 13, 15}}, {"rskmenu", topic_rows}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.program);
        Fixture fixture;
        fixture.write_record(harness::record_text("Ann", "4"));
        auto session = fixture.start(row.program);
        ASSERT_TRUE(mark_on(*session, row.rows, row.rows[0]));
        harness::send_key(*session, Key::down);
        ASSERT_TRUE(mark_on(*session, row.rows, row.rows[1]));
        const std::string before = harness::screen_text(*session);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            harness::send_key(*session, Key::f1);
            // Window 4: frame rows 3..23, columns 7..73; page 0 from its top left.
            ASSERT_TRUE(harness::wait_for_text(*session, 4, "│MENU HELP FIRST LINE")) << harness::screen_text(*session);
            EXPECT_EQ(harness::cell(*session, 4, 8).glyph, "M");
            EXPECT_TRUE(harness::wait_for_text(*session, 6, "│PRESS SPACE"));
            EXPECT_EQ(harness::cell(*session, 3, 7).glyph, "┌");
            EXPECT_EQ(harness::cell(*session, 23, 73).glyph, "┘");
            harness::send_key(*session, Key::escape);
            harness::send_key(*session, Key::f1);
            harness::send(*session, "a\r");
            harness::send_key(*session, Key::space);
            harness::wait_until(*session, [&] { return harness::screen_text(*session) == before; });
            EXPECT_EQ(harness::screen_text(*session), before);
            EXPECT_EQ(harness::cell(*session, screen_row(row.rows[1]), mark_col).fg, harness::palette(6));
            EXPECT_EQ(fixture.log("standin.log"), "");
        }
        harness::send_key(*session, Key::space);
        EXPECT_TRUE(mark_on(*session, row.rows, row.rows[2]));
        // The skill-builder menu finds no rmenu to hand over to, and ends too.
        harness::send_key(*session, Key::escape);
        EXPECT_EQ(harness::wait_exit(*session), exit_status);
    }
}

// From the main menu: E, then Yes, to the setup's name prompt.
void open_name_prompt(Session& session) {
    ASSERT_TRUE(harness::wait_for_text(session, 23, "<ESC> EXIT")) << harness::screen_text(session);
    harness::send(session, "E");
    ASSERT_TRUE(harness::wait_for_text(session, 22, "No[X]")) << harness::screen_text(session);
    harness::send(session, "y");
    ASSERT_TRUE(harness::wait_for_text(session, 22, "Enter Student Name:")) << harness::screen_text(session);
}

// E runs the real rsetup; the menu then reads what it wrote.
TEST(MainMenu, SetupWritesANewNameAndTheMenuShowsIt) {
    Fixture fixture;
    fixture.install("rsetup", "rsetup");
    fixture.write_record(harness::record_text("Old Name", "8"));
    auto session = fixture.start("rmenu");
    ASSERT_TRUE(expect_screen(*session, main_screen("Tutorial Mode completed", "Old Name", {7, 11, 13, 15}, 7)));
    ASSERT_NO_FATAL_FAILURE(open_name_prompt(*session));
    harness::send(*session, "Zed Ray\r");
    expect_screen(*session, main_screen("No options in progress", "Zed Ray", {5, 9, 13, 15}, 5));
    EXPECT_EQ(fixture.log("sr_vel.dat"), harness::record_text("Zed Ray", "0"));
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), exit_status);
    // One screen for the whole run: the alternate screen was entered once.
    EXPECT_EQ(count(session->log, "\x1b[?1049h"), 1);
}

// A program that cannot be started: its error text 25 times and status 99. A
// failed replacement says why the same way: the main menu then ends with 99, the
// skill-builder menu with -99.
TEST(MenuStart, MissingProgramsEndTheMenu) {
    struct Row {
        std::string_view name;
        std::string_view program;
        std::string keys;
        int status;
        int error_lines;
    };
    const std::string escape(harness::key_bytes(Key::escape));
    const Row rows[] = {
        {"A without rtest", "rmenu", "a", failed_status, 25},
        {"E without rsetup", "rmenu", "e", failed_status, 25},
        {"F without rskmenu", "rmenu", "f", failed_status, 25},
        {"D without rskill", "rskmenu", "d", failed_status, 25},
        {"ESC without rmenu", "rskmenu", escape, exit_status, 25},
    };
    // Each line as the terminal gets it: the newline goes out as CR LF.
    const std::string error_line = "No such file or directory\r\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture fixture;
        fixture.write_record(harness::record_text("Ann", "0"));
        auto session = fixture.start(row.program);
        ASSERT_TRUE(harness::wait_for_text(*session, 23, "<ESC> EXIT")) << harness::screen_text(*session);
        harness::send(*session, row.keys);
        EXPECT_EQ(harness::wait_exit(*session), row.status);
        EXPECT_EQ(count(session->log, error_line), row.error_lines) << harness::printable(session->log);
        EXPECT_FALSE(session->alt_screen);
        if (row.error_lines != 0) {
            // The lines stay on the shell's screen, one to a row.
            EXPECT_EQ(harness::row_text(*session, 0).rfind("No such file or directory", 0), 0u)
                << harness::screen_text(*session);
        }
        // Where the menu left the alternate screen: cleared, no frame left.
        const std::string last = harness::screen_text_at(*session, harness::alt_screen_end(*session));
        EXPECT_EQ(last.find("EXIT"), std::string::npos) << last;
    }
}

TEST(MainMenu, MissingRecordIsFatal) {
    Fixture fixture;
    auto session = fixture.start("rmenu");
    EXPECT_EQ(harness::wait_exit(*session), failed_status);
    EXPECT_EQ(count(session->log, "ERROR : can't open file READ_SCORES\r\n"), 23) << harness::printable(session->log);
    EXPECT_FALSE(session->alt_screen);
}

// F replaces the main menu by the skill-builder menu, whose ESC replaces it by
// rmenu: the main menu again, straight away, on the same screen.
TEST(MenuHandOver, SkillBuilderAndBackAgain) {
    Fixture fixture;
    for (std::string_view name : {"rmenu", "rskmenu"}) fixture.install(name, name);
    fixture.write_record(harness::record_text("Ann", "5"));
    // Without colour rstart shows no logo, only the credits, which Space passes.
    fixture.install("rstart", "rstart");
    harness::Options options = fixture.options();
    options.env.emplace_back("NO_COLOR", "1");
    auto session = harness::start(fixture.programs.file("rstart"), options);
    ASSERT_TRUE(harness::wait_for_text(*session, 23, "<SPACE BAR> START")) << harness::screen_text(*session);
    harness::send_key(*session, Key::space);
    const Grid menu = main_screen("Tutorial Mode in progress", "Ann", {9, 13, 15}, 9);
    ASSERT_TRUE(expect_screen(*session, menu));
    harness::send(*session, "F");
    ASSERT_TRUE(expect_screen(*session, skill_screen(3)));
    EXPECT_EQ(running_program(*session), "rskmenu");
    harness::send_key(*session, Key::escape);
    ASSERT_TRUE(expect_screen(*session, menu));
    EXPECT_EQ(running_program(*session), "rmenu");
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), exit_status);
    EXPECT_EQ(count(session->log, "\x1b[?1049h"), 1);
    EXPECT_FALSE(session->alt_screen);
}

// A topic starts rskill with "exec", the area and its two exercise sets; after
// rskill the menu is drawn again with the mark on A.
TEST(SkillMenu, TopicStartsRskillWithItsSets) {
    struct Row {
        std::string_view name;
        std::string keys;
        std::string_view arguments;
    };
    const std::string up(harness::key_bytes(Key::up));
    const Row rows[] = {
        {"d", "d", "exec\t4\t7\t8\n"},
        {"D", "D", "exec\t4\t7\t8\n"},
        {"Up to D, Enter", up + "\r", "exec\t4\t7\t8\n"},
        {"Enter on A", "\r", "exec\t1\t1\t2\n"},
        {"b", "b", "exec\t2\t3\t4\n"},
        {"C", "C", "exec\t3\t5\t6\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture fixture;
        fixture.install_standin("rskill");
        auto session = fixture.start("rskmenu");
        ASSERT_TRUE(expect_screen(*session, skill_screen(3)));
        harness::send(*session, row.keys);
        harness::wait_until(*session, [&] { return !fixture.log("standin.log").empty(); });
        EXPECT_EQ(fixture.log("standin.log"), row.arguments);
        expect_screen(*session, skill_screen(3));
    }
}

// A program that ends through its failure path, or on a signal that is not one
// the programs answer by saving, keeps its screen with one line under it until a
// key; only then is the menu drawn again, and that key chooses nothing.
TEST(MenuChildEnd, AFailureStaysInViewUntilAKey) {
    struct Row {
        std::string_view name;
        std::string_view menu;
        std::string_view child;
        std::string_view key;
        std::vector<std::pair<std::string, std::string>> env;
        std::string_view line;
    };
    const Row rows[] = {
        {"rtest fails", "rmenu", "rtest", "a",
         {{"VEL_STANDIN_TEXT", "ERROR : a failure"}, {"VEL_STANDIN_STATUS", "99"}},
         "Press any key to return to the menu"},
        {"rskill aborts", "rskmenu", "rskill", "b",
         {{"VEL_STANDIN_TEXT", "SKILL SCREEN"}, {"VEL_STANDIN_CRASH", "abort"}},
         "rskill ended: Aborted. Press any key to return to the menu"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture fixture;
        fixture.install_standin(row.child);
        fixture.write_record(harness::record_text("Ann", "0"));
        auto session = fixture.start(row.menu, row.env);
        ASSERT_TRUE(harness::wait_for_text(*session, 23, "<ESC> EXIT")) << harness::screen_text(*session);
        harness::send(*session, row.key);
        ASSERT_TRUE(harness::wait_for_text(*session, 24, row.line)) << harness::screen_text(*session);
        EXPECT_EQ(harness::row_text(*session, 0).rfind(row.env[0].second, 0), 0u) << harness::screen_text(*session);
        // It stays: the menu is not drawn until a key comes.
        harness::quiet(*session, std::chrono::milliseconds(300));
        EXPECT_EQ(harness::screen_text(*session).find("EXIT"), std::string::npos) << harness::screen_text(*session);
        harness::send(*session, "e");
        ASSERT_TRUE(harness::wait_for_text(*session, 23, "<ESC> EXIT")) << harness::screen_text(*session);
        harness::quiet(*session, std::chrono::milliseconds(200));
        EXPECT_EQ(fixture.log("standin.log").find("rsetup"), std::string::npos);
        harness::send_key(*session, Key::escape);
        const int status = harness::wait_exit(*session);
        EXPECT_TRUE(status == exit_status || row.menu == "rskmenu") << status;
    }
}

// The real thing: the score report without its help file fails at its start;
// its 23 lines are seen, with the line under them, until a key.
TEST(MenuChildEnd, AMissingHelpFileIsSeen) {
    Fixture fixture;
    fixture.install("rscore", "rscore");
    fixture.write_record(harness::record_text("Ann", "4"));
    auto session = fixture.start("rmenu");
    ASSERT_TRUE(harness::wait_for_text(*session, 23, "<ESC> EXIT")) << harness::screen_text(*session);
    harness::send(*session, "d");
    ASSERT_TRUE(harness::wait_for_text(*session, 24, "Press any key to return to the menu"))
        << harness::screen_text(*session);
    EXPECT_EQ(count(harness::screen_text(*session), "ERROR : can't open file HELP_FILE"), 23)
        << harness::screen_text(*session);
    harness::send(*session, " ");
    EXPECT_TRUE(harness::wait_for_text(*session, screen_row(1), "Test Mode completed")) << harness::screen_text(*session);
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), exit_status);
}

// The real thing: a record that cannot be written. The run directory is made
// immutable, which stops even root from putting the saved record in place; the
// setup's failure is seen until a key, and the old record stays.
TEST(MenuChildEnd, AnUnwritableRecordIsSeen) {
    Fixture fixture;
    fixture.install("rsetup", "rsetup");
    const std::string record = harness::record_text("Old", "4");
    fixture.write_record(record);
    if (harness::run_command({"chattr", "+i", fixture.course.path}).status != 0)
        GTEST_SKIP() << "this file system cannot make the run directory immutable";
    struct Mutable {
        std::string dir;
        ~Mutable() { harness::run_command({"chattr", "-i", dir}); }
    } undo{fixture.course.path};
    auto session = fixture.start("rmenu");
    ASSERT_NO_FATAL_FAILURE(open_name_prompt(*session));
    harness::send(*session, "Al\r");
    ASSERT_TRUE(harness::wait_for_text(*session, 24, "Press any key to return to the menu"))
        << harness::screen_text(*session);
    EXPECT_NE(harness::screen_text(*session).find("ERROR : "), std::string::npos) << harness::screen_text(*session);
    EXPECT_NE(harness::screen_text(*session).find("WRITE_SCORES"), std::string::npos) << harness::screen_text(*session);
    harness::quiet(*session, std::chrono::milliseconds(300));
    EXPECT_EQ(harness::screen_text(*session).find("<ESC> EXIT"), std::string::npos) << harness::screen_text(*session);
    harness::send(*session, " ");
    EXPECT_TRUE(harness::wait_for_text(*session, screen_row(1), "Test Mode completed")) << harness::screen_text(*session);
    EXPECT_EQ(harness::read_file(fixture.course.file("sr_vel.dat")), record);
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), exit_status);
}

// The real case: a name typed on past the 22 characters that complete it. The
// setup ends at the 22nd; the rest, "C" among it, starts nothing in the menu.
TEST(MenuChildEnd, ANameTypedOnPastItsEndChoosesNothing) {
    Fixture fixture;
    fixture.install("rsetup", "rsetup");
    fixture.write_record(harness::record_text("Old", "8"));
    auto session = fixture.start("rmenu");
    ASSERT_NO_FATAL_FAILURE(open_name_prompt(*session));
    harness::send(*session, "Maximilian Alexandersson Cat");
    ASSERT_TRUE(expect_screen(*session, main_screen("No options in progress", "Maximilian Alexanderss", {5, 9, 13, 15}, 5)));
    harness::quiet(*session, std::chrono::milliseconds(300));
    EXPECT_EQ(harness::screen_text(*session),
              main_screen("No options in progress", "Maximilian Alexanderss", {5, 9, 13, 15}, 5).text());
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), exit_status);
}

// A program that ends normally hands the menu back at once, and keys typed
// while it ran that it did not read are dropped, not taken as choices.
TEST(MenuChildEnd, KeysTheProgramLeftUnreadChooseNothing) {
    Fixture fixture;
    fixture.install_standin("rtest");
    fixture.write_record(harness::record_text("Ann", "0"));
    auto session = fixture.start("rmenu", {{"VEL_STANDIN_TEXT", "TEST SCREEN"}, {"VEL_STANDIN_KEYS", "1"}});
    ASSERT_TRUE(expect_screen(*session, main_screen("No options in progress", "Ann", {5, 9, 13, 15}, 5)));
    harness::send(*session, "a");
    ASSERT_TRUE(harness::wait_for_text(*session, 0, "TEST SCREEN")) << harness::screen_text(*session);
    // One key for the program; "e" would start the setup, "c" the tutorial.
    harness::send(*session, "qec");
    ASSERT_TRUE(expect_screen(*session, main_screen("No options in progress", "Ann", {5, 9, 13, 15}, 5)));
    harness::quiet(*session, std::chrono::milliseconds(300));
    EXPECT_EQ(harness::screen_text(*session), main_screen("No options in progress", "Ann", {5, 9, 13, 15}, 5).text());
    EXPECT_EQ(fixture.log("standin.log"), "exec\nkey 1071\n");
    harness::send_key(*session, Key::escape);
    EXPECT_EQ(harness::wait_exit(*session), exit_status);
}

}  // namespace
