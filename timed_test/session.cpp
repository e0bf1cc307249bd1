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

#include "platform/terminal.hpp"
#include "platform/video.hpp"
#include "shared/course.hpp"
#include "shared/screens/help_screen.hpp"
#include "shared/screens/program_files.hpp"
#include "shared/screens/question_screen.hpp"
#include "timed_test/clock.hpp"
#include "timed_test/question.hpp"
#include "timed_test/screen.hpp"
#include "timed_test/state.hpp"
#include "toolkit/toolkit.hpp"

namespace timed_test {

namespace {

constexpr int item_file_count = 4;

// Loads item file `file`; the time the load takes is given back to the student.
void load_items(test_state& state, int file) {
    add_load_time(state.clock,
                  program_files::read_items(state.items, course::file_name(course::test_item_files, file)));
}

// The question at the walk's place in the loaded file.
void settle(test_state& state) {
    state.question_line = course::question_start_at(state.items, state.current_position);
}

// The next question after an answer; false past the last one.
bool move_forward(test_state& state) {
    ++state.current_position;
    if (course::question_start_at(state.items, state.current_position) == 0) {
        if (state.current_file >= item_file_count) return false;
        ++state.current_file;
        load_items(state, state.current_file);
        state.current_position = 0;
    }
    settle(state);
    return true;
}

// The question before (F3); on question 1 the student is told and stays there.
void move_back(test_state& state) {
    --state.current_position;
    if (state.current_position >= 0) {
        settle(state);
        return;
    }
    --state.current_file;
    if (state.current_file <= 0) {
        state.current_file = 1;
        state.current_position = 0;
        settle(state);
        show_status(state, status_message::first_question);
        return;
    }
    load_items(state, state.current_file);
    state.current_position = course::last_question_position(state.items);
    settle(state);
}

// After the last question: Space reviews from question 1, ESC leaves.
status_end review_step(test_state& state) {
    if (show_status(state, status_message::last_question) == status_end::leave) return status_end::leave;
    state.current_file = 1;
    load_items(state, state.current_file);
    state.current_position = 0;
    settle(state);
    return status_end::closed;
}

// The first question never reached; false when there is none left to reach.
bool find_resume_point(test_state& state) {
    const auto& codes = state.record.answer_codes;
    const auto first_open = std::find(codes.begin(), codes.end(), record::answer_none);
    if (first_open == codes.end()) return false;
    const int question = static_cast<int>(first_open - codes.begin());
    state.current_file = question / course::questions_per_file + 1;
    load_items(state, state.current_file);
    state.current_position = question % course::questions_per_file;
    settle(state);
    if (state.question_line != 0) return true;
    // A short file ends before that place: the next question the course has.
    --state.current_position;
    return move_forward(state);
}

// The questions from the resume point on, until the test is left.
toolkit::suite_exit take_questions(test_state& state) {
    for (;;) {
        const answer_end end = test_question(state);
        if (end == answer_end::leave) break;
        if (end == answer_end::previous) {
            move_back(state);
            continue;
        }
        save_progress(state);
        if (!move_forward(state) && review_step(state) == status_end::leave) break;
    }
    write_record(state);
    return toolkit::suite_exit::ended;
}

}  // namespace

toolkit::suite_exit run() {
    platform::start();
    platform::set_video_mode(platform::mode_colour_text);
    toolkit::start_up();
    test_state state;
    question_screen::open_screen(test_screen);
    question_screen::draw_frame(test_screen);
    program_files::read_help(state.screen.help, test_screen.help_file);
    program_files::read_record(state.record);
    help::show_help_page(state.screen.help, 0);
    start_clock(state);
    if (!find_resume_point(state)) {
        show_status(state, status_message::test_completed);
        return toolkit::suite_exit::ended;
    }
    start_clock(state);
    // From here on a closed terminal or a kill saves the record as ESC would;
    // the state goes with this function, so the save goes before it returns.
    platform::on_hangup([](void* context) { save_progress(*static_cast<test_state*>(context)); }, &state);
    const toolkit::suite_exit status = take_questions(state);
    platform::on_hangup(nullptr, nullptr);
    return status;
}

}  // namespace timed_test
