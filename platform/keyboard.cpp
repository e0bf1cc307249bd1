// The PC keyboard on a terminal.
//
// A terminal sends a key as one byte (printable ASCII, a control code), as a
// UTF-8 character, or as an escape sequence that starts with ESC (0x1B). The
// decoder turns the bytes at the head of the queue into one PC key code: the
// scan code a US PC keyboard gives for that key in the high byte, the character
// in the low byte (0 for keys without one). It answers one of three things: a
// complete key, "need more" (the bytes are the start of a known sequence and the
// rest may still be on its way), or "not a sequence" (bytes to drop). A lone ESC
// is only the ESC key once no further byte has followed within a short wait.
//
// The known escape sequences are one table of rows, grouped by the family of
// terminals that sends them. Rows marked as templates also stand for their
// modifier variants (Shift, Alt, Ctrl and their combinations), which the table
// builder generates at compile time; a modified key gets the PC's own code for
// that combination where the PC has one, otherwise the unmodified key's code.
//
// The byte queue lives in the run's shared state, so keys typed ahead survive the
// hand-over from one program to the next.
#include "platform/keyboard.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <string_view>

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "platform/cp437.hpp"
#include "platform/run_state.hpp"
#include "platform/signals.hpp"
#include "platform/terminal.hpp"

