// The presenter, byte for byte where the bytes matter, and through a real
// terminal emulator (libvterm) where what matters is what the terminal shows.
#include <gtest/gtest.h>
#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>

#include "platform/cp437.hpp"
#include "platform/presenter.hpp"
#include "platform/run_state.hpp"
#include "platform/terminal.hpp"
#include "platform/video.hpp"
#include "tests/unit/glyph.hpp"

namespace {

using platform::video_bytes;

struct screen_pair {
    std::array<std::uint8_t, video_bytes> cells{};
    std::array<std::uint8_t, video_bytes> presented{};
    platform::terminal_view view{presented, false, -1, -1, true, -1};

    screen_pair() {
        for (int i = 0; i < video_bytes; i += 2) {
            cells[i] = ' ';
            cells[i + 1] = 7;
        }
    }
    void put(int row, int column, char c, std::uint8_t attribute) {
        cells[row * 160 + column * 2] = static_cast<std::uint8_t>(c);
        cells[row * 160 + column * 2 + 1] = attribute;
    }
    std::string frame(int cursor_row = 0, int cursor_column = 0, bool mono = false, int rows = 25,
                      int columns = 80, bool cursor_visible = true) {
        std::string out;
        platform::frame_request request{cells, cursor_row, cursor_column, cursor_visible, mono, rows,
                                        columns};
        platform::build_frame(request, view, out);
        return out;
    }
};

// The ANSI palette index a PC colour number shows as.
int ansi_index(int pc_colour) {
    constexpr int map[] = {0, 4, 2, 6, 1, 5, 3, 7};
    return pc_colour < 8 ? map[pc_colour] : 8 + map[pc_colour - 8];
}

struct emulator {
    VTerm* vt;
    VTermScreen* screen = nullptr;
    explicit emulator(int rows = 25, int columns = 80) : vt(vterm_new(rows, columns)) {
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
    }
    ~emulator() { vterm_free(vt); }
    emulator(const emulator&) = delete;
    emulator& operator=(const emulator&) = delete;
    void feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
    VTermScreenCell cell(int row, int column) {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen, {row, column}, &c);
        return c;
    }
};

// Every cell of the emulator shows the glyph and colours of video memory.
void expect_same_screen(emulator& term, const std::array<std::uint8_t, video_bytes>& cells, int rows = 25,
                        int columns = 80) {
    for (int row = 0; row < std::min(rows, 25); ++row) {
        for (int column = 0; column < std::min(columns, 80); ++column) {
            std::uint8_t character = cells[row * 160 + column * 2];
            std::uint8_t attribute = cells[row * 160 + column * 2 + 1];
            VTermScreenCell c = term.cell(row, column);
            const std::uint32_t expected = test_glyph::code_point(character);
            std::uint32_t shown = c.chars[0] == 0 ? ' ' : c.chars[0];
            ASSERT_EQ(shown, expected) << "row " << row << " column " << column;
            ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&c.fg));
            ASSERT_EQ(c.fg.indexed.idx, ansi_index(attribute & 0x0F)) << row << "," << column;
            ASSERT_EQ(c.bg.indexed.idx, ansi_index((attribute >> 4) & 7)) << row << "," << column;
            ASSERT_EQ(c.attrs.blink != 0, (attribute & 0x80) != 0);
        }
    }
}

TEST(Presenter, FirstFrameRepaintsEverythingThenOnlyChanges) {
    screen_pair s;
    s.put(0, 0, 'A', 0x1E);
    std::string first = s.frame();
    EXPECT_EQ(first.rfind("\x1b[0m\x1b[2J", 0), 0u);
    EXPECT_TRUE(s.view.valid);
    EXPECT_EQ(s.presented, s.cells);
    // Nothing changed: nothing is sent, not even a cursor move.
    EXPECT_EQ(s.frame(), "");
}

