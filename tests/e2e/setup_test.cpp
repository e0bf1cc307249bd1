// rsetup end to end: the real program in a pseudo-terminal, read back through a
// terminal emulator, each run in a fresh directory of its own.
//
// Screens are compared whole where the whole screen matters: the expected
// screen is drawn here from the dialog's own texts (frame, centred title,
// explanation lines, the No/Yes line) and compared row by row as UTF-8. Keys
// are sent as an xterm sends them. A wait on the screen ends as soon as the
// expected state is there, so a test is as fast as the program.
#include "tests/harness/grid.hpp"
#include "tests/harness/harness.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using harness::Grid;

using harness::Key;
using harness::Session;

const std::string setup_program = VEL_BIN_DIR "/rsetup";
constexpr int setup_status = 157;  // exit(-99) as the system reports it
constexpr int fatal_status = 99;

constexpr std::string_view title = " VEL READING - [Clear Score File] ";
constexpr std::string_view explanation[] = {
    "This function allows the user to clear the score file of any",
    "",
    "previously entered data.",
    "",
    "It will also reset the timer to 35 minutes.",
    "",
    "",
    "Enter 'Y' to clear score file and enter your name, or enter 'N'",
    "",
    "to return to the Menu without changing the score file.",
};
constexpr std::string_view confirmation = " Clear score file : No[ ]  or  Yes[ ] ";
constexpr std::string_view name_prompt = "Enter Student Name: ";
constexpr std::string_view fatal_line = "ERROR : video must be in 80 column text mode MAIN";
constexpr std::string_view old_record = "Old Name\n1234\n1234\n4\n99\n1234123412341234123412341234123412341234";

// Absolute screen positions of the dialog's pieces.
constexpr int explanation_row = 6;
constexpr int explanation_col = 9;
constexpr int choice_row = 22;
constexpr int no_mark_col = 24;
constexpr int yes_mark_col = 36;
constexpr int prompt_col = 18;
constexpr int name_col = 38;
constexpr int name_cells = 22;

Grid framed_screen()
{
    return harness::framed_screen(title);
}

Grid first_screen()
{
    Grid grid = framed_screen();
    for (std::size_t i = 0; i < std::size(explanation); ++i)
        grid.put(explanation_row + static_cast<int>(i), explanation_col, explanation[i]);
    grid.put(choice_row, 1, confirmation);
    grid.put(choice_row, no_mark_col, "X");
    return grid;
}

Grid name_screen(std::string_view name)
{
    Grid grid = framed_screen();
    grid.put(choice_row, prompt_col, name_prompt);
    grid.put(choice_row, name_col, name);
    return grid;
}

// What rsetup leaves once the record is written, until the menu redraws.
Grid updating_screen()
{
    Grid grid = framed_screen();
    grid.put(14, 32, "U P D A T I N G");
    return grid;
}

std::string record_for(std::string_view name)
{
    return harness::record_text(name);
}

harness::Options in_dir(const harness::TempDir& dir)
{
    harness::Options options;
    options.cwd = dir.path;
    return options;
}

// Waits until the screen is exactly grid; on failure the difference shows.
void expect_screen(Session& session, const Grid& grid)
{
    std::string expected = grid.text();
    harness::wait_until(session, [&] { return harness::screen_text(session) == expected; });
    EXPECT_EQ(harness::screen_text(session), expected);
}

// The first screen is complete once the mark stands on No.
bool at_choice(Session& session)
{
    return harness::wait_for_text(session, choice_row, " Clear score file : No[X]  or  Yes[ ] ");
}

bool at_name_prompt(Session& session)
{
    return harness::wait_for_text(session, choice_row, name_prompt);
}

std::string record_file(const harness::TempDir& dir)
{
    return dir.file("sr_vel.dat");
}

