// The shared question screen. Every routine writes only what its program's
// description says, in the order the programs have always written it, so the
// screen, the cursor and the markup state at each key read stay as they were.
//
// Numbers from the item file are bounds-checked where they index: lines are read
// inside the item buffer only, and a topic outside 1..4 shows the blank name.
#include "shared/screens/question_screen.hpp"

#include <algorithm>
#include <cstdio>

#include "platform/keyboard.hpp"
#include "shared/screens/program_files.hpp"

namespace question_screen {

namespace {

using toolkit::window;
namespace attribute = toolkit::attribute;
namespace field = course::field;
namespace scan = platform::scan;

// An explanation window whose top frame is above this row reaches into the
// passage window.
constexpr int passage_window_end = passage::passage_windows[0].place.bottom + 1;

}  // namespace

void make_windows(const description& screen) {
    toolkit::make_windows(screen.windows);
    passage::make_passage_windows();
}

void open_screen(const description& screen) {
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    make_windows(screen);
}

void draw_frame(const description& screen) {
    toolkit::show_window(window::frame);
    toolkit::show_window(window::question);
    toolkit::draw_texts(std::span(&screen.key_legend, 1));
    toolkit::show_window(window::passage);
    toolkit::draw_texts(std::span(&screen.answer_row, 1));
    passage::passage_legend(screen.passage_legend.lead, screen.passage_legend.row, screen.passage_legend.column);
}

bool show_passage(screen_state& state, const description& screen, int number) {
    if (number == state.passage_number) return false;
    if (number <= 0 && screen.missing_passage == no_passage::keeps_shown) return false;
    program_files::read_passage(state.passage.text, course::file_name(screen.passage_files, number));
    passage::show_passage(state.passage);
    state.passage_number = number;
    return true;
}

void draw_header(const description& screen, std::string_view student_name, std::string_view header) {
    char number[16];
    std::snprintf(number, sizeof number, screen.header.number_format,
                  course::header_field(header, field::question_number));
    toolkit::window_puts_at(window::frame, number_row, 2, "QUESTION: ", attribute::normal);
    toolkit::window_puts_at(window::frame, number_row, 12, number, attribute::yellow);
    if (screen.header.student) {
        toolkit::window_puts_at(window::frame, name_row, 2, "STUDENT: ", attribute::normal);
        toolkit::window_puts_at(window::frame, name_row, 11, student_name, attribute::cyan);
    }
    if (screen.header.topic) {
        toolkit::window_puts_at(window::frame, name_row, 51, "TOPIC: ", attribute::normal);
        toolkit::window_puts_at(window::frame, name_row, 57,
                                letters::topic_name(course::header_field(header, field::topic)), attribute::cyan);
    }
}

void put_item_lines(window w, const course::item_file& items, int first, int last, int colour) {
    for (int line = std::max(first, 1); line <= std::min(last, course::item_max_line); ++line)
        toolkit::window_puts(w, course::item_line(items, line), colour);
}

void draw_question_text(const course::item_file& items, int question_line) {
    const int text_lines = course::header_field(course::item_line(items, question_line), field::text_lines);
    toolkit::clear_window(window::question);
    toolkit::window_xy(window::question, 0, 0);
    put_item_lines(window::question, items, question_line + 1, question_line + text_lines, attribute::cyan);
}

void draw_letter_row(const description& screen, int letter_set) {
    toolkit::window_puts_at(window::frame, letter_row, 0, letters::set_row(letter_set).*screen.boxes.letter_row,
                            attribute::normal);
}

toolkit::mark_boxes mark_boxes(const description& screen, int letter_set, int blocked) {
    return {window::frame, screen.boxes.places, letters::set_row(letter_set).*screen.boxes.keys,
            toolkit::mark_axis::across, true, blocked};
}

screen_key take_screen_key(screen_state& state, std::uint8_t scan_code, bool& explanation_open) {
    switch (scan_code) {
        case scan::f1: help::show_help_page(state.help, 1); return screen_key::handled;
        case scan::f8: return screen_key::status;
        case scan::home: passage::show_full_passage(state.passage.text); return screen_key::handled;
        case scan::up:
        case scan::down:
            if (explanation_open && toolkit::window_state(window::explanation).top < passage_window_end) {
                close_explanation();
                explanation_open = false;
            }
            if (scan_code == scan::up) passage::scroll_passage_up(state.passage);
            else passage::scroll_passage_down(state.passage);
            return screen_key::handled;
        default: return screen_key::other;
    }
}

void open_explanation(std::string_view title, const toolkit::rectangle& place) {
    toolkit::make_window(window::explanation, title, place, toolkit::border::framed);
    toolkit::show_window(window::explanation, toolkit::frame_style::double_line);
    toolkit::clear_window(window::explanation);
    toolkit::window_xy(window::explanation, 0, 0);
}

void close_explanation() { toolkit::hide_window(window::explanation, toolkit::on_hide::release); }

}  // namespace question_screen