TEST(Presenter, SendsOnlyChangedCellsWithShortMoves) {
    struct example {
        const char* what;
        void (*change)(screen_pair&);
        int cursor_row, cursor_column;
        std::string expected;
    };
    const example examples[] = {
        {"one cell, same colour", [](screen_pair& s) { s.put(4, 9, 'X', 7); }, 0, 0,
         "\x1b[5;10HX\x1b[1;1H"},
        {"two neighbours need one move", [](screen_pair& s) { s.put(4, 9, 'X', 7), s.put(4, 10, 'Y', 7); },
         4, 11, "\x1b[5;10HXY"},
        {"a long gap on the row is crossed with CUF",
         [](screen_pair& s) { s.put(2, 1, 'a', 7), s.put(2, 7, 'b', 7); }, 2, 8,
         "\x1b[3;2Ha\x1b[5Cb"},
        {"a short gap in the same colour is written again",
         [](screen_pair& s) { s.put(2, 1, 'a', 7), s.put(2, 6, 'b', 7); }, 2, 7,
         "\x1b[3;2Ha    b"},
        {"colour sent only where it changes",
         [](screen_pair& s) { s.put(0, 0, 'r', 0x0C), s.put(0, 1, 's', 0x0C), s.put(0, 2, 't', 0x1C); }, 0, 3,
         "\x1b[91mrs\x1b[44mt"},
        {"blink on and back off",
         [](screen_pair& s) { s.put(0, 0, 'b', 0x87), s.put(0, 1, 'n', 0x07); }, 0, 2,
         "\x1b[5mb\x1b[25mn"},
        {"box glyphs in UTF-8", [](screen_pair& s) { s.put(1, 0, '\xC9', 7); }, 1, 1, "\x1b[2;1H\xE2\x95\x94"},
    };
    for (const example& e : examples) {
        screen_pair s;
        s.frame();
        e.change(s);
        EXPECT_EQ(s.frame(e.cursor_row, e.cursor_column), e.expected) << e.what;
    }
}

TEST(Presenter, CursorVisibilityAndPosition) {
    screen_pair s;
    s.frame(3, 4);
    EXPECT_EQ(s.frame(3, 4, false, 25, 80, false), "\x1b[?25l");
    EXPECT_EQ(s.frame(3, 4, false, 25, 80, false), "");
    EXPECT_EQ(s.frame(10, 20), "\x1b[11;21H\x1b[?25h");
}

TEST(Presenter, MonochromeSendsNoColourCodes) {
    for (int attribute = 0; attribute < 256; ++attribute) {
        screen_pair s;
        s.put(0, 0, 'm', static_cast<std::uint8_t>(attribute));
        std::string out = s.frame(0, 0, true);
        // Every SGR parameter is one of 0, 1, 4, 5, 7, 8.
        for (std::size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
            std::size_t end = out.find_first_of("HmJlhC", at + 2);
            ASSERT_NE(end, std::string::npos);
            if (out[end] != 'm') continue;
            std::string parameters = out.substr(at + 2, end - at - 2);
            for (char c : parameters) ASSERT_TRUE(std::string_view("014578;").find(c) != std::string_view::npos)
                << "attribute " << attribute << ": " << parameters;
        }
    }
    struct example { std::uint8_t attribute; const char* sgr; };
    for (example e : {example{0x70, "\x1b[0;7m"}, example{0x0F, "\x1b[0;1m"}, example{0x01, "\x1b[0;4m"},
                      example{0x00, "\x1b[0;8m"}, example{0x87, "\x1b[0;5m"}, example{0x09, "\x1b[0;1;4m"}}) {
        std::string out;
        platform::append_attribute_change(-1, e.attribute, true, out);
        EXPECT_EQ(out, e.sgr) << int(e.attribute);
    }
}

