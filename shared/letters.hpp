// The letters of a question's four choices and the names of its topic area, as
// the question screens show them. A question's letter set comes from its header:
// 1 labels the choices F, G, H, J, any other value A, B, C, D. Either way the
// answer code is the choice's position 1..4.
#pragma once

#include <array>
#include <string_view>

namespace letters {

constexpr int set_a_to_d = 0, set_f_to_j = 1;

// The letter set that a header's letter-set field names.
constexpr int letter_set(int field) { return field == 1 ? set_f_to_j : set_a_to_d; }

struct letter_set_row {
    std::string_view test_letter_row;      // the timed test's row above its five boxes
    std::string_view test_keys;            // the timed test's keys: SKIP's, then the choices'
    std::string_view tutorial_letter_row;  // the tutorial's row above its four boxes
    std::string_view choice_keys;          // the four choices' keys
};
constexpr std::array<letter_set_row, 2> letter_sets = {{
    {" SKIP   A     B     C     D", "sabcd", "  A      B      C      D", "abcd"},
    {" SKIP   F     G     H     J", "sfghj", "  F      G      H      J", "fghj"},
}};

constexpr const letter_set_row& set_row(int set) {
    return letter_sets[set == set_f_to_j ? 1 : 0];
}

// Labels by index: 0 for no choice, 1..4 the A-D set's, 5..8 the F-J set's.
constexpr int label_count = 9;
// The choice box and the explanation headers.
constexpr std::array<std::string_view, label_count> long_labels = {
    "skipped", " A ", " B ", " C ", " D ", " F ", " G ", " H ", " J "};
// The mark over the first two cells of a choice's line in the question text.
constexpr std::array<std::string_view, label_count> short_labels = {
    " ", "A ", "B ", "C ", "D ", "F ", "G ", "H ", "J "};

// The label index of choice `position` in a letter set; 0 for a position
// outside 1..4 (no answer, a skip, or a number no choice has).
constexpr int label_index(int set, int position) {
    if (position < 1 || position > 4) return 0;
    return (set == set_f_to_j ? 4 : 0) + position;
}
constexpr std::string_view long_label(int set, int position) {
    return long_labels[static_cast<std::size_t>(label_index(set, position))];
}
constexpr std::string_view short_label(int set, int position) {
    return short_labels[static_cast<std::size_t>(label_index(set, position))];
}

// Topic areas as the question screens' header names them, 18 characters each;
// entry 0 (and any number outside 1..4) is a blank.
constexpr std::array<std::string_view, 5> topic_names = {
    " ", " PROSE FICTION    ", " HUMANITIES       ", " SOCIAL STUDIES   ", " NATURAL SCIENCES "};

constexpr std::string_view topic_name(int topic) {
    return topic >= 1 && topic <= 4 ? topic_names[static_cast<std::size_t>(topic)] : topic_names[0];
}

}  // namespace letters
