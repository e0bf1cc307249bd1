// The text-window toolkit over the platform's video memory, without a terminal:
// the tests point screen_cells() at video memory themselves and read cells back.
// Ways to fail are death tests whose child sends standard output to a file that
// the parent reads afterwards.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include "tests/unit/fatal_capture.hpp"
#include "platform/printer.hpp"
#include "platform/run_state.hpp"
#include "platform/video.hpp"
#include "toolkit/marks.hpp"
#include "toolkit/toolkit.hpp"

namespace {

using fatal_capture::fatal_output;
using fatal_capture::repeated_line;

using namespace toolkit;

// A window slot by its number: the toolkit's own tests use the slots as numbers.
window slot(int number) { return static_cast<window>(number); }

std::uint8_t char_at(int row, int column) { return screen_cells()[row * 160 + column * 2]; }
std::uint8_t attribute_at(int row, int column) { return screen_cells()[row * 160 + column * 2 + 1]; }

std::string text_at(int row, int column, int length) {
    std::string text;
    for (int index = 0; index < length; ++index) text += static_cast<char>(char_at(row, column + index));
    return text;
}

// Keys for the key readers, queued where the keyboard takes its bytes from.
void queue_key_bytes(std::string_view bytes) {
    platform::run_state& run = platform::state();
    for (const char byte : bytes)
        if (run.input_length < platform::input_capacity)
            run.input[static_cast<std::size_t>(run.input_length++)] = static_cast<std::uint8_t>(byte);
}

class Toolkit : public ::testing::Test {
protected:
    void SetUp() override {
        reset_screen();
        // A screen where every cell differs from its neighbours.
        for (int cell = 0; cell < 2000; ++cell) {
            screen_cells()[cell * 2] = static_cast<std::uint8_t>('A' + cell % 26);
            screen_cells()[cell * 2 + 1] = static_cast<std::uint8_t>(cell % 7 + 1);
        }
    }
    void TearDown() override { reset_screen(); }
    // A shown, cleared window with a frame.
    static void open_window(window w, int top, int left, int bottom, int right) {
        make_window(w, "", {top, left, bottom, right}, border::framed);
        show_window(w);
        clear_window(w);
    }
};

TEST_F(Toolkit, FullLineDropsTheNewlineAndEverythingAfterUntilMoved) {
    open_window(slot(2), 5, 10, 8, 20);  // interior columns 11..19: nine cells
    window_puts(slot(2), "123456789\nxyz", attribute::normal);
    EXPECT_EQ(text_at(6, 11, 9), "123456789");
    EXPECT_EQ(char_at(6, 20), 179) << "the frame is not written over";
    EXPECT_EQ(char_at(7, 11), ' ') << "the newline was dropped, so nothing reached row 2";
    EXPECT_EQ(window_state(slot(2)).cursor_row, 0);
    EXPECT_EQ(window_state(slot(2)).cursor_column, 9);
    window_xy(slot(2), 1, 0);
    window_puts(slot(2), "ok", attribute::normal);
    EXPECT_EQ(text_at(7, 11, 2), "ok");
}

TEST_F(Toolkit, NewlineOnTheLastRowDropsTextUntilAKeyReaderCorrectsTheRow) {
    open_window(slot(3), 10, 0, 13, 30);  // interior rows 11 and 12
    window_xy(slot(3), 1, 0);
    window_puts(slot(3), "last\nlost", attribute::normal);
    EXPECT_EQ(text_at(12, 1, 4), "last");
    EXPECT_EQ(window_state(slot(3)).cursor_row, 2);
    EXPECT_EQ(char_at(13, 1), 196) << "nothing is written on the bottom frame";

    queue_key_bytes("a");
    const key_code key = window_getche(slot(3));
    ASSERT_NE(platform::key_char(key), 0);
    EXPECT_EQ(window_state(slot(3)).cursor_row, 1) << "back on the last interior row";
    EXPECT_EQ(platform::state().cursor_row, 12);
}

TEST_F(Toolkit, EchoStopsAtTheRightEdge) {
    open_window(slot(1), 21, 37, 23, 40);  // interior columns 38..39
    for (int typed = 0; typed < 3; ++typed) {
        queue_key_bytes("a");
        const key_code key = window_getchx(slot(1));
        const std::uint8_t echoed = platform::key_char(key);
        ASSERT_NE(echoed, 0);
        if (typed < 2) {
            EXPECT_EQ(char_at(22, 38 + typed), echoed);
            EXPECT_EQ(attribute_at(22, 38 + typed), attribute::normal);
        }
        EXPECT_EQ(window_state(slot(1)).cursor_column, typed < 2 ? typed + 1 : 2);
    }
    EXPECT_EQ(char_at(22, 40), 179) << "the frame is never echoed over";
}

TEST_F(Toolkit, EchoIgnoresMarkupAndBackspaceBlanksTheCellBefore) {
    open_window(slot(1), 21, 37, 23, 60);
    window_puts(slot(1), "{", attribute::normal);  // markup inverse, nothing drawn
    queue_key_bytes("{a\x7f\x7f\r");
    EXPECT_EQ(platform::key_char(window_getchx(slot(1))), '{');
    EXPECT_EQ(platform::key_char(window_getchx(slot(1))), 'a');
    EXPECT_EQ(text_at(22, 38, 2), "{a") << "the echo shows markup characters as they are";
    EXPECT_EQ(attribute_at(22, 38), attribute::normal);
    EXPECT_EQ(platform::key_char(window_getchx(slot(1))), 8);
    EXPECT_EQ(window_state(slot(1)).cursor_column, 1);
    EXPECT_EQ(text_at(22, 38, 2), "{ ");
    window_getchx(slot(1));
    window_getchx(slot(1));  // Enter: no echo, cursor stays
    EXPECT_EQ(window_state(slot(1)).cursor_column, 0);
    EXPECT_EQ(text_at(22, 38, 2), "  ");
    queue_key_bytes("\x08");
    window_getchx(slot(1));  // Backspace at column 0 stays there and blanks that cell
    EXPECT_EQ(window_state(slot(1)).cursor_column, 0);
    EXPECT_EQ(markup_mode(), markup::inverse) << "reading keys never changes the markup state";
}

TEST_F(Toolkit, MarkupIsProgramWideAndNeverShown) {
    open_window(slot(1), 0, 0, 3, 20);
    open_window(slot(2), 5, 0, 8, 20);
    window_puts(slot(1), "{ab", attribute::cyan);
    window_puts(slot(2), "cd@e}f", attribute::cyan);
    EXPECT_EQ(text_at(1, 1, 2), "ab");
    EXPECT_EQ(text_at(6, 1, 4), "cdef");
    EXPECT_EQ(attribute_at(1, 1), attribute::inverse);
    EXPECT_EQ(attribute_at(6, 1), attribute::inverse) << "the inverse carried into another window";
    EXPECT_EQ(attribute_at(6, 3), attribute::yellow) << "@ after { switches to yellow";
    EXPECT_EQ(attribute_at(6, 4), attribute::cyan) << "} ends either";
    EXPECT_EQ(markup_mode(), markup::plain);
}

TEST_F(Toolkit, TildeEscapeOnlyWhereEnabled) {
    open_window(slot(1), 0, 0, 3, 20);
    window_puts(slot(1), "~1", attribute::normal);
    EXPECT_EQ(text_at(1, 1, 2), "~1");

    set_tilde_escape(true);
    window_xy(slot(1), 1, 0);
    window_puts(slot(1), "~1~2", attribute::normal);
    EXPECT_EQ(char_at(2, 1), 248);
    EXPECT_EQ(char_at(2, 2), '2');
    EXPECT_TRUE(screen_view().tilde_pending) << "a character other than 1 leaves the flag set";
    open_window(slot(2), 5, 0, 8, 20);
    window_puts(slot(2), "x1", attribute::normal);
    EXPECT_EQ(char_at(6, 1), 'x');
    EXPECT_EQ(char_at(6, 2), 248) << "the next 1 anywhere shows as 248";
    EXPECT_FALSE(screen_view().tilde_pending);
}

TEST_F(Toolkit, MakeWindowChecksRunInOrder) {
    struct failing_call {
        int w, top, left, bottom, right;
        std::string_view text;
    };
    constexpr failing_call calls[] = {
        {11, 25, 79, 25, 80, "too many windows"},
        {-1, 0, 0, 5, 5, "too many windows"},
        {5, 25, 0, 25, 80, "range error"},
        {5, 0, 79, 30, 80, "range error"},
        {5, -1, 0, 5, 5, "range error"},
        {5, 0, 0, 25, 80, "window won't fit"},
        {5, 0, 0, 24, 80, "window won't fit"},
        {5, 10, 10, 9, 20, "window won't fit"},
    };
    for (const failing_call& call : calls) {
        SCOPED_TRACE(call.text);
        const std::string output = fatal_output(
            [&] { make_window(slot(call.w), "", {call.top, call.left, call.bottom, call.right}, border::framed); });
        EXPECT_EQ(output, repeated_line("ERROR : " + std::string(call.text) + " MAKE_WINDOW"));
    }
    make_window(slot(10), "", {24, 78, 24, 79}, border::none);  // the largest legal numbers
    EXPECT_NE(window_state(slot(10)).save_buffer, nullptr);
}

TEST_F(Toolkit, WindowXyNeedsAnInteriorButNoUpperBound) {
    make_window(slot(4), "", {3, 0, 4, 20}, border::framed);  // two rows: no interior row
    EXPECT_EQ(fatal_output([] { window_xy(slot(4), 0, 0); }), repeated_line("ERROR : range error WINDOW_XY"));
    make_window(slot(4), "", {0, 5, 10, 6}, border::framed);  // two columns: no interior column
    EXPECT_EQ(fatal_output([] { window_xy(slot(4), 0, 0); }), repeated_line("ERROR : range error WINDOW_XY"));

    open_window(slot(5), 0, 0, 10, 20);
    window_xy(slot(5), 30, 5);
    window_puts(slot(5), "dropped", attribute::normal);
    for (int row = 0; row < 25; ++row) EXPECT_EQ(text_at(row, 6, 7).find("dropped"), std::string::npos);
}

TEST_F(Toolkit, TitleIsCentredOrNotDrawnAtAll) {
    const std::string thirty(30, 'T'), thirty_one(31, 'U');
    make_window(slot(1), thirty_one, {2, 10, 6, 39}, border::framed);  // right - left = 29
    show_window(slot(1));
    EXPECT_EQ(char_at(2, 10), 218);
    EXPECT_EQ(text_at(2, 11, 28), std::string(28, static_cast<char>(196)));
    hide_window(slot(1), on_hide::release);

    make_window(slot(1), thirty, {2, 10, 6, 39}, border::framed);
    show_window(slot(1));
    EXPECT_EQ(text_at(2, 10, 30), thirty) << "drawn from column left, over the corner";
    EXPECT_EQ(attribute_at(2, 10), attribute::normal);
    hide_window(slot(1), on_hide::release);

    make_window(slot(1), "ab", {2, 10, 6, 39}, border::none);  // offset (29 - 2) / 2 = 13
    show_window(slot(1));
    EXPECT_EQ(text_at(2, 23, 2), "ab");
}

TEST_F(Toolkit, ShowTwiceHideOnceRestoresTheScreenExactly) {
    std::array<std::uint8_t, platform::video_bytes> before{};
    std::copy(screen_cells(), screen_cells() + platform::video_bytes, before.begin());
    make_window(slot(6), "title", {4, 30, 12, 60}, border::framed);
    show_window(slot(6), static_cast<frame_style>(2));
    EXPECT_EQ(char_at(8, 40), ' ') << "showing blanks the characters";
    EXPECT_EQ(attribute_at(8, 40), before[8 * 160 + 40 * 2 + 1]) << "and keeps the attributes";
    window_puts(slot(6), "some text", attribute::cyan);
    show_window(slot(6), static_cast<frame_style>(3));
    hide_window(slot(6), on_hide::keep);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screen_cells()));
    EXPECT_EQ(window_state(slot(6)).cursor_column, 0);

    show_window(slot(6));  // hidden without release: shows again and saves anew
    hide_window(slot(6), on_hide::release);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screen_cells()));
    hide_window(slot(7), on_hide::release);  // never made: nothing happens
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screen_cells()));
}