TEST(Presenter, SmallTerminalShowsThePartThatFits) {
    screen_pair s;
    s.put(0, 79, 'R', 7);
    s.put(24, 0, 'B', 7);
    s.put(23, 78, 'k', 7);
    emulator term;
    term.feed(s.frame(0, 0, false, 24, 79));
    VTermScreenCell kept = term.cell(23, 78);
    EXPECT_EQ(kept.chars[0], 'k');
    // Nothing was drawn at column 79 or row 24, and nothing wrapped or scrolled:
    // drawn blanks have the colours of attribute 7, undrawn cells the defaults.
    VTermScreenCell drawn = term.cell(1, 0);
    EXPECT_TRUE(drawn.chars[0] == 0 || drawn.chars[0] == U' ');
    EXPECT_FALSE(VTERM_COLOR_IS_DEFAULT_BG(&drawn.bg));
    for (VTermScreenCell undrawn : {term.cell(0, 79), term.cell(24, 0)}) {
        EXPECT_EQ(undrawn.chars[0], 0u);
        EXPECT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&undrawn.bg));
    }
}

TEST(Presenter, TerminalAlwaysShowsVideoMemoryAcrossRandomFrames) {
    screen_pair s;
    emulator term;
    std::mt19937 random(437);
    for (int frame = 0; frame < 40; ++frame) {
        int changes = frame == 0 ? 0 : static_cast<int>(random() % 300);
        for (int i = 0; i < changes; ++i) {
            int row = static_cast<int>(random() % 25), column = static_cast<int>(random() % 80);
            s.put(row, column, static_cast<char>(random() % 256), static_cast<std::uint8_t>(random() % 256));
        }
        if (frame == 20) s.view.valid = false;  // a resize or a hand-over asked for a repaint
        term.feed(s.frame(static_cast<int>(random() % 25), static_cast<int>(random() % 80)));
        expect_same_screen(term, s.cells);
        if (HasFatalFailure()) return;
    }
}

// The run's own video memory and scroll record, framed the way present() does:
// the scroll hint goes into the request and is cleared after the frame.
struct run_screen {
    platform::run_state& s = platform::state();
    platform::terminal_view view{s.presented, false, -1, -1, true, -1};
    int rows = 25, columns = 80;
    bool mono = false;

    run_screen() {
        for (int i = 0; i < video_bytes; i += 2) {
            s.cells[i] = ' ';
            s.cells[i + 1] = 7;
        }
        clear_hint();
    }
    void clear_hint() { s.scroll_top = s.scroll_bottom = s.scroll_lines = s.scroll_mixed = 0; }
    void put(int row, int column, std::string_view text, std::uint8_t attribute) {
        for (char c : text) {
            if (column >= 80) break;
            s.cells[row * 160 + column * 2] = static_cast<std::uint8_t>(c);
            s.cells[row * 160 + column * 2 + 1] = attribute;
            ++column;
        }
    }
    std::string frame(int cursor_row = 0, int cursor_column = 0, bool use_hint = true) {
        bool hint = use_hint && s.scroll_mixed == 0 && s.scroll_lines != 0;
        platform::frame_request request{s.cells, cursor_row, cursor_column, true, mono, rows, columns,
                                        hint ? s.scroll_top : 0, hint ? s.scroll_bottom : 0,
                                        hint ? s.scroll_lines : 0};
        std::string out;
        platform::build_frame(request, view, out);
        clear_hint();
        return out;
    }
};

// The passage window: a frame at columns 3 and 75 on rows 3..8, lines of text
// inside from column 4, blanks of attribute 0 around it.
void passage_window(run_screen& r) {
    for (int i = 0; i < video_bytes; i += 2) r.s.cells[i + 1] = 0;
    for (int row = 3; row <= 8; ++row) {
        r.put(row, 3, "\xB3", 7);
        r.put(row, 75, "\xB3", 7);
        r.put(row, 4, std::string(12, static_cast<char>('a' + row)), 3);
    }
}