namespace platform {

namespace {

constexpr std::uint8_t escape_byte = 0x1B;

// How long the bytes of one escape sequence may take to arrive after its ESC.
constexpr std::int64_t escape_wait_ms = 50;

// Longest control sequence the decoder waits for; a longer one without its final
// byte is dropped, so a stream of junk can never fill the queue.
constexpr std::size_t control_sequence_max = 32;

// PC codes of modified keys (the BIOS keyboard service's scan codes).
namespace pc {
constexpr std::uint8_t shift_f1 = 84, ctrl_f1 = 94, alt_f1 = 104;
constexpr std::uint8_t f11 = 133, f12 = 134;
constexpr std::uint8_t ctrl_left = 115, ctrl_right = 116, ctrl_end = 117, ctrl_page_down = 118,
                       ctrl_home = 119, ctrl_page_up = 132;
// Alt with a key of the digit row (1 .. 0, -, =) gives 120 .. 131: the key's scan code + 118.
constexpr std::uint8_t alt_digit_row_offset = 118;
constexpr std::uint8_t digit_row_first = 2, digit_row_last = 13;
// Ctrl-2 (Ctrl-@, byte 0) has no character on the PC.
constexpr std::uint8_t key_2 = 3;
}  // namespace pc

// Modifier bits as xterm encodes them: parameter m = 1 + bits.
constexpr unsigned modifier_shift = 1, modifier_alt = 2, modifier_ctrl = 4;
constexpr unsigned modifier_parameter_first = 2, modifier_parameter_last = 8;

// The PC's code for a key pressed with modifiers: Alt, then Ctrl, then Shift
// decide, as in the BIOS's translation; keys the PC has no such code for keep
// their unmodified code.
constexpr std::uint8_t modified_scan(std::uint8_t scan_code, unsigned modifiers) {
    if (scan_code >= scan::f1 && scan_code <= scan::f10) {
        const auto index = static_cast<std::uint8_t>(scan_code - scan::f1);
        if (modifiers & modifier_alt) return static_cast<std::uint8_t>(pc::alt_f1 + index);
        if (modifiers & modifier_ctrl) return static_cast<std::uint8_t>(pc::ctrl_f1 + index);
        if (modifiers & modifier_shift) return static_cast<std::uint8_t>(pc::shift_f1 + index);
        return scan_code;
    }
    if (modifiers & modifier_ctrl) {
        switch (scan_code) {
            case scan::left: return pc::ctrl_left;
            case scan::right: return pc::ctrl_right;
            case scan::end: return pc::ctrl_end;
            case scan::page_down: return pc::ctrl_page_down;
            case scan::home: return pc::ctrl_home;
            case scan::page_up: return pc::ctrl_page_up;
            default: break;
        }
    }
    return scan_code;
}

// Which modifier variants a table row stands for besides itself.
enum class variants : std::uint8_t {
    none,
    letter,  // xterm CSI 1 ; m X, X the row's final byte
    tilde,   // xterm CSI n ; m ~, and rxvt's CSI n ^ (Ctrl), CSI n $ (Shift), CSI n @ (both)
};

struct sequence_row {
    std::string_view bytes;
    std::uint8_t scan_code;
    std::uint8_t character;
    variants forms;
};

using enum variants;

// The escape sequences terminals send for keys. CSI is ESC [, SS3 is ESC O.
constexpr std::array sequence_rows = std::to_array<sequence_row>({
    // xterm and its kin, CSI form of the cursor keys (normal cursor-key mode);
    // with modifiers CSI 1 ; m X. CSI Z is back-tab (Shift+Tab).
    {"\x1b[A", scan::up, 0, letter},
    {"\x1b[B", scan::down, 0, letter},
    {"\x1b[C", scan::right, 0, letter},
    {"\x1b[D", scan::left, 0, letter},
    {"\x1b[H", scan::home, 0, letter},
    {"\x1b[F", scan::end, 0, letter},
    {"\x1b[Z", scan::tab, 0, none},
    // xterm SS3 form: the cursor keys in application mode, and F1-F4 always.
    // Modified F1-F4 come as CSI 1 ; m P..S.
    {"\x1bOA", scan::up, 0, none},
    {"\x1bOB", scan::down, 0, none},
    {"\x1bOC", scan::right, 0, none},
    {"\x1bOD", scan::left, 0, none},
    {"\x1bOH", scan::home, 0, none},
    {"\x1bOF", scan::end, 0, none},
    {"\x1bOP", scan::f1, 0, letter},
    {"\x1bOQ", scan::f2, 0, letter},
    {"\x1bOR", scan::f3, 0, letter},
    {"\x1bOS", scan::f4, 0, letter},
    // VT220 style CSI n ~: the editing keypad and the function keys (xterm, the
    // Linux console, rxvt, screen multiplexers). Home and End are 1/4 or 7/8.
    {"\x1b[1~", scan::home, 0, tilde},
    {"\x1b[2~", scan::insert, 0, tilde},
    {"\x1b[3~", scan::del, 0, tilde},
    {"\x1b[4~", scan::end, 0, tilde},
    {"\x1b[5~", scan::page_up, 0, tilde},
    {"\x1b[6~", scan::page_down, 0, tilde},
    {"\x1b[7~", scan::home, 0, tilde},
    {"\x1b[8~", scan::end, 0, tilde},
    {"\x1b[11~", scan::f1, 0, tilde},
    {"\x1b[12~", scan::f2, 0, tilde},
    {"\x1b[13~", scan::f3, 0, tilde},
    {"\x1b[14~", scan::f4, 0, tilde},
    {"\x1b[15~", scan::f5, 0, tilde},
    {"\x1b[17~", scan::f6, 0, tilde},
    {"\x1b[18~", scan::f7, 0, tilde},
    {"\x1b[19~", scan::f8, 0, tilde},
    {"\x1b[20~", scan::f9, 0, tilde},
    {"\x1b[21~", scan::f10, 0, tilde},
    {"\x1b[23~", pc::f11, 0, tilde},
    {"\x1b[24~", pc::f12, 0, tilde},
    // The Linux console: F1-F5 as CSI [ A..E.
    {"\x1b[[A", scan::f1, 0, none},
    {"\x1b[[B", scan::f2, 0, none},
    {"\x1b[[C", scan::f3, 0, none},
    {"\x1b[[D", scan::f4, 0, none},
    {"\x1b[[E", scan::f5, 0, none},
    // rxvt: Shift+arrows as CSI a..d, Ctrl+arrows as SS3 a..d (its CSI n ^ and
    // CSI n $ forms come from the VT220 rows above).
    {"\x1b[a", scan::up, 0, none},
    {"\x1b[b", scan::down, 0, none},
    {"\x1b[c", scan::right, 0, none},
    {"\x1b[d", scan::left, 0, none},
    {"\x1bOa", scan::up, 0, none},
    {"\x1bOb", scan::down, 0, none},
    {"\x1bOc", pc::ctrl_right, 0, none},
    {"\x1bOd", pc::ctrl_left, 0, none},
});

// Longest sequence the table holds (CSI 2 4 ; 8 ~ is seven bytes).
constexpr std::size_t sequence_bytes_max = 8;

// One sequence of the expanded table: its bytes and the key it gives.
struct key_sequence {
    std::array<std::uint8_t, sequence_bytes_max> bytes{};
    std::size_t length = 0;
    std::uint8_t scan_code = 0;
    std::uint8_t character = 0;

