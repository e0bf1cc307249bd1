// The passage window end to end, through vel_passage_view (a stand-in question
// screen) in a pseudo-terminal: one-line scrolling to both ends, the full view's
// pages, the help page, and that closing either gives back the screen exactly.
// Each run has a fresh directory holding its passage and help files.
#include "tests/harness/harness.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using harness::Key;
using harness::Session;

const std::string view_program = VEL_BIN_DIR "/vel_passage_view";

// The passage window's interior: rows 3..8 from column 4; the full view's:
// rows 4..23 from column 5, its key legend on row 23.
constexpr int passage_row = 3, passage_col = 4;
constexpr int full_row = 4, full_col = 5, full_legend_row = 23;
constexpr std::string_view full_legend = " <Pg Up> :  <Pg Dn> :  <End> ";
constexpr std::string_view legend = "PASSAGE| Line <↑> <↓>, Full <Home>";

// Line `line` of a passage of text_lines lines as the windows show it.
std::string passage_line(int line, int text_lines, std::string_view tag = "passage line ") {
    if (line == 1) return std::to_string(text_lines) + " lines of text";
    if (line <= text_lines + 1) return std::string(tag) + std::to_string(line);
    return "";
}

std::string passage_file(int text_lines, std::string_view tag = "passage line ") {
    std::string text;
    for (int line = 1; line <= text_lines + 1; ++line) text += passage_line(line, text_lines, tag) + "\n";
    return text;
}