TEST(PresenterScroll, ThePassageWindowScrollsInTheTerminalAndOnlyTheNewLineIsDrawn) {
    const std::string bar = "\xE2\x94\x82";
    struct example {
        const char* what;
        void (*scroll)(run_screen&);
        std::string expected;
    };
    const example examples[] = {
        {"up one line",
         [](run_screen& r) {
             platform::scroll_up(1, 3, 4, 8, 74, 0);
             r.put(8, 4, "line 7", 3);
         },
         "\x1b[4;9r\x1b[S\x1b[r\x1b[9;4H\x1b[37m" + bar + "\x1b[36mline 7\x1b[65C\x1b[37m" + bar + "\x1b[1;1H"},
        {"down one line",
         [](run_screen& r) {
             platform::scroll_down(1, 3, 4, 8, 74, 0);
             r.put(3, 4, "line 0", 3);
         },
         "\x1b[4;9r\x1b[T\x1b[r\x1b[4;4H\x1b[37m" + bar + "\x1b[36mline 0\x1b[65C\x1b[37m" + bar + "\x1b[1;1H"},
        {"two scrolls up before the frame add up",
         [](run_screen& r) {
             platform::scroll_up(1, 3, 4, 8, 74, 0);
             platform::scroll_up(1, 3, 4, 8, 74, 0);
             r.put(7, 4, "line 7", 3);
             r.put(8, 4, "line 8", 3);
         },
         "\x1b[4;9r\x1b[2S\x1b[r\x1b[8;4H\x1b[37m" + bar + "\x1b[36mline 7\x1b[65C\x1b[37m" + bar +
             "\x1b[9;4H" + bar + "\x1b[36mline 8\x1b[65C\x1b[37m" + bar + "\x1b[1;1H"},
    };
    for (const example& e : examples) {
        run_screen r;
        passage_window(r);
        r.frame();
        ASSERT_EQ(r.view.attribute, 0) << "the blanks below the window are drawn last";
        e.scroll(r);
        EXPECT_EQ(r.frame(), e.expected) << e.what;
        EXPECT_EQ(r.s.presented, r.s.cells) << e.what;
    }
}

TEST(PresenterScroll, AScrollThatDoesNotPayOrDoesNotFitIsLeftToThePlainDiff) {
    struct example {
        const char* what;
        int rows;         // the terminal's rows
        bool spoil;       // the view is not valid
        bool beside;      // the cells beside the window differ in every row
        int text;         // the length of each row's text inside the window
    };
    const example examples[] = {
        {"the cells beside differ in every row", 25, false, true, 1},
        {"the rows are not all on the terminal", 8, false, false, 30},
        {"the view is not valid", 25, true, false, 1},
    };
    for (const example& e : examples) {
        run_screen r;
        r.rows = e.rows;
        for (int row = 3; row <= 8; ++row) {
            r.put(row, 4, std::string(static_cast<std::size_t>(e.text), static_cast<char>('a' + row)), 3);
            if (e.beside) {
                r.put(row, 0, std::string(1, static_cast<char>('A' + row)), 7);
                r.put(row, 79, std::string(1, static_cast<char>('A' + row)), 7);
            }
        }
        r.frame();
        if (e.spoil) r.view.valid = false;
        platform::scroll_up(1, 3, 4, 8, 74, 7);
        platform::run_state before = r.s;
        platform::terminal_view view_before = r.view;
        std::string hinted = r.frame();
        std::array<std::uint8_t, video_bytes> shown = r.s.presented;
        r.s = before;
        r.view = view_before;
        EXPECT_EQ(hinted, r.frame(0, 0, false)) << e.what;
        EXPECT_EQ(hinted.find("r\x1b["), std::string::npos) << e.what;
        EXPECT_EQ(shown, r.s.presented) << e.what;
    }
}