    constexpr void append(std::string_view text) {
        for (const char c : text) bytes.at(length++) = static_cast<std::uint8_t>(c);
    }
    constexpr std::span<const std::uint8_t> view() const { return {bytes.data(), length}; }
};

constexpr std::size_t variant_count(variants forms) {
    constexpr std::size_t xterm = modifier_parameter_last - modifier_parameter_first + 1;
    switch (forms) {
        case letter: return xterm;
        case tilde: return xterm + 3;
        case none: break;
    }
    return 0;
}

constexpr std::size_t expanded_count() {
    std::size_t count = 0;
    for (const auto& row : sequence_rows) count += 1 + variant_count(row.forms);
    return count;
}

constexpr key_sequence make_sequence(std::string_view head, std::string_view parameter,
                                     std::string_view tail, std::uint8_t scan_code,
                                     std::uint8_t character) {
    key_sequence sequence;
    sequence.append(head);
    sequence.append(parameter);
    sequence.append(tail);
    sequence.scan_code = scan_code;
    sequence.character = character;
    return sequence;
}

// The table with every template row's modifier variants written out.
constexpr std::array<key_sequence, expanded_count()> expand_sequences() {
    std::array<key_sequence, expanded_count()> table{};
    std::size_t next = 0;
    for (const auto& row : sequence_rows) {
        table.at(next++) = make_sequence(row.bytes, "", "", row.scan_code, row.character);
        if (row.forms == none) continue;
        const std::string_view final_byte = row.bytes.substr(row.bytes.size() - 1);
        // CSI n ~: the parameter n lies between CSI and the final byte.
        const std::string_view parameter =
            row.forms == letter ? std::string_view{"1"} : row.bytes.substr(2, row.bytes.size() - 3);
        for (unsigned m = modifier_parameter_first; m <= modifier_parameter_last; ++m) {
            // CSI n ; m X: the parameter, ';', the modifier digit, the final byte.
            const char digit[1] = {static_cast<char>('0' + m)};
            key_sequence sequence = make_sequence("\x1b[", parameter, ";", 0, row.character);
            sequence.append(std::string_view{digit, 1});
            sequence.append(final_byte);
            sequence.scan_code = modified_scan(row.scan_code, m - 1);
            table.at(next++) = sequence;
        }
        if (row.forms == tilde) {
            table.at(next++) =
                make_sequence("\x1b[", parameter, "^", modified_scan(row.scan_code, modifier_ctrl),
                              row.character);
            table.at(next++) =
                make_sequence("\x1b[", parameter, "$", modified_scan(row.scan_code, modifier_shift),
                              row.character);
            table.at(next++) = make_sequence(
                "\x1b[", parameter, "@",
                modified_scan(row.scan_code, modifier_ctrl | modifier_shift), row.character);
        }
    }
    return table;
}

constexpr auto key_sequences = expand_sequences();

// The decoder relies on no sequence being the start of another one. The check
// packs each sequence into one integer, byte i in bits 8i..8i+7, so that a
// prefix test is one mask and compare (few enough steps for a compile-time loop).
static_assert(sequence_bytes_max * 8 <= 64);
constexpr bool prefix_free() {
    std::array<std::uint64_t, key_sequences.size()> packed{};
    std::array<std::uint64_t, key_sequences.size()> mask{};
    for (std::size_t i = 0; i < key_sequences.size(); ++i) {
        for (std::size_t b = 0; b < key_sequences[i].length; ++b)
            packed[i] |= std::uint64_t{key_sequences[i].bytes[b]} << (8 * b);
        mask[i] = key_sequences[i].length == 8
                      ? ~std::uint64_t{0}
                      : (std::uint64_t{1} << (8 * key_sequences[i].length)) - 1;
    }
    for (std::size_t i = 0; i < packed.size(); ++i) {
        const std::uint64_t head = packed[i], head_mask = mask[i];
        for (std::size_t j = i + 1; j < packed.size(); ++j) {
            const std::uint64_t common = head_mask & mask[j];
            if ((packed[j] & common) == (head & common)) return false;
        }
    }
    return true;
}
static_assert(prefix_free(), "a key sequence is the start of another one");

// Scan codes of a US PC keyboard for the printable ASCII characters 32..126.
constexpr std::array<std::uint8_t, 95> printable_scan = {
    57, 2,  40, 4,  5,  6,  8,  40, 10, 11, 9,  13, 51, 12, 52, 53,  // space ! .. / (ASCII order)
    11, 2,  3,  4,  5,  6,  7,  8,  9,  10, 39, 39, 51, 13, 52, 53,  // 0 .. 9 : ; < = > ?
    3,  30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // @ A .. O
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 7,  12,  // P .. Z [ \ ] ^ _
    41, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, 49, 24,  // ` a .. o
    25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 26, 43, 27, 41,      // p .. z { | } ~
};

constexpr bool printable(std::uint8_t byte) { return byte >= 32 && byte <= 126; }
constexpr std::uint8_t scan_of_printable(std::uint8_t byte) {
    return printable_scan.at(byte - 32u);
}

constexpr decode_result key_result(std::uint8_t scan_code, std::uint8_t character,
                                   std::size_t used) {
    return {decode_kind::key, make_key(scan_code, character), used};
}
constexpr decode_result drop(std::size_t used) { return {decode_kind::not_sequence, 0, used}; }
constexpr decode_result need_more(std::size_t seen) { return {decode_kind::need_more, 0, seen}; }

// One byte below 128 that is not ESC.
decode_result decode_single_byte(std::uint8_t byte) {
    switch (byte) {
        case 13:
        case 10: return key_result(scan::enter, 13, 1);
        case 127:
        case 8: return key_result(scan::backspace, 8, 1);
        case 9: return key_result(scan::tab, 9, 1);
        case 0: return key_result(pc::key_2, 0, 1);
        case 28: return key_result(scan_of_printable('\\'), byte, 1);
        case 29: return key_result(scan_of_printable(']'), byte, 1);
        case 30: return key_result(scan_of_printable('6'), byte, 1);
        case 31: return key_result(scan_of_printable('-'), byte, 1);
        default: break;
    }
    if (byte >= 1 && byte <= 26)  // Ctrl-A .. Ctrl-Z
        return key_result(scan_of_printable(static_cast<std::uint8_t>('a' + byte - 1)), byte, 1);
    return key_result(scan_of_printable(byte), byte, 1);
}

// A UTF-8 character: its code page 437 code with scan code 0, or dropped when
// it has none or is malformed. A malformed sequence is dropped up to the byte
// that breaks it, which then starts a key of its own.
decode_result decode_utf8(std::span<const std::uint8_t> bytes, bool wait_expired) {
    const std::uint8_t lead = bytes[0];
    std::size_t length = 0;
    char32_t code_point = 0;
    // Bounds of the second byte rule out overlong forms, surrogates and code
    // points above U+10FFFF.
    std::uint8_t second_low = 0x80, second_high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0Fu;
        if (lead == 0xE0) second_low = 0xA0;
        if (lead == 0xED) second_high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07u;
        if (lead == 0xF0) second_low = 0x90;
        if (lead == 0xF4) second_high = 0x8F;
    } else {
        return drop(1);  // a continuation byte or a lead byte that is never valid
    }
    const std::size_t present = std::min(length, bytes.size());
    for (std::size_t i = 1; i < present; ++i) {
        const std::uint8_t low = i == 1 ? second_low : 0x80;
        const std::uint8_t high = i == 1 ? second_high : 0xBF;
        if (bytes[i] < low || bytes[i] > high) return drop(i);
        code_point = code_point << 6 | (bytes[i] & 0x3Fu);
    }
    if (present < length) return wait_expired ? drop(present) : need_more(present);
    const int code = cp437_from_unicode(code_point);
    if (code <= 0 || code > 255) return drop(length);
    return key_result(0, static_cast<std::uint8_t>(code), length);
}

// ESC with the byte after it and nothing more known of the sequence it starts:
// Alt and that key. The PC gives Alt+key as the key's scan code without a
// character (the digit row has codes of its own).
decode_result alt_key(std::uint8_t byte) {
    std::uint8_t scan_code = scan_of_printable(byte);
    if (scan_code >= pc::digit_row_first && scan_code <= pc::digit_row_last)
        scan_code = static_cast<std::uint8_t>(scan_code + pc::alt_digit_row_offset);
    return key_result(scan_code, 0, 2);
}

// Bytes that begin with ESC and another byte.
decode_result decode_escape(std::span<const std::uint8_t> bytes, bool wait_expired) {
    bool known_prefix = false;
    for (const auto& sequence : key_sequences) {
        const auto known = sequence.view();
        const std::size_t common = std::min(known.size(), bytes.size());
        if (!std::equal(known.begin(), known.begin() + static_cast<std::ptrdiff_t>(common),
                        bytes.begin()))
            continue;
        if (common == known.size())
            return key_result(sequence.scan_code, sequence.character, known.size());
        known_prefix = true;
    }
    const std::uint8_t introducer = bytes[1];
    const bool control_sequence = introducer == '[' || introducer == 'O';
    // A sequence cut short: once the wait is over, ESC and one byte are Alt and
    // that key; a longer piece of a sequence is dropped whole.
    const auto decide_cut_short = [&]() {
        if (!wait_expired) return need_more(bytes.size());
        return bytes.size() == 2 ? alt_key(introducer) : drop(bytes.size());
    };
    if (known_prefix) return decide_cut_short();
    if (control_sequence) {
        // CSI: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, one final
        // byte 0x40-0x7E. SS3 takes one final byte, after parameters in old forms.
        std::size_t at = 2;
        // The Linux console's CSI [ X: one more introducing byte, then the final byte.
        if (introducer == '[' && bytes.size() > 2 && bytes[2] == '[') at = 3;
        while (at < bytes.size() && at < control_sequence_max && bytes[at] >= 0x30 &&
               bytes[at] <= 0x3F)
            ++at;
        if (introducer == '[')
            while (at < bytes.size() && at < control_sequence_max && bytes[at] >= 0x20 &&
                   bytes[at] <= 0x2F)
                ++at;
        if (at == control_sequence_max) return drop(at);
        if (at == bytes.size()) return decide_cut_short();
        if (bytes[at] >= 0x40 && bytes[at] <= 0x7E) return drop(at + 1);  // an unknown sequence
        // A byte that cannot be in a sequence breaks it off; it starts a key of its own.
        return at == 2 ? alt_key(introducer) : drop(at);
    }
    if (printable(introducer)) return alt_key(introducer);
    return key_result(scan::escape, 27, 1);  // ESC before a control code or a UTF-8 byte
}

std::int64_t monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// When this process last read bytes into the queue. Bytes left behind a taken
// key arrived at the latest then, so their wait is counted from there: never
// too early, at most one wait too late.
std::int64_t last_read_ms = 0;

// The queue's length, within its capacity whatever the shared memory holds.
std::size_t queued_length() {
    auto& run = state();
    run.input_length = std::clamp(run.input_length, 0, input_capacity);
    return static_cast<std::size_t>(run.input_length);
}

std::span<const std::uint8_t> queued_bytes() { return {state().input.data(), queued_length()}; }

void remove_queued(std::size_t count) {
    auto& run = state();
    const std::size_t length = queued_length();
    count = std::min(count, length);
    std::copy(run.input.begin() + static_cast<std::ptrdiff_t>(count),
              run.input.begin() + static_cast<std::ptrdiff_t>(length), run.input.begin());
    run.input_length = static_cast<std::int32_t>(length - count);
    if (run.input_length > 0) run.input_first_ms = std::max(run.input_first_ms, last_read_ms);
}

// Milliseconds since the head of the queue arrived; a time in the future (a
// queue handed over from a clock we cannot trust) counts from now.
std::int64_t queued_age_ms() {
    auto& run = state();
    const std::int64_t now = monotonic_ms();
    if (run.input_first_ms > now) run.input_first_ms = now;
    return now - run.input_first_ms;
}

// The age of bytes behind dropped ones: as remove_queued would leave the head's.
std::int64_t age_behind_dropped_ms() {
    const std::int64_t now = monotonic_ms();
    return now - std::min(now, std::max(state().input_first_ms, last_read_ms));
}

enum class read_outcome { bytes, nothing, interrupted, ended };

// Reads what standard input has into the queue's free space; what does not fit
// stays in the kernel for later.
read_outcome read_into_queue() {
    auto& run = state();
    const std::size_t length = queued_length();
    const std::size_t room = static_cast<std::size_t>(input_capacity) - length;
    if (room == 0) return read_outcome::nothing;
    const ssize_t got = ::read(0, run.input.data() + length, room);
    if (got > 0) {
        const std::int64_t now = monotonic_ms();
        if (length == 0) run.input_first_ms = now;
        last_read_ms = now;
        run.input_length = static_cast<std::int32_t>(length + static_cast<std::size_t>(got));
        return read_outcome::bytes;
    }
    if (got == 0) return read_outcome::ended;
    if (errno == EINTR) return read_outcome::interrupted;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return read_outcome::nothing;
    return read_outcome::ended;  // EIO: the terminal went away; any other error as well
}

// Waits up to timeout_ms (-1: no limit) for standard input, then reads it. The
// signal pipe is polled too, so a signal that came before the wait ends it.
read_outcome wait_and_read(int timeout_ms) {
    std::array<pollfd, 2> waits{{{0, POLLIN, 0}, {signal_wakeup_descriptor(), POLLIN, 0}}};
    const int ready = ::poll(waits.data(), waits.size(), timeout_ms);
    if (ready < 0) return errno == EINTR ? read_outcome::interrupted : read_outcome::ended;
    if (waits[1].revents & POLLIN) return read_outcome::interrupted;
    if (ready == 0) return read_outcome::nothing;
    if (waits[0].revents & POLLNVAL) return read_outcome::ended;  // no standard input at all
    return read_into_queue();
}

// Waits for input as wait_and_read does and acts on a signal that came (a resize
// asks for a full repaint, so the frame goes out again). True when input has ended.
bool fill_queue(int timeout_ms) {
    switch (wait_and_read(timeout_ms)) {
        case read_outcome::bytes:
        case read_outcome::nothing: return false;
        case read_outcome::interrupted:
            handle_pending_signals();
            present();
            return false;
        case read_outcome::ended: return true;
    }
    return false;
}

// Decodes the head of the queue, dropping what is no key, until a key or a
// pending prefix (or nothing) is left. The key stays queued. What is dropped
// goes in one move at the end, so a queue full of malformed sequences costs
// time in proportion to its length, not to its square.
decode_result next_queued_key(bool input_ended) {
    const auto queued = queued_bytes();
    std::size_t dropped = 0;
    for (;;) {
        const auto bytes = queued.subspan(dropped);
        if (bytes.empty()) {
            remove_queued(dropped);
            return need_more(0);
        }
        const std::int64_t age = dropped == 0 ? queued_age_ms() : age_behind_dropped_ms();
        const bool wait_expired = input_ended || age >= escape_wait_ms;
        const decode_result result = decode_key(bytes, wait_expired);
        if (result.kind != decode_kind::not_sequence) {
            remove_queued(dropped);
            return result;
        }
        dropped += std::clamp<std::size_t>(result.used, 1, bytes.size());
    }
}

// Waits until a whole key is queued and gives its decoding (the key stays
// queued), or until the monotonic time `until` (a result that is not a key;
// no_limit waits as long as it takes). Nothing queued: wait for the next
// byte. A pending prefix: wait out the rest of its time, then decide it. The end
// of input with nothing queued ends the program as a hang-up.
constexpr std::int64_t no_limit = -1;
decode_result wait_for_queued_key(std::int64_t until) {
    bool input_ended = false;
    for (;;) {
        const decode_result result = next_queued_key(input_ended);
        if (result.kind == decode_kind::key) return result;
        if (input_ended && queued_length() == 0) hang_up();
        std::int64_t timeout_ms = -1;
        if (until != no_limit) {
            timeout_ms = until - monotonic_ms();
            if (timeout_ms <= 0) return result;
        }
        if (queued_length() > 0) {
            const std::int64_t prefix_ms =
                std::clamp<std::int64_t>(escape_wait_ms - queued_age_ms(), 0, escape_wait_ms);
            timeout_ms = timeout_ms < 0 ? prefix_ms : std::min(timeout_ms, prefix_ms);
        }
        if (fill_queue(static_cast<int>(timeout_ms))) input_ended = true;
    }
}

}  // namespace

decode_result decode_key(std::span<const std::uint8_t> bytes, bool wait_expired) {
    if (bytes.empty()) return need_more(0);
    const std::uint8_t first = bytes[0];
    if (first >= 0x80) return decode_utf8(bytes, wait_expired);
    if (first != escape_byte) return decode_single_byte(first);
    if (bytes.size() == 1) return wait_expired ? key_result(scan::escape, 27, 1) : need_more(1);
    return decode_escape(bytes, wait_expired);
}

key_code read_key() {
    present();
    const decode_result result = wait_for_queued_key(no_limit);
    remove_queued(result.used);
    return result.key;
}

bool key_waiting() {
    present();
    const bool input_ended = fill_queue(0);
    if (next_queued_key(input_ended).kind == decode_kind::key) return true;
    if (input_ended) hang_up();
    return false;
}

void drop_typeahead() {
    if (::isatty(STDIN_FILENO)) ::tcflush(STDIN_FILENO, TCIFLUSH);
    state().input_length = 0;
}

bool wait_for_key(int timeout_ms) {
    present();
    return wait_for_queued_key(monotonic_ms() + std::max(timeout_ms, 0)).kind == decode_kind::key;
}

}  // namespace platform
