// Expected screens for end-to-end tests: a screen as its glyphs, one UTF-8
// string per cell, compared whole with what the emulator shows.
#pragma once

#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace harness {

struct Grid {
    std::vector<std::vector<std::string>> cells =
        std::vector<std::vector<std::string>>(25, std::vector<std::string>(80, " "));

    void put(int row, int col, std::string_view text) {
        for (char ch : text) cells.at(row).at(col++) = std::string(1, ch);
    }
    // Rows joined by newlines, as screen_text() gives them.
    std::string text() const {
        std::string out;
        for (const auto& row : cells) {
            for (const auto& glyph : row) out += glyph;
            out += '\n';
        }
        return out;
    }
};

// Window 0 of the suite's programs: the single-line frame on rows 0..24,
// columns 0..78, the title centred on the top line.
inline Grid framed_screen(std::string_view title) {
    Grid grid;
    for (int row = 1; row < 24; ++row) grid.cells[row][0] = grid.cells[row][78] = "│";
    for (int col = 1; col < 78; ++col) grid.cells[0][col] = grid.cells[24][col] = "─";
    grid.cells[0][0] = "┌";
    grid.cells[0][78] = "┐";
    grid.cells[24][0] = "└";
    grid.cells[24][78] = "┘";
    grid.put(0, static_cast<int>(78 - title.size()) / 2, title);
    return grid;
}

// The text a course line shows: the markup characters take effect and are never
// shown, a line end is no cell, blanks at the end are dropped, and with the
// skill builders' escape on, "~1" is the degree sign.
inline std::string shown_text(std::string_view line, bool tilde_escape = false) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (tilde_escape && c == '~' && i + 1 < line.size() && line[i + 1] == '1') {
            text += "°";
            ++i;
        } else if (c != '{' && c != '@' && c != '}' && c != '\n' && c != '\r') {
            text += c;
        }
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// A student record file: the name, a full clock, the status, the spare number
// and forty answer codes (all unanswered unless given).
inline std::string record_text(std::string_view name, std::string_view status = "0",
                               std::string_view codes = std::string_view()) {
    std::string answers = codes.empty() ? std::string(40, '0') : std::string(codes);
    return std::string(name) + "\n2100\n2100\n" + std::string(status) + "\n99\n" + answers;
}

// A record file as the programs write it, read strictly: six lines, the last
// (forty answer digits) without a line end; well_formed is false for anything else.
struct Record {
    bool well_formed = false;
    std::string name;
    int seconds = -1, seconds_copy = -1, status = -1, spare = -1;
    std::string codes;
};

inline Record parse_record(const std::optional<std::string>& text) {
    Record record;
    static const std::regex layout(R"(([^\n]*)\n(\d{4})\n(\d{4})\n(\d)\n(\d\d)\n([0-9]{40}))");
    std::smatch match;
    if (!text || !std::regex_match(*text, match, layout)) return record;
    record.well_formed = true;
    record.name = match[1];
    record.seconds = std::stoi(match[2]);
    record.seconds_copy = std::stoi(match[3]);
    record.status = std::stoi(match[4]);
    record.spare = std::stoi(match[5]);
    record.codes = match[6];
    return record;
}

}  // namespace harness