TEST(SetupScreen, FirstScreenIsTheWholeDialogWithTheMarkOnNo)
{
    harness::TempDir dir;
    auto session = harness::start(setup_program, in_dir(dir));
    expect_screen(*session, first_screen());
    EXPECT_TRUE(session->alt_screen);

    // Explanation lines are cyan (attribute 3); the frame, the title and the
    // No/Yes line light grey on black (7); the mark is cyan.
    const harness::Color cyan = harness::palette(6), grey = harness::palette(7), black = harness::palette(0);
    for (std::size_t i = 0; i < std::size(explanation); ++i) {
        for (std::size_t c = 0; c < explanation[i].size(); ++c) {
            auto cell = harness::cell(*session, explanation_row + static_cast<int>(i),
                                      explanation_col + static_cast<int>(c));
            EXPECT_EQ(cell.fg, cyan) << "explanation line " << i << " column " << c;
            EXPECT_EQ(cell.bg, black) << "explanation line " << i << " column " << c;
        }
    }
    for (auto [row, col] : {std::pair{0, 0}, {0, 30}, {12, 78}, {choice_row, 2}, {choice_row, 21}}) {
        auto cell = harness::cell(*session, row, col);
        EXPECT_EQ(cell.fg, grey) << row << "," << col;
        EXPECT_EQ(cell.bg, black) << row << "," << col;
        EXPECT_FALSE(cell.bold || cell.blink || cell.reverse) << row << "," << col;
    }
    EXPECT_EQ(harness::cell(*session, choice_row, no_mark_col).fg, cyan);

    // No takes the mark away; the rest of the dialog stays for the menu to
    // draw over.
    harness::send(*session, "n");
    EXPECT_EQ(harness::wait_exit(*session), setup_status);
    Grid left_behind = first_screen();
    left_behind.put(choice_row, no_mark_col, " ");
    EXPECT_EQ(harness::screen_text_at(*session, harness::alt_screen_end(*session)), left_behind.text());
}

// Keys at the No/Yes choice. Every "no" row ends the program; every "yes" row
// reaches the name prompt, where ESC ends it. Either way the record is left as
// it was, or still missing, although "C L E A R I N G" was shown.
TEST(SetupChoice, KeysDecideNoOrYesAndLeaveTheRecordAlone)
{
    struct Row {
        std::string_view name;
        std::string keys;
        bool yes;
    };
    const std::string right(harness::key_bytes(Key::right)), left(harness::key_bytes(Key::left));
    const std::string up(harness::key_bytes(Key::up));
    const Row rows[] = {
        {"N", "N", false},
        {"n", "n", false},
        {"Enter on No", "\r", false},
        {"Y", "Y", true},
        {"y", "y", true},
        {"Right, Enter", right + "\r", true},
        {"Right twice wraps to No", right + right + "\r", false},
        {"Left wraps to Yes", left + "\r", true},
        {"Left twice", left + left + "\r", false},
        {"Space", " \r", true},
        {"Space twice", "  \r", false},
        {"Right, Left", right + left + "\r", false},
        {"ignored keys: Up, Tab, x, Ctrl-C", up + "\tx\x03\r", false},
        {"ignored keys after Right", right + up + "\tx\x03\r", true},
    };
    for (const Row& row : rows) {
        for (bool old_file : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (old_file ? ", old record" : ", no record"));
            harness::TempDir dir;
            if (old_file)
                harness::write_file(record_file(dir), old_record);
            auto session = harness::start(setup_program, in_dir(dir));
            ASSERT_TRUE(at_choice(*session)) << harness::screen_text(*session);
            harness::send(*session, row.keys);
            if (row.yes) {
                ASSERT_TRUE(at_name_prompt(*session)) << harness::screen_text(*session);
                harness::send_key(*session, Key::escape);
            }
            EXPECT_EQ(harness::wait_exit(*session), setup_status) << harness::screen_text(*session);
            auto content = harness::read_file(record_file(dir));
            if (old_file)
                EXPECT_EQ(content, std::optional<std::string>(old_record));
            else
                EXPECT_FALSE(content.has_value());
        }
    }
}

// The mark itself: where the X stands after each move, and that the cell it
// left is blank again.
TEST(SetupChoice, MarkMovesAndWrapsBothWays)
{
    harness::TempDir dir;
    auto session = harness::start(setup_program, in_dir(dir));
    ASSERT_TRUE(at_choice(*session));
    auto mark_on = [&](int col) {
        int other = col == no_mark_col ? yes_mark_col : no_mark_col;
        return harness::wait_until(*session, [&] {
            return harness::cell(*session, choice_row, col).glyph == "X" &&
                   harness::cell(*session, choice_row, other).glyph == " ";
        });
    };
    EXPECT_TRUE(mark_on(no_mark_col));
    const struct {
        Key key;
        int col;
    } steps[] = {
        {Key::right, yes_mark_col}, {Key::right, no_mark_col}, {Key::left, yes_mark_col},
        {Key::left, no_mark_col},   {Key::space, yes_mark_col}, {Key::space, no_mark_col},
    };
    for (const auto& step : steps) {
        harness::send_key(*session, step.key);
        EXPECT_TRUE(mark_on(step.col)) << harness::row_text(*session, choice_row);
    }
    harness::send(*session, "n");
    EXPECT_EQ(harness::wait_exit(*session), setup_status);
}

