// The presenter, byte for byte where the bytes matter, and through a real
// terminal emulator (libvterm) where what matters is what the terminal shows.
#include <gtest/gtest.h>
#include <vterm.h>

#include <array>
#include <random>
#include <string>

#include "platform/cp437.hpp"
#include "platform/presenter.hpp"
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
    VTerm* vt = vterm_new(25, 80);
    VTermScreen* screen = nullptr;
    emulator() {
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        vterm_screen_reset(screen, 1);
    }
    ~emulator() { vterm_free(vt); }
    void feed(const std::string& bytes) { vterm_input_write(vt, bytes.data(), bytes.size()); }
    VTermScreenCell cell(int row, int column) {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen, {row, column}, &c);
        return c;
    }
};

// Every cell of the emulator shows the glyph and colours of video memory.
void expect_same_screen(emulator& term, const std::array<std::uint8_t, video_bytes>& cells) {
    for (int row = 0; row < 25; ++row) {
        for (int column = 0; column < 80; ++column) {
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
        {"a gap on the row is crossed with CUF",
         [](screen_pair& s) { s.put(2, 1, 'a', 7), s.put(2, 6, 'b', 7); }, 2, 7,
         "\x1b[3;2Ha\x1b[4Cb"},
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
    // Nothing was drawn at column 79 or row 24, and nothing wrapped or scrolled.
    EXPECT_EQ(term.cell(1, 0).chars[0], U' ');
    EXPECT_EQ(term.cell(0, 79).chars[0], 0u);
    EXPECT_EQ(term.cell(24, 0).chars[0], 0u);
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

}  // namespace