TEST_F(Toolkit, BorderStyles) {
    struct style_row {
        int style;
        std::uint8_t vertical, horizontal, top_left, top_right, bottom_left, bottom_right, attribute;
    };
    constexpr style_row rows[] = {
        {1, 179, 196, 218, 191, 192, 217, 7},
        {2, 186, 205, 201, 187, 200, 188, 7},
        {3, 179, 196, 218, 191, 192, 217, 112},
        {4, 186, 196, 214, 183, 211, 189, 7},
    };
    for (const style_row& row : rows) {
        SCOPED_TRACE(row.style);
        make_window(slot(2), "", {3, 5, 7, 15}, border::framed);
        show_window(slot(2), static_cast<frame_style>(row.style));
        EXPECT_EQ(char_at(5, 5), row.vertical);
        EXPECT_EQ(char_at(5, 15), row.vertical);
        EXPECT_EQ(char_at(3, 10), row.horizontal);
        EXPECT_EQ(char_at(7, 10), row.horizontal);
        EXPECT_EQ(char_at(3, 5), row.top_left);
        EXPECT_EQ(char_at(3, 15), row.top_right);
        EXPECT_EQ(char_at(7, 5), row.bottom_left);
        EXPECT_EQ(char_at(7, 15), row.bottom_right);
        EXPECT_EQ(attribute_at(7, 15), row.attribute);
        EXPECT_EQ(attribute_at(5, 5), row.attribute);
        hide_window(slot(2), on_hide::release);
    }
}