// Names typed after Yes: what the field shows before Enter, and the record
// written after it.
TEST(SetupName, TypedNameIsShownAndWrittenAsTheRecord)
{
    struct Row {
        std::string_view name;
        std::string keys;
        std::string_view shown;
        std::string_view written;
    };
    const std::string up(harness::key_bytes(Key::up)), f1(harness::key_bytes(Key::f1));
    const Row rows[] = {
        {"three letters", "Ann", "Ann", "Ann"},
        {"space and z are the ends of the range", " z", " z", " z"},
        {"the yellow-markup character is kept", "@bc", "@bc", "@bc"},
        {"Backspace rubs out the last character", "Abx\x7f" "e", "Abe", "Abe"},
        {"Backspace as BS", "Abx\x08" "e", "Abe", "Abe"},
        {"Backspace on an empty name does nothing", "\x7f\x7f" "Al", "Al", "Al"},
        {"Tab is not taken", "Ab\tc", "Abc", "Abc"},
        {"Up is not taken", "Ab" + up + "c", "Abc", "Abc"},
        {"F1 is not taken", "Ab" + f1 + "c", "Abc", "Abc"},
        {"{ is above z", "Ab{c", "Abc", "Abc"},
        {"| and ~ are above z", "Ab|~c", "Abc", "Abc"},
        {"Ctrl-A is not taken", "Ab\x01" "c", "Abc", "Abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        harness::TempDir dir;
        harness::write_file(record_file(dir), old_record);
        auto session = harness::start(setup_program, in_dir(dir));
        ASSERT_TRUE(at_choice(*session));
        harness::send(*session, "y");
        ASSERT_TRUE(at_name_prompt(*session));
        expect_screen(*session, name_screen(""));
        harness::send(*session, row.keys);
        expect_screen(*session, name_screen(row.shown));
        // The cursor stands where the next character goes.
        const int cursor_col = name_col + static_cast<int>(row.shown.size());
        EXPECT_TRUE(harness::wait_until(*session, [&] {
            return session->cursor.row == choice_row && session->cursor.col == cursor_col;
        })) << session->cursor.row << "," << session->cursor.col;
        EXPECT_TRUE(session->cursor.visible);
        harness::send_key(*session, Key::enter);
        EXPECT_EQ(harness::wait_exit(*session), setup_status);
        EXPECT_EQ(harness::read_file(record_file(dir)), std::optional<std::string>(record_for(row.written)));
        EXPECT_EQ(harness::screen_text_at(*session, harness::alt_screen_end(*session)), updating_screen().text());
    }
}

// The 22nd character completes the name at once: the program writes the file
// and ends without waiting for Enter, and keys typed after it are not taken
// into the name.
TEST(SetupName, TwentyTwoCharactersFinishAtOnce)
{
    const std::string name = "ABCDEFGHIJKLMNOPQRSTUV";
    ASSERT_EQ(name.size(), static_cast<std::size_t>(name_cells));
    for (std::string_view typed_after : {"", "W\r"}) {
        SCOPED_TRACE("typed after: " + harness::printable(typed_after));
        harness::TempDir dir;
        auto session = harness::start(setup_program, in_dir(dir));
        ASSERT_TRUE(at_choice(*session));
        harness::send(*session, "Y");
        ASSERT_TRUE(at_name_prompt(*session));
        harness::send(*session, name + std::string(typed_after));
        EXPECT_EQ(harness::wait_exit(*session), setup_status) << harness::screen_text(*session);
        EXPECT_EQ(harness::read_file(record_file(dir)), std::optional<std::string>(record_for(name)));
    }
}

TEST(SetupName, EmptyNameBringsBackTheWholeDialog)
{
    harness::TempDir dir;
    harness::write_file(record_file(dir), old_record);
    auto session = harness::start(setup_program, in_dir(dir));
    ASSERT_TRUE(at_choice(*session));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        harness::send(*session, "Y");
        ASSERT_TRUE(at_name_prompt(*session));
        // A name rubbed out again is empty too.
        harness::send(*session, round == 0 ? "\r" : "ab\x7f\x7f\r");
        expect_screen(*session, first_screen());
    }
    EXPECT_EQ(harness::read_file(record_file(dir)), std::optional<std::string>(old_record));
    harness::send_key(*session, Key::enter);  // the mark is on No again
    EXPECT_EQ(harness::wait_exit(*session), setup_status);
    EXPECT_EQ(harness::read_file(record_file(dir)), std::optional<std::string>(old_record));
}