// A row's text from col for width cells, blanks at the end trimmed.
std::string trimmed(const Session& session, int row, int col, int width) {
    std::string text;
    for (int c = col; c < col + width; ++c) text += harness::cell(session, row, c).glyph;
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The six rows of the passage window.
std::vector<std::string> window_rows(const Session& session) {
    std::vector<std::string> rows;
    for (int row = passage_row; row < passage_row + 6; ++row)
        rows.push_back(trimmed(session, row, passage_col, 71));
    return rows;
}

std::vector<std::string> lines_from(int first, int count, int text_lines,
                                    std::string_view tag = "passage line ") {
    std::vector<std::string> lines;
    for (int line = first; line < first + count; ++line) lines.push_back(passage_line(line, text_lines, tag));
    return lines;
}

// The 19 rows of the full view's text.
std::vector<std::string> full_rows(const Session& session) {
    std::vector<std::string> rows;
    for (int row = full_row; row < full_row + 19; ++row) rows.push_back(trimmed(session, row, full_col, 72));
    return rows;
}

// The full view's rows for lines first..last, blank rows after them.
std::vector<std::string> page_rows(int first, int last, int text_lines) {
    std::vector<std::string> rows;
    for (int line = first; line < first + 19; ++line)
        rows.push_back(line <= last ? passage_line(line, text_lines) : "");
    return rows;
}

struct Viewer {
    harness::TempDir dir;
    std::unique_ptr<Session> session;

    // Starts the viewer on passage file `name` (after `first`, when given) and
    // waits for its legend.
    void start(std::string_view name, std::string_view first = {}) {
        harness::Options options;
        options.cwd = dir.path;
        options.args = {std::string(name)};
        if (!first.empty()) options.args.emplace_back(first);
        session = harness::start(view_program, options);
        ASSERT_TRUE(harness::wait_for_text(*session, 23, legend)) << harness::screen_text(*session);
    }
    void keys(Key key, int times = 1) {
        std::string bytes;
        for (int count = 0; count < times; ++count) bytes += harness::key_bytes(key);
        harness::send(*session, bytes);
    }
    bool rows_become(const std::vector<std::string>& expected) {
        return harness::wait_until(*session, [&] { return window_rows(*session) == expected; });
    }
    bool page_becomes(const std::vector<std::string>& expected) {
        return harness::wait_until(*session, [&] { return full_rows(*session) == expected; });
    }
    bool screen_becomes(const std::string& expected) {
        return harness::wait_until(*session, [&] { return harness::screen_text(*session) == expected; });
    }
    void settle() { harness::quiet(*session, harness::milliseconds(150)); }
    void finish() {
        keys(Key::escape);
        EXPECT_EQ(harness::wait_exit(*session), 0);
    }
};

bool same_cell(const harness::Cell& a, const harness::Cell& b) {
    return a.glyph == b.glyph && a.fg == b.fg && a.bg == b.bg && a.reverse == b.reverse && a.bold == b.bold;
}

TEST(PassageWindow, ScrollsOneLineAtATimeAndStopsAtBothEnds) {
    Viewer viewer;
    harness::write_file(viewer.dir.file("velr05.p1"), passage_file(60));
    viewer.start("velr05.p1");
    EXPECT_EQ(window_rows(*viewer.session), lines_from(2, 6, 60));

    viewer.keys(Key::up, 54);
    EXPECT_TRUE(viewer.rows_become(lines_from(56, 6, 60))) << harness::screen_text(*viewer.session);
    viewer.keys(Key::up, 3);
    viewer.settle();
    EXPECT_EQ(window_rows(*viewer.session), lines_from(56, 6, 60)) << "Up at the end does nothing";

    viewer.keys(Key::down, 55);
    EXPECT_TRUE(viewer.rows_become(lines_from(1, 6, 60))) << harness::screen_text(*viewer.session);
    viewer.keys(Key::down, 2);
    viewer.settle();
    EXPECT_EQ(window_rows(*viewer.session), lines_from(1, 6, 60)) << "Down at the start does nothing";
    std::string bottom_frame = "└";
    for (int col = 0; col < 71; ++col) bottom_frame += "─";
    EXPECT_EQ(trimmed(*viewer.session, 9, 3, 73), bottom_frame + "┘")
        << "the frame below the window is never scrolled";
    viewer.finish();
}

TEST(PassageFullView, PagesForwardAndBackAndEndRestoresTheScreen) {
    Viewer viewer;
    harness::write_file(viewer.dir.file("velr05.p1"), passage_file(60));
    viewer.start("velr05.p1");
    viewer.keys(Key::up, 3);
    ASSERT_TRUE(viewer.rows_become(lines_from(5, 6, 60)));
    const std::string before = harness::screen_text(*viewer.session);
    const std::pair<int, int> probes[] = {{passage_row, passage_col}, {2, 3}, {23, 34}, {24, 40}, {12, 20}};
    std::vector<harness::Cell> cells_before;
    for (auto [row, col] : probes) cells_before.push_back(harness::cell(*viewer.session, row, col));

    viewer.keys(Key::home);
    ASSERT_TRUE(viewer.page_becomes(page_rows(1, 19, 60))) << harness::screen_text(*viewer.session);
    EXPECT_EQ(trimmed(*viewer.session, full_legend_row, full_col, 72), std::string(full_legend).erase(28));
    EXPECT_EQ(harness::cell(*viewer.session, full_row, full_col).fg, harness::palette(6)) << "cyan text";
    EXPECT_EQ(harness::cell(*viewer.session, full_legend_row, full_col + 2).fg, harness::palette(7));

    struct step {
        Key key;
        int first, last;
    };
    const step steps[] = {
        {Key::page_up, 20, 38},  {Key::page_up, 39, 57},   {Key::page_up, 58, 61},
        {Key::page_up, 58, 61},  {Key::page_down, 39, 57}, {Key::page_down, 20, 38},
        {Key::page_down, 1, 19}, {Key::page_down, 1, 19},  {Key::page_up, 20, 38},
    };
    for (const step& page : steps) {
        viewer.keys(page.key);
        EXPECT_TRUE(viewer.page_becomes(page_rows(page.first, page.last, 60)))
            << page.first << ".." << page.last << "\n"
            << harness::screen_text(*viewer.session);
    }
    // Keys other than the paging keys and End are ignored, ESC included.
    const std::size_t mark = harness::mark(*viewer.session);
    viewer.keys(Key::escape);
    viewer.keys(Key::up);
    viewer.keys(Key::home);
    harness::send(*viewer.session, "x");
    viewer.settle();
    EXPECT_EQ(full_rows(*viewer.session), page_rows(20, 38, 60));
    EXPECT_EQ(harness::written_since(*viewer.session, mark).find("passage"), std::string_view::npos)
        << "an ignored key redraws nothing";

    viewer.keys(Key::end);
    EXPECT_TRUE(viewer.screen_becomes(before));
    EXPECT_EQ(harness::screen_text(*viewer.session), before);
    for (std::size_t index = 0; index < std::size(probes); ++index)
        EXPECT_TRUE(same_cell(harness::cell(*viewer.session, probes[index].first, probes[index].second),
                              cells_before[index]))
            << probes[index].first << "," << probes[index].second;

    viewer.keys(Key::up);
    EXPECT_TRUE(viewer.rows_become(lines_from(6, 6, 60)))
        << "the six-line window scrolls on from where it was";
    viewer.finish();
}

TEST(PassageHelp, HelpPageShowsTheWindowsRowsAndSpaceRestoresTheScreen) {
    Viewer viewer;
    harness::write_file(viewer.dir.file("velr05.p1"), passage_file(30));
    // Page 0 is lines 2..3; page 1 lines 4..40, more than the window's 20 rows.
    std::string help = "  2  4" + std::string(21, ' ') + "  3 40\n";
    for (int line = 2; line <= 40; ++line) help += "help line " + std::to_string(line) + "\n";
    harness::write_file(viewer.dir.file("vel_r.hlp"), help);
    viewer.start("velr05.p1");
    const std::string before = harness::screen_text(*viewer.session);
    const harness::Cell corner_before = harness::cell(*viewer.session, 24, 4);

    viewer.keys(Key::f1);
    ASSERT_TRUE(harness::wait_for_text(*viewer.session, 4, "help line 4"))
        << harness::screen_text(*viewer.session);
    ASSERT_TRUE(harness::wait_for_text(*viewer.session, 23, "help line 23"));
    const Session& session = *viewer.session;
    EXPECT_EQ(harness::cell(session, 3, 4).glyph, "┌");
    EXPECT_EQ(harness::cell(session, 24, 4).glyph, "└") << "the rows past the window are dropped";
    EXPECT_EQ(harness::cell(session, 24, 77).glyph, "┘");
    EXPECT_NE(harness::cell(session, 3, 4).bg, harness::cell(session, 4, 5).bg) << "the frame is inverse";
    EXPECT_EQ(harness::screen_text(session).find("help line 24"), std::string::npos);

    viewer.keys(Key::escape);
    viewer.keys(Key::down);
    harness::send(*viewer.session, "x");
    viewer.settle();
    EXPECT_NE(harness::screen_text(*viewer.session), before) << "only Space closes the help";
    harness::send(*viewer.session, " ");
    EXPECT_TRUE(viewer.screen_becomes(before)) << harness::screen_text(*viewer.session);
    EXPECT_TRUE(same_cell(harness::cell(*viewer.session, 24, 4), corner_before));

    // The window stays made: help opens again.
    viewer.keys(Key::f1);
    EXPECT_TRUE(harness::wait_for_text(*viewer.session, 4, "help line 4"));
    harness::send(*viewer.session, " ");
    EXPECT_TRUE(viewer.screen_becomes(before));
    viewer.finish();
}

TEST(PassageShort, AShortPassageShowsBlanksPastItsEndAfterALongerOne) {
    Viewer viewer;
    harness::write_file(viewer.dir.file("velr05.p1"), passage_file(60, "long passage "));
    harness::write_file(viewer.dir.file("velr06.p1"), passage_file(3));
    viewer.start("velr06.p1", "velr05.p1");
    EXPECT_EQ(window_rows(*viewer.session), lines_from(2, 6, 3));

    viewer.keys(Key::home);
    EXPECT_TRUE(viewer.page_becomes(page_rows(1, 4, 3))) << harness::screen_text(*viewer.session);
    viewer.keys(Key::page_up);
    EXPECT_TRUE(viewer.page_becomes(page_rows(20, 19, 3))) << "an empty page marked as the end";
    viewer.keys(Key::page_down);
    EXPECT_TRUE(viewer.page_becomes(page_rows(1, 4, 3)));
    viewer.keys(Key::end);
    EXPECT_TRUE(viewer.rows_become(lines_from(2, 6, 3)));
    EXPECT_EQ(harness::screen_text(*viewer.session).find("long passage"), std::string::npos);
    viewer.finish();
}

}  // namespace