TEST_F(Toolkit, ScrollRegionMovesOneLineAndFillsWithAttributeZero) {
    constexpr rectangle place = {3, 4, 8, 74};
    const std::string row4 = text_at(4, 4, 71), row3 = text_at(3, 4, 71);
    scroll_region(place, scroll::up);
    EXPECT_EQ(text_at(3, 4, 71), row4);
    EXPECT_EQ(text_at(8, 4, 71), std::string(71, ' '));
    EXPECT_EQ(attribute_at(8, 74), 0);
    EXPECT_EQ(char_at(3, 3), 'A' + (3 * 80 + 3) % 26) << "outside the rectangle nothing moves";
    scroll_region(place, scroll::down);
    EXPECT_EQ(text_at(4, 4, 71), row4);
    EXPECT_EQ(text_at(3, 4, 71), std::string(71, ' '));
}

// A printer not selected with a reason takes a wider window for it, and window
// 9 has its own place again for the next message; busy never shows a reason.
TEST_F(Toolkit, CheckPrinterReportsBusyFirst) {
    struct printer_case {
        std::uint8_t status;
        std::string_view reason;
        printer_state result;
        std::string_view message;
    };
    const std::string long_reason = "Cannot open /" + std::string(80, 'd') + "/report.txt: Permission denied.";
    const printer_case cases[] = {
        {platform::printer_not_busy | platform::printer_selected, "", printer_state::ready, ""},
        {platform::printer_not_busy | platform::printer_selected | 0x0F, "", printer_state::ready, ""},
        {platform::printer_not_busy, "Printer lab is paused.", printer_state::not_ready, " PRINTER NOT SELECTED"},
        {platform::printer_not_busy, long_reason, printer_state::not_ready, " PRINTER NOT SELECTED"},
        {platform::printer_selected, "Printer lab is busy.", printer_state::not_ready, "     PRINTER BUSY"},
        {0x00, "", printer_state::not_ready, "     PRINTER BUSY"},
        {platform::printer_not_busy, "", printer_state::not_ready, " PRINTER NOT SELECTED"},
    };
    // The wait sees the screen as the student does, before Space puts it back.
    static int waits = 0;
    static std::array<std::string, 25> seen;
    const auto wait = [] {
        ++waits;
        for (int row = 0; row < 25; ++row) seen[static_cast<std::size_t>(row)] = text_at(row, 0, 80);
    };
    open_window(slot(9), 10, 20, 15, 60);
    for (const printer_case& entry : cases) {
        SCOPED_TRACE(std::string(entry.message) + " / " + std::string(entry.reason));
        waits = 0;
        clear_window(slot(9));
        std::array<std::string, 25> before;
        for (int row = 0; row < 25; ++row) before[static_cast<std::size_t>(row)] = text_at(row, 0, 80);
        platform::set_printer_status(entry.status, entry.reason);
        EXPECT_EQ(check_printer(wait), entry.result);
        EXPECT_EQ(waits, entry.result == printer_state::ready ? 0 : 1);
        if (entry.result == printer_state::ready) continue;
        if (entry.reason.empty() || (entry.status & platform::printer_not_busy) == 0) {
            EXPECT_EQ(seen[12].substr(23, entry.message.size()), entry.message);
            EXPECT_EQ(attribute_at(12, 23), attribute::red);
            EXPECT_EQ(seen[13].substr(23, 23), "<Space Bar to Continue>");
            continue;
        }
        // Rows 17..23 and columns 4..74; the reason is cut in its middle to fit.
        EXPECT_EQ(seen[17].substr(4, 71), "\xda" + std::string(69, '\xc4') + "\xbf");
        EXPECT_EQ(seen[19].substr(6, entry.message.size()), entry.message);
        const std::string shown = seen[20].substr(7, 66);
        if (entry.reason.size() <= 66) {
            EXPECT_EQ(shown.substr(0, entry.reason.size()), entry.reason);
        } else {
            EXPECT_EQ(shown, std::string(entry.reason.substr(0, 31)) + "..." + std::string(entry.reason.substr(entry.reason.size() - 32)));
        }
        EXPECT_EQ(seen[21].substr(7, platform::printer_choice_hint.size()), platform::printer_choice_hint);
        EXPECT_EQ(seen[22].substr(7, 23), "<Space Bar to Continue>");
        for (int row = 0; row < 25; ++row) EXPECT_EQ(text_at(row, 0, 80), before[static_cast<std::size_t>(row)]) << row;
    }
    platform::set_printer_status(std::nullopt);
}

