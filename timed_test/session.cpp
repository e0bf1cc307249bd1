// The timed test's driver. The record is read at start and rewritten whole after
// every answer, so leaving by ESC, running out of time, closing the terminal or
// a power cut all keep every answer given. The one run that writes nothing is a
// test found complete at start.
//
// An item file that holds fewer than ten questions ends where its question start
// table has its first 0: the walk goes on with the next file's first question,
// back with F3 to the file's last one, and past the fourth file's last question
// to the review.
#include "timed_test/session.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/terminal.hpp"
#include "platform/video.hpp"
#include "shared/course.hpp"
#include "shared/screens/help_screen.hpp"
#include "shared/screens/passage_screen.hpp"
#include "shared/record.hpp"
#include "timed_test/clock.hpp"
#include "timed_test/question.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"

namespace timed_test {

std::int16_t current_file = 1;
std::int16_t current_position = 0;
std::int16_t question_line = 0;

namespace {

namespace attribute = toolkit::attribute;

constexpr int item_file_count = 4;
constexpr std::string_view help_file_name = "vel_r.hlp";
constexpr std::string_view title = " VEL READING - [Test Mode] ";
constexpr std::string_view key_row =
    " <ESC> EXIT :  <F1> HELP :  <F3> PREVIOUS :  <F7> TIME :  <F8> STATUS";
constexpr std::string_view answer_box_row =
    " [ ]   [ ]   [ ]   [ ]   [ ]  :                                     \n";
static_assert(answer_box_row.size() == 31 + 37 + 1);

course::item_buffer items;
help::help_buffer help_text;
passage::passage_view passage_text;

// Loads item file `file`; the time the load takes is given back to the student.
void load_items(int file) {
    add_load_time(course::read_file(items, course::file_name(course::test_item_files, file)));
}

void draw_frame() {
    toolkit::clear_screen();
    toolkit::set_cursor(0, 0);
    toolkit::make_window(0, title, 0, 0, 24, 78, 0);
    toolkit::make_window(1, "", 10, 2, 22, 76, 0);
    passage::make_passage_windows();
    toolkit::make_window(6, " SESSION STATUS ", 16, 10, 24, 62, 1);
    toolkit::show_window(0, 1);
    toolkit::show_window(1, 1);
    toolkit::put_string_at(24, 0, key_row, attribute::normal);
    toolkit::show_window(7, 1);
    toolkit::window_xy(0, 22, 0);
    toolkit::window_puts(0, answer_box_row, attribute::normal);
    passage::passage_legend("PASSAGE| Line", 23, 34);
}

// The next question after an answer; false past the last one.
bool move_forward() {
    ++current_position;
    if (course::question_start_at(current_position) == 0) {
        if (current_file >= item_file_count) return false;
        ++current_file;
        load_items(current_file);
        current_position = 0;
    }
    question_line = course::question_start_at(current_position);
    return true;
}

// The question before (F3); on question 1 the student is told and stays there.
void move_back() {
    --current_position;
    if (current_position >= 0) {
        question_line = course::question_start_at(current_position);
        return;
    }
    --current_file;
    if (current_file <= 0) {
        current_file = 1;
        current_position = 0;
        question_line = course::question_start_at(0);
        show_status(message_first_question);
        return;
    }
    load_items(current_file);
    current_position = static_cast<std::int16_t>(course::last_question_position());
    question_line = course::question_start_at(current_position);
}

// After the last question: Space reviews from question 1, ESC leaves.
void review_step() {
    show_status(message_last_question);
    current_file = 1;
    load_items(current_file);
    current_position = 0;
    question_line = course::question_start_at(0);
}

[[noreturn]] void end_complete() {
    show_status(message_test_completed);
    std::exit(exit_status);
}

// The first question never reached; false when there is none left to reach.
bool find_resume_point() {
    const auto first_open = std::find(record::answer_codes.begin(), record::answer_codes.end(),
                                      record::answer_none);
    if (first_open == record::answer_codes.end()) return false;
    const int question = static_cast<int>(first_open - record::answer_codes.begin());
    current_file = static_cast<std::int16_t>(question / course::questions_per_file + 1);
    load_items(current_file);
    current_position = static_cast<std::int16_t>(question % course::questions_per_file);
    question_line = course::question_start_at(current_position);
    if (question_line != 0) return true;
    // A short file ends before that place: the next question the course has.
    --current_position;
    return move_forward();
}

}  // namespace

int run() {
    platform::start();
    platform::set_video_mode(platform::mode_colour_text);
    toolkit::start_up();
    for (int box = 0; box < box_count; ++box) box_columns[static_cast<std::size_t>(box)] = 6 * box + 2;
    clock_shown = 1;
    loaded_passage = -1;

    draw_frame();
    program_files::read_help(help_text, help_file_name);
    record::read_scores();
    help::show_help_page(help_text, 0);
    start_clock();
    if (!find_resume_point()) end_complete();
    start_clock();
    // From here on a closed terminal or a kill saves the record as ESC would.
    platform::on_hangup([](void*) { save_progress(); }, nullptr);

    for (;;) {
        const int answer = test_question(items, question_line, help_text, passage_text);
        if (answer == leave_question) leave_test();
        if (answer == previous_question) {
            move_back();
            continue;
        }
        save_progress();
        if (!move_forward()) review_step();
    }
}

}  // namespace timed_test
