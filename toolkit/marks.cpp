// The mark among boxes. A letter names its box by position, whatever box the
// mark is on; Space moves on like the forward arrow.
#include "toolkit/marks.hpp"

#include "platform/keyboard.hpp"

namespace toolkit {

mark_end step_mark(const mark_boxes& boxes, int& box, key_code key) {
    const int count = static_cast<int>(boxes.places.size());
    const std::uint8_t character = platform::key_char(key);
    if (character != 0) {
        const int position = find_char(boxes.letter_keys, lower_case(character));
        if (position != 0) {
            box = position - 1;
            return mark_end::chosen;
        }
        if (character == key_character::enter) return mark_end::chosen;
        if (character == key_character::escape && boxes.escape_leaves) return mark_end::escape;
        if (character != key_character::space) return mark_end::other_key;
        ++box;
    } else {
        const std::uint8_t scan = platform::key_scan(key);
        const bool across = boxes.axis == mark_axis::across;
        if (scan == (across ? platform::scan::left : platform::scan::up)) --box;
        else if (scan == (across ? platform::scan::right : platform::scan::down)) ++box;
        else return mark_end::other_key;
    }
    if (box >= count) box = 0;
    if (box < 0) box = count - 1;
    return mark_end::moved;
}

void put_mark(const mark_boxes& boxes, int box, std::string_view mark, int attribute) {
    if (box < 0 || box >= static_cast<int>(boxes.places.size())) return;
    const mark_place& place = boxes.places[static_cast<std::size_t>(box)];
    window_puts_at(boxes.w, place.row, place.column, mark, attribute);
}

mark_result move_mark(const mark_boxes& boxes, int box) {
    return move_mark(boxes, box, [&boxes]() -> std::optional<key_code> { return window_getche(boxes.w); });
}

}  // namespace toolkit