TEST_F(Toolkit, FatalWritesTwentyThreeLinesAndEndsWith99) {
    EXPECT_EQ(fatal_output([] { fatal(8, "READ_SCORES"); }), repeated_line("ERROR : I/O error READ_SCORES"));
    EXPECT_EQ(fatal_output([] { fatal(0, "MAIN"); }), repeated_line("ERROR : RECORD ZERO NOT USED MAIN"));
    EXPECT_EQ(fatal_output([] { fatal(42, "MAIN"); }), repeated_line("ERROR : error 42 MAIN"));
    EXPECT_EQ(fatal_output([] { fatal(-1, "MAIN"); }), repeated_line("ERROR : error -1 MAIN"));
}

TEST_F(Toolkit, MisusedWindowsEndThroughFatal) {
    EXPECT_EQ(fatal_output([] { window_puts(slot(3), "x", 7); }), repeated_line("ERROR : window not active WINDOW_PUTS"));
    EXPECT_EQ(fatal_output([] { window_putchar(slot(3), 'x', 7); }),
              repeated_line("ERROR : window not active WINDOW_PUTCHAR"));
    EXPECT_EQ(fatal_output([] { window_getche(slot(3)); }), repeated_line("ERROR : window not active WINDOW_GETCHE"));
    EXPECT_EQ(fatal_output([] { window_getchx(slot(3)); }), repeated_line("ERROR : window not active WINDOW_GETCHX"));
    EXPECT_EQ(fatal_output([] { show_window(slot(3)); }), repeated_line("ERROR : window not active SHOW_WINDOW"))
        << "a window never made has no save buffer to show with";
    EXPECT_EQ(fatal_output([] { show_window(slot(11)); }), repeated_line("ERROR : too many windows SHOW_WINDOW"));
    EXPECT_EQ(fatal_output([] { hide_window(slot(-1), on_hide::release); }), repeated_line("ERROR : too many windows HIDE_WINDOW"));
    EXPECT_EQ(fatal_output([] { window_puts(slot(12), "x", 7); }), repeated_line("ERROR : too many windows WINDOW_PUTS"));
}

