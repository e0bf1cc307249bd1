// One mark among boxes: the X that the menus, setup's No/Yes and the question
// screens' answer rows move with the arrow keys or Space and take with Enter or
// a box's letter. Each program's boxes are data (where each mark goes, which
// letters choose, which arrows move); keys the mark does not use go back to the
// caller, which acts on them and asks again.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "toolkit/toolkit.hpp"

namespace toolkit {

// Where one box's mark goes: an interior row and column of the boxes' window.
struct mark_place {
    int row, column;
};

// Which arrow keys move the mark: Left and Right, or Up and Down.
enum class mark_axis { across, down };

struct mark_boxes {
    window w;                          // the window the boxes are in, and the keys are read through
    std::span<const mark_place> places;
    std::string_view letter_keys;      // the letter at position n chooses box n, in either case
    mark_axis axis;
    bool escape_leaves;                // ESC ends the choice; where it does not, ESC is a key like any other
    int blocked = -1;                  // a box that gets no X (it shows its own mark); -1 for none
};

// What one key does to the mark.
enum class mark_end {
    moved,      // the mark moved (or stayed): read the next key
    chosen,     // a letter or Enter chose a box
    escape,     // ESC, where it leaves
    other_key,  // a key the mark does not use: the caller's
};

// Applies one key: the box moves, wrapping at either end, or the key ends the
// choice. `box` is the mark's box before and after.
mark_end step_mark(const mark_boxes& boxes, int& box, key_code key);

struct mark_result {
    mark_end end;   // chosen, escape or other_key
    int box;        // the box chosen, or the mark's box when it ended otherwise
    key_code key;   // the key that ended it
};

void put_mark(const mark_boxes& boxes, int box, std::string_view mark, int attribute);

// Shows the X on `box`, then takes keys from next_key until one ends the
// choice; the X is off the boxes when it returns after a key. next_key gives
// nullopt to end the choice at once (the timed test's clock), which comes back
// as other_key with key 0 and leaves the X where it is.
template <typename NextKey>
mark_result move_mark(const mark_boxes& boxes, int box, NextKey&& next_key) {
    for (;;) {
        if (box != boxes.blocked) put_mark(boxes, box, "X", attribute::cyan);
        const std::optional<key_code> key = next_key();
        if (!key) return {mark_end::other_key, box, 0};
        if (box != boxes.blocked) put_mark(boxes, box, " ", attribute::normal);
        const mark_end end = step_mark(boxes, box, *key);
        if (end != mark_end::moved) return {end, box, *key};
    }
}

// The same, with keys read through the boxes' window.
mark_result move_mark(const mark_boxes& boxes, int box);

}  // namespace toolkit
