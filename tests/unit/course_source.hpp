// A complete small course in the source format, for the course tool's tests:
// written into a directory by its constructor, changed file by file with write().
// Header-only.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace course_fixture {

namespace fs = std::filesystem;

// Every passage has six paragraphs of 31 words, every question the same short
// shape, and its explanations begin "Because".
struct course_source {
    fs::path root;
    explicit course_source(const fs::path& where) : root(where) {
        fs::create_directories(root / "test");
        fs::create_directories(root / "skill");
        fs::create_directories(root / "help");
        for (int file = 5; file <= 8; ++file) write("test/velr0" + std::to_string(file) + ".txt", item(file - 4, 1, 10, false));
        for (int set = 1; set <= 8; ++set)
            write("skill/velrs0" + std::to_string(set) + ".txt", item(set, 2, 5, true));
        for (std::string name : {"menu1", "vel_r", "vel_rx", "vel_rt", "vel_rts", "vel_rs"})
            write("help/" + name + ".txt", name == "menu1" ? "page 0\nMenu help\n" : "page 0\nIntro\n\npage 1\nKeys\nMore\n");
        fs::create_directories(root / "logo");
        write("logo/vellogo.txt", logo_text(black_logo()));
    }
    void write(const std::string& name, const std::string& text) const { std::ofstream(root / name) << text; }

    // The logo's 200 rows of 320 pixels, all black, and as the source has them.
    static std::vector<std::string> black_logo() { return std::vector<std::string>(200, std::string(320, '.')); }
    static std::string logo_text(const std::vector<std::string>& rows) {
        std::string text;
        for (const std::string& row : rows) text += row + "\n";
        return text;
    }

    static std::string passage_block(const std::string& file, int topic) {
        std::string text = "passage " + file + "\ntitle: A Title\ntopic: " + std::to_string(topic) + "\n\n";
        for (int p = 0; p < 6; ++p) {
            for (int w = 0; w < 30; ++w) text += "word ";
            text += "end.\n\n";
        }
        return text;
    }
    static std::string question_block(int n) {
        const std::string labels = n % 2 == 1 ? "ABCD" : "FGHJ";
        std::string text = "question\nstem: Stem of question " + std::to_string(n) + "?\n";
        for (char l : labels) text += std::string(1, l) + ": Choice " + l + "\n";
        text += "key: " + std::string(1, labels[static_cast<std::size_t>((n - 1) % 4)]) + "\n";
        for (char l : labels) text += std::string("why ") + l + ": Because " + l + ".\n";
        return text + "\n";
    }
    static std::string item(int file, int passages, int per_passage, bool skill) {
        std::string text;
        int n = 1;
        for (int p = 0; p < passages; ++p) {
            char name[32];
            if (skill)
                std::snprintf(name, sizeof name, "velrs%02d.p1", 2 * file - 1 + p);
            else
                std::snprintf(name, sizeof name, "velr%02d.p1", 4 + file);
            text += passage_block(name, skill ? (file + 1) / 2 : file);
            for (int q = 0; q < per_passage; ++q) text += question_block(n++);
        }
        return text;
    }
};

}  // namespace course_fixture