TEST_F(Toolkit, DirectWritesStayInsideTheScreen) {
    std::array<std::uint8_t, platform::video_bytes> expected{};
    std::copy(screen_cells(), screen_cells() + platform::video_bytes, expected.begin());
    const auto expect_cell = [&](int row, int column, char character) {
        expected[static_cast<std::size_t>(row * 160 + column * 2)] = static_cast<std::uint8_t>(character);
        expected[static_cast<std::size_t>(row * 160 + column * 2 + 1)] = 5;
    };
    put_string_at(0, 78, "abc", 5);  // runs on into the next row
    expect_cell(0, 78, 'a'), expect_cell(0, 79, 'b'), expect_cell(1, 0, 'c');
    put_string_at(24, 78, "xyz", 5);  // nothing past the last cell
    expect_cell(24, 78, 'x'), expect_cell(24, 79, 'y');
    put_string_at(0, -2, "pqr", 5);  // nothing before the first
    expect_cell(0, 0, 'r');
    put_char_at(25, 0, 'z', 5);
    put_char_at(3, 80, 'z', 5);
    put_char_at(-1, 10, 'z', 5);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), screen_cells()));
}

TEST(FindChar, PositionsAreOneBased) {
    EXPECT_EQ(find_char("sabcd", 'b'), 3);
    EXPECT_EQ(find_char("sabcd", 's'), 1);
    EXPECT_EQ(find_char("sabcd", 'e'), 0);
    EXPECT_EQ(find_char(std::string_view("ab\0c", 4), '\0'), 0);
    EXPECT_EQ(find_char(std::string_view("ab\0c", 4), 'c'), 0) << "a zero byte ends the text";
    EXPECT_EQ(find_char("", 'a'), 0);
}

}  // namespace

