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
#include <cstdlib>

#include "platform/terminal.hpp"
#include "shared/course.hpp"
#include "shared/record.hpp"
#include "shared/screens/transitional.hpp"
#include "toolkit/toolkit.hpp"
#include "tutor/program.hpp"
#include "tutor/question.hpp"
#include "tutor/status.hpp"

namespace tutor {

int current_passage = 1;
int question_index = 0;
int question_line = 0;

namespace {

constexpr int passage_count = 4;

void save_record() { record::write_scores(tutorial_status); }

void record_first_try(int question_number, int choice) {
    if (question_number < 1 || question_number > record::question_count) return;
    record::answer_codes[static_cast<std::size_t>(question_number - 1)] = static_cast<std::int16_t>(choice);
    save_record();
}

constexpr program_description tutorial = {
    " VEL READING - [Tutorial Mode] ",
    "vel_rt.hlp",
    course::test_passage_files,
    {13, "                                  CORRECT", "  TOPIC           QUESTIONS    try 1   try 2",
     " %s   %2d        %2d      %2d", false, 8, 9, 15, 20, true},
    true,
    false,
    record_first_try,
};

void enter_passage(int passage) {
    current_passage = passage;
    course::read_file(items, course::file_name(course::test_item_files, passage));
}

// The question at question_index of the loaded file or, past its last one, the
// first of the next file that has one; false past the fourth file.
bool settle() {
    for (;;) {
        question_line = course::question_start_at(question_index);
        if (question_line != 0) return true;
        if (current_passage >= passage_count) return false;
        enter_passage(current_passage + 1);
        question_index = 0;
    }
}

[[noreturn]] void end_of_run() {
    show_status(message_last_question);
    save_record();
    std::exit(exit_status);
}

}  // namespace

std::int16_t tutorial_status() {
    return record::answer_codes[record::question_count - 1] == record::answer_none
               ? record::status_tutorial_in_progress
               : record::status_tutorial_completed;
}

void run_tutorial() {
    program = &tutorial;
    open_screen();
    record::read_scores();
    const auto open = std::find(record::answer_codes.begin(), record::answer_codes.end(), record::answer_none);
    if (open == record::answer_codes.end()) {
        show_status(message_test_completed);
        std::exit(exit_status);
    }
    const int first = static_cast<int>(open - record::answer_codes.begin());
    enter_passage(first / course::questions_per_file + 1);
    question_index = first % course::questions_per_file;
    const bool any = settle();
    help::show_help_page(help_text, 0);
    if (!any) end_of_run();
    // From here on a closed terminal or a kill saves the record as ESC would.
    platform::on_hangup([](void*) { save_record(); }, nullptr);
    for (;;) {
        if (ask_question(question_line) == question_escape) {
            save_record();
            std::exit(exit_status);
        }
        ++question_index;
        if (!settle()) end_of_run();
    }
}

}  // namespace tutor
