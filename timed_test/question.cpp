// The question screen and the answer sheet. While the sheet waits for a key it
// keeps the clock going: it ticks, then sleeps until the next whole second or
// the next key, whichever comes first.
//
// Numbers from the item file are bounds-checked where they index: a question
// number outside 1..40 is shown but has no answer code to read or record, and a
// letter set other than 1 is the A-D set.
#include "timed_test/question.hpp"

#include <cstdint>
#include <optional>

#include "platform/clock.hpp"
#include "platform/keyboard.hpp"
#include "shared/letters.hpp"
#include "timed_test/clock.hpp"
#include "timed_test/screen.hpp"
#include "toolkit/marks.hpp"
#include "toolkit/toolkit.hpp"

namespace timed_test {

namespace {

namespace field = course::field;
namespace scan = platform::scan;

// A wake a little past the second, so the new second has surely begun.
constexpr int tick_margin_ms = 5;

// The box of the recorded answer: SKIP for none or a skip, or for a code that
// names no box.
int recorded_box(const record::student_record& record, int number) {
    const int code = record::answer_of(record, number);
    return code >= 1 && code <= 4 ? code : 0;
}

// The next key, with the clock ticking while none is waiting; nullopt when the
// time runs out.
std::optional<toolkit::key_code> next_key(test_state& state) {
    while (!platform::key_waiting()) {
        if (clock_tick(state)) return std::nullopt;
        platform::wait_for_key(platform::milliseconds_to_next_second() + tick_margin_ms);
    }
    return toolkit::window_getche(toolkit::window::frame);
}

struct answer {
    answer_end end;
    int box;  // the box chosen, 0 for SKIP
};

// The answer sheet: the X starts on `box`; the letter keys, Enter, the arrows
// and Space are the mark's, the function keys and the passage keys are taken here.
answer take_answer(test_state& state, const toolkit::mark_boxes& boxes, int box) {
    bool no_explanation = false;
    for (;;) {
        const toolkit::mark_result mark = toolkit::move_mark(boxes, box, [&state] { return next_key(state); });
        box = mark.box;
        if (mark.end == toolkit::mark_end::chosen) return {answer_end::answered, box};
        if (mark.end == toolkit::mark_end::escape || state.clock.expired) return {answer_end::leave, box};
        if (platform::key_char(mark.key) != 0) continue;
        const std::uint8_t scan_code = platform::key_scan(mark.key);
        if (scan_code == scan::f3) return {answer_end::previous, box};
        if (scan_code == scan::f7) toggle_clock(state.clock);
        else if (question_screen::take_screen_key(state.screen, scan_code, no_explanation) ==
                 question_screen::screen_key::status)
            show_time_status(state);
    }
}

}  // namespace

answer_end test_question(test_state& state) {
    const std::string_view header = course::item_line(state.items, state.question_line);
    question_screen::show_passage(state.screen, test_screen, course::header_field(header, field::passage));
    const int number = course::header_field(header, field::question_number);
    question_screen::draw_header(test_screen, state.record.name, header);
    question_screen::draw_question_text(state.items, state.question_line);
    const int letter_set = letters::letter_set(course::header_field(header, field::letter_set));
    question_screen::draw_letter_row(test_screen, letter_set);

    const answer given = take_answer(state, question_screen::mark_boxes(test_screen, letter_set),
                                     recorded_box(state.record, number));
    if (given.end == answer_end::answered) {
        if (std::int16_t* code = record::answer_code(state.record, number))
            *code = static_cast<std::int16_t>(given.box == 0 ? record::answer_skipped : given.box);
    }
    return given.end;
}

}  // namespace timed_test