TEST(PresenterScroll, VideoMemoryRecordsTheScrollForTheNextFrame) {
    struct outcome { int top, bottom, lines, mixed; };
    struct example {
        const char* what;
        void (*scrolls)();
        outcome expected;
    };
    const example examples[] = {
        {"one scroll up", [] { platform::scroll_up(1, 3, 4, 8, 74, 0); }, {3, 8, 1, 0}},
        {"down twice adds up",
         [] { platform::scroll_down(1, 3, 4, 8, 74, 0), platform::scroll_down(2, 3, 0, 8, 79, 0); }, {3, 8, -3, 0}},
        {"clipped to the screen", [] { platform::scroll_up(2, -4, 0, 30, 79, 0); }, {0, 24, 2, 0}},
        {"up then down", [] { platform::scroll_up(1, 3, 4, 8, 74, 0), platform::scroll_down(1, 3, 4, 8, 74, 0); },
         {0, 0, 0, 1}},
        {"other rows", [] { platform::scroll_up(1, 3, 4, 8, 74, 0), platform::scroll_up(1, 3, 4, 9, 74, 0); },
         {0, 0, 0, 1}},
        {"a clear", [] { platform::scroll_up(0, 0, 0, 24, 79, 7); }, {0, 0, 0, 1}},
        {"as many lines as rows clears", [] { platform::scroll_down(6, 3, 4, 8, 74, 0); }, {0, 0, 0, 1}},
        {"a clear spoils what came before and after",
         [] {
             platform::scroll_up(1, 3, 4, 8, 74, 0), platform::scroll_up(0, 20, 0, 20, 79, 7);
             platform::scroll_up(1, 3, 4, 8, 74, 0);
         },
         {0, 0, 0, 1}},
        {"adding up to the height spoils",
         [] { platform::scroll_up(3, 3, 4, 8, 74, 0), platform::scroll_up(3, 3, 4, 8, 74, 0); }, {0, 0, 0, 1}},
        {"an empty rectangle is no scroll", [] { platform::scroll_up(1, 5, 10, 4, 20, 0); }, {0, 0, 0, 0}},
        {"a repaint forgets it",
         [] { platform::scroll_up(0, 0, 0, 24, 79, 7), platform::invalidate_terminal(); }, {0, 0, 0, 0}},
    };
    for (const example& e : examples) {
        run_screen r;
        e.scrolls();
        outcome got{r.s.scroll_top, r.s.scroll_bottom, r.s.scroll_lines, r.s.scroll_mixed};
        EXPECT_EQ(got.lines, e.expected.lines) << e.what;
        EXPECT_EQ(got.mixed, e.expected.mixed) << e.what;
        if (e.expected.lines != 0) {
            EXPECT_EQ(got.top, e.expected.top) << e.what;
            EXPECT_EQ(got.bottom, e.expected.bottom) << e.what;
        }
    }
}

TEST(PresenterErase, LongBlankRunsAreErasedWithEch) {
    struct example {
        const char* what;
        int length;
        std::uint8_t attribute;
        bool mono;
        int next;  // the column of a changed cell after the run (0: none)
        std::string expected;
    };
    const example examples[] = {
        {"a long run at the end of the row's changes", 30, 0x10, false, 0, "\x1b[6;11H\x1b[30;44m\x1b[30X"},
        {"a run with a change after it", 30, 0x10, false, 45, "\x1b[6;11H\x1b[30;44m\x1b[30X\x1b[35CZ"},
        {"nine blanks are erased", 9, 0x10, false, 0, "\x1b[6;11H\x1b[30;44m\x1b[9X"},
        {"eight blanks are written", 8, 0x10, false, 0, "\x1b[6;11H\x1b[30;44m        "},
        {"ten right before a change: one written, nine erased is shorter still", 10, 0x10, false, 20,
         "\x1b[6;11H\x1b[30;44m \x1b[9X\x1b[9CZ"},
        {"eleven right before a change are erased", 11, 0x10, false, 21, "\x1b[6;11H\x1b[30;44m\x1b[11X\x1b[11CZ"},
        {"blink does not erase", 30, 0x90, false, 0, "\x1b[6;11H\x1b[30;44;5m" + std::string(30, ' ')},
        {"monochrome reverse is not erased", 12, 0x70, true, 0, "\x1b[6;11H\x1b[0;7m" + std::string(12, ' ')},
        {"monochrome underline is not erased", 12, 0x01, true, 0, "\x1b[6;11H\x1b[0;4m" + std::string(12, ' ')},
        {"monochrome plain blanks are erased", 12, 0x0F, true, 0, "\x1b[6;11H\x1b[0;1m\x1b[12X"},
    };
    for (const example& e : examples) {
        run_screen r;
        r.mono = e.mono;
        r.frame();
        r.s.cells[5 * 160 + 10 * 2] = 'x';  // the start of the run: the cursor returns to the top left below
        r.frame();
        r.put(5, 10, std::string(static_cast<std::size_t>(e.length), ' '), e.attribute);
        if (e.next > 0) r.put(5, e.next, "Z", e.attribute);
        std::string out = r.frame(0, 0);
        EXPECT_EQ(out, e.expected + "\x1b[1;1H") << e.what;
        EXPECT_EQ(r.s.presented, r.s.cells) << e.what;
    }
}