namespace {

// One key at a time on three boxes across, with letters x, y, z.
TEST(MarkAmongBoxes, KeysMoveWrapChooseOrComeBack) {
    using toolkit::mark_end;
    constexpr std::array<toolkit::mark_place, 3> places = {{{0, 1}, {0, 5}, {0, 9}}};
    const toolkit::mark_boxes across{toolkit::window::frame, places, "xyz", toolkit::mark_axis::across, true};
    toolkit::mark_boxes keeps_escape = across;
    keeps_escape.escape_leaves = false;
    const toolkit::mark_boxes down{toolkit::window::frame, places, "", toolkit::mark_axis::down, true};
    const auto scan_key = [](std::uint8_t scan) { return platform::make_key(scan, 0); };
    const auto char_key = [](char character) { return platform::make_key(0, static_cast<std::uint8_t>(character)); };
    struct step_case {
        const char* what;
        const toolkit::mark_boxes* boxes;
        int from;
        toolkit::key_code key;
        mark_end end;
        int to;
    } cases[] = {
        {"Right moves on", &across, 0, scan_key(platform::scan::right), mark_end::moved, 1},
        {"Right past the last wraps", &across, 2, scan_key(platform::scan::right), mark_end::moved, 0},
        {"Left before the first wraps", &across, 0, scan_key(platform::scan::left), mark_end::moved, 2},
        {"Space moves on like Right", &across, 2, char_key(' '), mark_end::moved, 0},
        {"Up does not move a row across", &across, 1, scan_key(platform::scan::up), mark_end::other_key, 1},
        {"Down moves a column down", &down, 1, scan_key(platform::scan::down), mark_end::moved, 2},
        {"a letter chooses its box wherever the mark is", &across, 0, char_key('z'), mark_end::chosen, 2},
        {"in either case", &across, 2, char_key('Y'), mark_end::chosen, 1},
        {"Enter chooses the marked box", &across, 1, char_key('\r'), mark_end::chosen, 1},
        {"ESC leaves", &across, 1, char_key('\x1b'), mark_end::escape, 1},
        {"ESC where it does not leave", &keeps_escape, 1, char_key('\x1b'), mark_end::other_key, 1},
        {"another character", &across, 1, char_key('q'), mark_end::other_key, 1},
        {"a function key", &across, 1, scan_key(platform::scan::f1), mark_end::other_key, 1},
    };
    for (const step_case& test : cases) {
        SCOPED_TRACE(test.what);
        int box = test.from;
        EXPECT_EQ(toolkit::step_mark(*test.boxes, box, test.key), test.end);
        EXPECT_EQ(box, test.to);
    }
}

// The screen tables' compile-time checks refuse what make_window or the window would.
static_assert(toolkit::fits_screen(toolkit::rectangle{0, 0, 24, 79}));
static_assert(!toolkit::fits_screen(toolkit::rectangle{0, 0, 25, 79}) &&
              !toolkit::fits_screen(toolkit::rectangle{5, 0, 4, 10}) &&
              !toolkit::fits_screen(toolkit::rectangle{0, 79, 2, 79}));
constexpr std::array<toolkit::window_spec, 1> one_window = {
    {{toolkit::window::message, "", {10, 10, 13, 20}, toolkit::border::framed}}};
static_assert(toolkit::fits_window(one_window, {toolkit::window::message, 1, 0, "123456789\n", 7}));
static_assert(!toolkit::fits_window(one_window, {toolkit::window::message, 1, 1, "123456789", 7}));
static_assert(!toolkit::fits_window(one_window, {toolkit::window::message, 2, 0, "x", 7}));
static_assert(!toolkit::fits_window(one_window, {toolkit::window::frame, 0, 0, "x", 7}));

}  // namespace
