// The tutorial's driver. The record is read at start; it is rewritten whole at
// ESC, at the end of the run, after every first try, and when a hangup or a
// terminate signal ends the program. A run that finds every question done
// writes nothing.
//
// An item file with fewer than ten questions ends where its question start
// table has its first 0: the run goes on with the next file's first question,
// and ends after the fourth file's last one. No question is ever read from an
// empty entry.
#include "tutor/session.hpp"

#include <algorithm>

#include "platform/terminal.hpp"
#include "shared/course.hpp"
#include "shared/screens/program_files.hpp"
#include "toolkit/toolkit.hpp"
#include "tutor/screen.hpp"

namespace tutor {

namespace {


void save_record(const tutorial_state& state) {
    program_files::write_record(state.record, tutorial_status(state.record));
}

// A first try is the student's answer: kept and saved at once. A question
// number outside the test has nowhere to keep it.
void keep_first_try(tutorial_state& state, int question_number, int choice) {
    std::int16_t* code = record::answer_code(state.record, question_number);
    if (code == nullptr) return;
    *code = static_cast<std::int16_t>(choice);
    save_record(state);
}

toolkit::suite_exit end_of_run(const tutorial_state& state) {
    two_try::show_status(state.teaching, topic_status::message::last_question);
    save_record(state);
    return toolkit::suite_exit::ended;
}

// The questions from the current one to the end, or to ESC.
toolkit::suite_exit take_questions(tutorial_state& state) {
    for (;;) {
        if (ask_question(state) == two_try::question_end::escape) {
            save_record(state);
            return toolkit::suite_exit::ended;
        }
        ++state.walk.index;
        if (!two_try::settle(state.teaching, state.walk)) return end_of_run(state);
    }
}

}  // namespace

std::int16_t tutorial_status(const record::student_record& record) {
    return record.answer_codes[record::question_count - 1] == record::answer_none
               ? record::status_tutorial_in_progress
               : record::status_tutorial_completed;
}

two_try::question_end ask_question(tutorial_state& state) {
    const two_try::question shown = two_try::show_question(state.teaching, state.walk.line, state.record.name);
    const two_try::first_try first = two_try::take_first_try(state.teaching, shown);
    if (first.end == two_try::question_end::escape) return two_try::question_end::escape;
    keep_first_try(state, shown.fields.number, first.choice);
    return two_try::finish_question(state.teaching, shown, first.choice);
}

toolkit::suite_exit run_tutorial() {
    tutorial_state state;
    state.teaching.program = &tutorial;
    two_try::open_screen(state.teaching);
    program_files::read_record(state.record);
    const auto& codes = state.record.answer_codes;
    const auto open = std::find(codes.begin(), codes.end(), record::answer_none);
    if (open == codes.end()) {
        two_try::show_status(state.teaching, topic_status::message::test_completed);
        return toolkit::suite_exit::ended;
    }
    const int first = static_cast<int>(open - codes.begin());
    two_try::enter_file(state.teaching, state.walk, first / course::questions_per_file + 1);
    state.walk.index = first % course::questions_per_file;
    const bool any = two_try::settle(state.teaching, state.walk);
    help::show_help_page(state.teaching.screen.help, 0);
    if (!any) return end_of_run(state);
    // From here on a closed terminal or a kill saves the record as ESC would;
    // the state goes with this function, so the save goes before it returns.
    platform::on_hangup([](void* context) { save_record(*static_cast<const tutorial_state*>(context)); }, &state);
    const toolkit::suite_exit status = take_questions(state);
    platform::on_hangup(nullptr, nullptr);
    return status;
}

}  // namespace tutor