// Writes random changes into video memory of the kinds programs make: scattered
// cells, blank runs, and scrolls of rectangles that are sometimes repeated,
// sometimes whole rows wide; now and then the scroll record is garbage, as a
// damaged shared state would hold.
void random_changes(std::mt19937& random, run_screen& r) {
    constexpr std::array<std::uint8_t, 8> palette = {0x00, 0x07, 0x17, 0x70, 0x1E, 0x87, 0x03, 0x01};
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto attribute = [&] {
        return pick(4) == 0 ? static_cast<std::uint8_t>(pick(256)) : palette[static_cast<std::size_t>(pick(8))];
    };
    int operations = pick(4);
    for (int i = 0; i < operations; ++i) {
        switch (pick(4)) {
            case 0: {
                int cells = pick(40);
                for (int c = 0; c < cells; ++c)
                    r.put(pick(25), pick(80), std::string(1, static_cast<char>(pick(256))), attribute());
                break;
            }
            case 1: {
                int row = pick(25), column = pick(80), length = 1 + pick(80);
                std::uint8_t a = attribute();
                for (int c = column; c < column + length && c < 80; ++c)
                    r.put(row, c, std::string(1, pick(5) == 0 ? '\0' : ' '), a);
                break;
            }
            default: {
                int top = pick(25), bottom = top + pick(25 - top);
                bool wide = pick(2) == 0;
                int left = wide ? 0 : pick(80), right = wide ? 79 : left + pick(80 - left);
                int lines = pick(4) == 0 ? pick(bottom - top + 3) : 1 + pick(std::max(1, (bottom - top) / 2));
                bool up = pick(2) == 0;
                std::uint8_t fill = attribute();
                int times = 1 + pick(3);
                for (int t = 0; t < times; ++t) {
                    if (up)
                        platform::scroll_up(lines, top, left, bottom, right, fill);
                    else
                        platform::scroll_down(lines, top, left, bottom, right, fill);
                }
                if (pick(3) == 0) r.put(up ? bottom : top, left, "new text", attribute());
                break;
            }
        }
    }
    if (pick(25) == 0) {
        r.s.scroll_mixed = 0;
        r.s.scroll_top = pick(40) - 8;
        r.s.scroll_bottom = pick(40) - 8;
        r.s.scroll_lines = pick(61) - 30;
        if (pick(4) == 0) {
            r.s.scroll_top = pick(2) == 0 ? INT32_MIN : INT32_MAX;
            r.s.scroll_lines = pick(2) == 0 ? INT32_MIN : INT32_MAX;
        }
    }
}