// rsetup started from a shell takes the alternate screen and raw mode, and gives
// both back: the shell's screen returns and the line discipline is cooked again.
TEST(SetupTerminal, ShellScreenAndModesComeBack)
{
    harness::TempDir dir;
    harness::Options options = in_dir(dir);
    options.args = {"-c",
                    "printf 'SHELL SCREEN\\n'; \"$0\"; status=$?; "
                    "printf 'status=%d modes=' $status; stty -a | tr ' ' '\\n' | grep -x -e icanon -e echo -e isig "
                    "| tr '\\n' ' '; printf '\\n'",
                    setup_program};
    auto session = harness::start("/bin/sh", options);
    ASSERT_TRUE(at_choice(*session));
    EXPECT_TRUE(session->alt_screen);
    EXPECT_EQ(harness::row_text(*session, 0).find("SHELL SCREEN"), std::string::npos);
    harness::send(*session, "N");
    EXPECT_EQ(harness::wait_exit(*session), 0);
    EXPECT_FALSE(session->alt_screen);
    EXPECT_TRUE(session->cursor.visible);
    EXPECT_EQ(harness::row_text(*session, 0).rfind("SHELL SCREEN", 0), 0u) << harness::screen_text(*session);
    EXPECT_EQ(harness::row_text(*session, 1).rfind("status=157 modes=isig icanon echo ", 0), 0u)
        << harness::screen_text(*session);
}

// A resize repaints: while the terminal is narrower the part that fits is
// shown, and back at 80 x 25 the whole screen is there again.
TEST(SetupTerminal, ResizeRepaintsTheScreen)
{
    harness::TempDir dir;
    auto session = harness::start(setup_program, in_dir(dir));
    ASSERT_TRUE(at_choice(*session));
    // Too narrow: only the notice, while the program still takes keys.
    harness::resize(*session, 25, 70);
    EXPECT_TRUE(harness::wait_until(*session, [&] {
        return harness::screen_text(*session).find("VEL needs 80 x 25; this terminal is 70 x 25.") != std::string::npos;
    })) << harness::screen_text(*session);
    harness::send_key(*session, Key::right);
    harness::resize(*session, 25, 80);
    EXPECT_TRUE(harness::wait_until(*session, [&] {
        return harness::cell(*session, choice_row, yes_mark_col).glyph == "X" &&
               harness::row_text(*session, explanation_row).rfind("│        This function allows", 0) == 0;
    })) << harness::screen_text(*session);
    harness::send_key(*session, Key::left);
    expect_screen(*session, first_screen());
    harness::send(*session, "n");
    EXPECT_EQ(harness::wait_exit(*session), setup_status);
}