// The monochrome renditions that show on a blank: reverse and underline.
void expect_same_mono_screen(emulator& term, const std::array<std::uint8_t, video_bytes>& cells, int rows,
                             int columns) {
    for (int row = 0; row < std::min(rows, 25); ++row)
        for (int column = 0; column < std::min(columns, 80); ++column) {
            std::uint8_t character = cells[row * 160 + column * 2];
            int attribute = cells[row * 160 + column * 2 + 1];
            int foreground = attribute & 7, background = (attribute >> 4) & 7;
            bool reverse = foreground == 0 && background == 7;
            bool underline = !reverse && foreground == 1;
            VTermScreenCell c = term.cell(row, column);
            std::uint32_t shown = c.chars[0] == 0 ? ' ' : c.chars[0];
            ASSERT_EQ(shown, test_glyph::code_point(character)) << "row " << row << " column " << column;
            ASSERT_EQ(c.attrs.reverse != 0, reverse) << row << "," << column << " attribute " << attribute;
            ASSERT_EQ(c.attrs.underline != 0, underline) << row << "," << column << " attribute " << attribute;
        }
}

// Beyond 80 x 25 on a larger terminal nothing is drawn: plain blanks stay there.
void expect_plain_beyond(emulator& term, int rows, int columns) {
    for (int row = 0; row < rows; ++row)
        for (int column = row < 25 ? 80 : 0; column < columns; ++column) {
            VTermScreenCell c = term.cell(row, column);
            ASSERT_EQ(c.chars[0], 0u) << row << "," << column;
            ASSERT_TRUE(VTERM_COLOR_IS_DEFAULT_BG(&c.bg)) << row << "," << column;
        }
}

TEST(PresenterScroll, TerminalAlwaysShowsVideoMemoryAcrossRandomScrollsAndErases) {
    struct variant {
        const char* what;
        int rows, columns;
        bool mono;
    };
    const variant variants[] = {
        {"colour, 80 x 25", 25, 80, false},
        {"colour, larger terminal", 30, 100, false},
        {"monochrome", 25, 80, true},
        {"colour, smaller terminal", 20, 70, false},
    };
    int scrolled_frames = 0;
    for (const variant& v : variants) {
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            SCOPED_TRACE(std::string(v.what) + ", seed " + std::to_string(seed));
            run_screen r;
            r.rows = v.rows;
            r.columns = v.columns;
            r.mono = v.mono;
            emulator term(v.rows, v.columns);
            std::mt19937 random(seed);
            for (int frame = 0; frame < 300; ++frame) {
                if (frame > 0) random_changes(random, r);
                if (random() % 97 == 0) r.view.valid = false;  // a resize or a hand-over
                int cursor_row = static_cast<int>(random() % 25), cursor_column = static_cast<int>(random() % 80);
                // The frame without the hint, on a copy: the hinted one is never longer.
                platform::run_state before = r.s;
                platform::terminal_view view_before = r.view;
                std::string plain = r.frame(cursor_row, cursor_column, false);
                r.s = before;
                r.view = view_before;
                std::string bytes = r.frame(cursor_row, cursor_column);
                ASSERT_LE(bytes.size(), plain.size()) << "frame " << frame;
                if (bytes.find("r\x1b[") != std::string::npos) ++scrolled_frames;
                term.feed(bytes);
                // The view's model of the terminal is exact where the terminal has cells.
                for (int row = 0; row < std::min(v.rows, 25); ++row)
                    ASSERT_TRUE(std::equal(r.s.presented.begin() + row * 160,
                                           r.s.presented.begin() + row * 160 + std::min(v.columns, 80) * 2,
                                           r.s.cells.begin() + row * 160))
                        << "frame " << frame << " row " << row;
                if (v.mono)
                    expect_same_mono_screen(term, r.s.cells, v.rows, v.columns);
                else
                    expect_same_screen(term, r.s.cells, v.rows, v.columns);
                if (!HasFatalFailure()) expect_plain_beyond(term, v.rows, v.columns);
                if (HasFatalFailure()) return;
            }
        }
    }
    EXPECT_GT(scrolled_frames, 100) << "the terminal's own scrolling was hardly tried";
}

}  // namespace