// Without an 80 x 25 terminal on both standard input and output the program
// stops with the fatal lines, readable on the normal screen, and status 99.
TEST(SetupTerminal, NoUsableTerminalGivesTheFatalLines)
{
    struct Row {
        std::string_view name;
        int rows;
        int cols;
        bool stdin_redirected;
    };
    const Row rows[] = {
        {"79 columns", 25, 79, false},
        {"24 rows", 24, 80, false},
        {"standard input not a terminal", 25, 80, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        harness::TempDir dir;
        harness::write_file(record_file(dir), old_record);
        harness::Options options = in_dir(dir);
        options.rows = row.rows;
        options.cols = row.cols;
        std::string program = setup_program;
        if (row.stdin_redirected) {
            options.args = {"-c", "exec \"$0\" </dev/null", setup_program};
            program = "/bin/sh";
        }
        auto session = harness::start(program, options);
        EXPECT_EQ(harness::wait_exit(*session), fatal_status);
        EXPECT_FALSE(session->alt_screen);
        std::string screen = harness::screen_text(*session);
        int lines_on_screen = 0;
        for (int r = 0; r < row.rows; ++r)
            lines_on_screen += harness::row_text(*session, r).rfind(fatal_line, 0) == 0 ? 1 : 0;
        // The 23 lines, then the line that says why, which may take two rows of a
        // narrow terminal, and the cursor below: the first lines scroll away.
        EXPECT_GE(lines_on_screen, row.rows - 4) << screen;
        EXPECT_NE(screen.find("VEL needs a terminal of at least 80 x 25 characters"), std::string::npos) << screen;
        std::size_t written = 0;
        for (std::size_t at = session->log.find(fatal_line); at != std::string::npos;
             at = session->log.find(fatal_line, at + 1))
            ++written;
        EXPECT_EQ(written, 23u) << harness::printable(session->log);
        EXPECT_EQ(harness::read_file(record_file(dir)), std::optional<std::string>(old_record));
    }
}

// The SGR parameters that set a colour: 30-37, 38 (extended), 40-47, 48,
// 90-97 and 100-107.
bool sets_colour(int parameter)
{
    return (parameter >= 30 && parameter <= 38) || (parameter >= 40 && parameter <= 48) ||
           (parameter >= 90 && parameter <= 97) || (parameter >= 100 && parameter <= 107);
}

// The colour-setting SGR parameters in a byte log, as text for a message.
std::string colour_parameters(std::string_view log)
{
    std::string found;
    for (std::size_t at = log.find("\x1b["); at != std::string_view::npos; at = log.find("\x1b[", at + 2)) {
        std::size_t end = log.find_first_not_of("0123456789;:", at + 2);
        if (end == std::string_view::npos || log[end] != 'm')
            continue;  // not SGR
        std::string_view parameters = log.substr(at + 2, end - at - 2);
        while (!parameters.empty()) {
            std::size_t cut = parameters.find_first_of(";:");
            std::string_view one = parameters.substr(0, cut);
            int value = 0;
            for (char digit : one)
                value = value * 10 + (digit - '0');
            if (!one.empty() && sets_colour(value))
                found += std::string(one) + " ";
            if (cut == std::string_view::npos)
                break;
            // The sub-parameters of 38 and 48 are not colours themselves.
            if (value == 38 || value == 48)
                break;
            parameters.remove_prefix(cut + 1);
        }
    }
    return found;
}

// A whole run through both screens: with NO_COLOR set it uses no colour at all,
// with it empty (or absent) the display is in colour.
TEST(SetupTerminal, NoColorGivesAMonochromeDisplay)
{
    struct Row {
        std::string_view name;
        std::vector<std::pair<std::string, std::string>> env;
        bool colour;
    };
    const Row rows[] = {
        {"NO_COLOR=1", {{"NO_COLOR", "1"}}, false},
        {"NO_COLOR empty", {{"NO_COLOR", ""}}, true},
        {"no NO_COLOR", {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        harness::TempDir dir;
        harness::Options options = in_dir(dir);
        options.env = row.env;
        auto session = harness::start(setup_program, options);
        expect_screen(*session, first_screen());
        harness::send(*session, "Y");
        ASSERT_TRUE(at_name_prompt(*session));
        harness::send(*session, "Ann\r");
        EXPECT_EQ(harness::wait_exit(*session), setup_status);
        std::string colours = colour_parameters(session->log);
        if (row.colour)
            EXPECT_NE(colours.find("36"), std::string::npos) << "no cyan in: " << colours;
        else
            EXPECT_EQ(colours, "") << harness::printable(session->log);
        EXPECT_EQ(harness::read_file(record_file(dir)), std::optional<std::string>(record_for("Ann")));
    }
}

// A signal while rsetup waits for a key ends it with the terminal restored and
// the old record whole, at the choice and in the middle of a name.
TEST(SetupTerminal, SignalsRestoreTheTerminalAndKeepTheRecord)
{
    struct Row {
        std::string_view name;
        std::string keys;
        int signal_number;
    };
    const Row rows[] = {
        {"SIGTERM at the choice", "", SIGTERM},
        {"SIGTERM in a name", "YAnn", SIGTERM},
        {"SIGHUP in a name", "YAnn", SIGHUP},
        {"SIGINT at the choice", "", SIGINT},
        {"SIGQUIT at the choice", "", SIGQUIT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        harness::TempDir dir;
        harness::write_file(record_file(dir), old_record);
        auto session = harness::start(setup_program, in_dir(dir));
        ASSERT_TRUE(at_choice(*session));
        if (!row.keys.empty()) {
            harness::send(*session, row.keys);
            ASSERT_TRUE(harness::wait_for_text(*session, choice_row, "Ann"));
        }
        ASSERT_TRUE(session->alt_screen);
        harness::send_signal(*session, row.signal_number);
        EXPECT_NE(harness::wait_exit(*session), harness::timed_out);
        EXPECT_FALSE(session->alt_screen) << harness::printable(session->log);
        EXPECT_TRUE(session->cursor.visible);
        EXPECT_EQ(harness::read_file(record_file(dir)), std::optional<std::string>(old_record));
    }
}

}  // namespace
