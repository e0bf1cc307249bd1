// The keyboard: the decoder as tables of bytes in and key codes out, and the
// blocking read and the key-waiting test over a pipe standing in for the terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include "platform/keyboard.hpp"
#include "platform/run_state.hpp"

namespace {

using platform::decode_kind;
using platform::decode_result;
using platform::key_code;
using platform::make_key;

decode_result decode(std::string_view bytes, bool wait_expired) {
    return platform::decode_key({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                                wait_expired);
}

struct key_case {
    std::string_view bytes;
    key_code key;
};

// Every known key: what the terminal sends and the PC code it becomes.
constexpr key_case key_cases[] = {
    // xterm CSI
    {"\x1b[A", make_key(72, 0)}, {"\x1b[B", make_key(80, 0)}, {"\x1b[C", make_key(77, 0)},
    {"\x1b[D", make_key(75, 0)}, {"\x1b[H", make_key(71, 0)}, {"\x1b[F", make_key(79, 0)},
    {"\x1b[Z", make_key(15, 0)},
    // xterm SS3
    {"\x1bOA", make_key(72, 0)}, {"\x1bOB", make_key(80, 0)}, {"\x1bOC", make_key(77, 0)},
    {"\x1bOD", make_key(75, 0)}, {"\x1bOH", make_key(71, 0)}, {"\x1bOF", make_key(79, 0)},
    {"\x1bOP", make_key(59, 0)}, {"\x1bOQ", make_key(60, 0)}, {"\x1bOR", make_key(61, 0)},
    {"\x1bOS", make_key(62, 0)},
    // VT220 CSI n ~
    {"\x1b[1~", make_key(71, 0)}, {"\x1b[2~", make_key(82, 0)}, {"\x1b[3~", make_key(83, 0)},
    {"\x1b[4~", make_key(79, 0)}, {"\x1b[5~", make_key(73, 0)}, {"\x1b[6~", make_key(81, 0)},
    {"\x1b[7~", make_key(71, 0)}, {"\x1b[8~", make_key(79, 0)}, {"\x1b[11~", make_key(59, 0)},
    {"\x1b[12~", make_key(60, 0)}, {"\x1b[15~", make_key(63, 0)}, {"\x1b[17~", make_key(64, 0)},
    {"\x1b[19~", make_key(66, 0)}, {"\x1b[21~", make_key(68, 0)}, {"\x1b[23~", make_key(133, 0)},
    {"\x1b[24~", make_key(134, 0)},
    // Linux console
    {"\x1b[[A", make_key(59, 0)}, {"\x1b[[C", make_key(61, 0)}, {"\x1b[[E", make_key(63, 0)},
    // rxvt
    {"\x1b[a", make_key(72, 0)}, {"\x1b[d", make_key(75, 0)}, {"\x1bOa", make_key(72, 0)},
    {"\x1bOb", make_key(80, 0)}, {"\x1bOc", make_key(116, 0)}, {"\x1bOd", make_key(115, 0)},
    {"\x1b[2^", make_key(82, 0)}, {"\x1b[5^", make_key(132, 0)}, {"\x1b[8^", make_key(117, 0)},
    {"\x1b[11^", make_key(94, 0)}, {"\x1b[21^", make_key(103, 0)}, {"\x1b[13$", make_key(86, 0)},
    {"\x1b[6$", make_key(81, 0)}, {"\x1b[7@", make_key(119, 0)},
    // xterm modifiers: Shift 2, Alt 3, Ctrl 5 and their sums; PC code where it has one
    {"\x1b[1;5D", make_key(115, 0)}, {"\x1b[1;5C", make_key(116, 0)},
    {"\x1b[1;5F", make_key(117, 0)}, {"\x1b[1;5H", make_key(119, 0)},
    {"\x1b[5;5~", make_key(132, 0)}, {"\x1b[6;5~", make_key(118, 0)},
    {"\x1b[1;8D", make_key(115, 0)}, {"\x1b[1;2A", make_key(72, 0)},
    {"\x1b[1;3D", make_key(75, 0)}, {"\x1b[3;5~", make_key(83, 0)},
    {"\x1b[1;2P", make_key(84, 0)}, {"\x1b[1;5Q", make_key(95, 0)},
    {"\x1b[1;3S", make_key(107, 0)}, {"\x1b[1;7R", make_key(106, 0)},
    {"\x1b[15;2~", make_key(88, 0)}, {"\x1b[21;5~", make_key(103, 0)},
    {"\x1b[20;3~", make_key(112, 0)}, {"\x1b[24;5~", make_key(134, 0)},
    {"\x1b[23;2~", make_key(133, 0)},
    // Alt+key: ESC and a printable character that starts no sequence
    {"\x1b" "a", make_key(30, 0)}, {"\x1bZ", make_key(44, 0)}, {"\x1b" "1", make_key(120, 0)},
    {"\x1b" "0", make_key(129, 0)}, {"\x1b=", make_key(131, 0)}, {"\x1b;", make_key(39, 0)},
    // single bytes
    {"a", make_key(30, 'a')}, {"A", make_key(30, 'A')}, {"z", make_key(44, 'z')},
    {"q", make_key(16, 'q')}, {"m", make_key(50, 'm')}, {" ", make_key(57, ' ')},
    {"1", make_key(2, '1')}, {"0", make_key(11, '0')}, {"~", make_key(41, '~')},
    {"?", make_key(53, '?')}, {"\"", make_key(40, '"')}, {"|", make_key(43, '|')},
    {"\r", make_key(28, 13)}, {"\n", make_key(28, 13)}, {"\x7f", make_key(14, 8)},
    {"\b", make_key(14, 8)}, {"\t", make_key(15, 9)}, {"\x01", make_key(30, 1)},
    {"\x03", make_key(46, 3)}, {"\x1a", make_key(44, 26)}, {"\x1c", make_key(43, 28)},
    {"\x1f", make_key(12, 31)}, {std::string_view("\0", 1), make_key(3, 0)},
    // UTF-8 characters that code page 437 has: box drawing and accented letters
    {"\xe2\x94\x80", make_key(0, 196)}, {"\xe2\x95\x91", make_key(0, 186)},
    {"\xe2\x96\x91", make_key(0, 176)}, {"\xc3\xa9", make_key(0, 130)},
    {"\xc3\xbc", make_key(0, 129)}, {"\xc3\x84", make_key(0, 142)},
};

TEST(DecodeKey, EveryKnownKeyIsDecodedWholeAndAlone) {
    for (const auto& c : key_cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        for (const bool expired : {false, true}) {
            const auto result = decode(c.bytes, expired);
            EXPECT_EQ(result.kind, decode_kind::key);
            EXPECT_EQ(result.key, c.key);
            EXPECT_EQ(result.used, c.bytes.size());
        }
        // A key typed right behind is not taken with it.
        const auto followed = decode(std::string(c.bytes) + "x", false);
        EXPECT_EQ(followed.key, c.key);
        EXPECT_EQ(followed.used, c.bytes.size());
    }
}

TEST(DecodeKey, EveryProperPrefixOfASequenceWaitsForMore) {
    for (const auto& c : key_cases) {
        if (c.bytes.size() < 2 || c.bytes[0] == 0) continue;
        for (std::size_t length = 1; length < c.bytes.size(); ++length) {
            SCOPED_TRACE(testing::PrintToString(std::string(c.bytes.substr(0, length))));
            EXPECT_EQ(decode(c.bytes.substr(0, length), false).kind, decode_kind::need_more);
        }
    }
    EXPECT_EQ(decode("", false).kind, decode_kind::need_more);
    EXPECT_EQ(decode("", false).used, 0u);
}

struct decided_case {
    std::string_view bytes;
    decode_kind kind;
    key_code key;
    std::size_t used;
};

// A prefix once the wait is over: ESC alone is ESC, ESC and one byte Alt and that
// key, a longer piece of a sequence or a cut-off UTF-8 character is dropped.
constexpr decided_case expired_cases[] = {
    {"\x1b", decode_kind::key, make_key(1, 27), 1},
    {"\x1b[", decode_kind::key, make_key(26, 0), 2},
    {"\x1bO", decode_kind::key, make_key(24, 0), 2},
    {"\x1b[1;5", decode_kind::not_sequence, 0, 5},
    {"\x1b[[", decode_kind::not_sequence, 0, 3},
    {"\x1b[9", decode_kind::not_sequence, 0, 3},
    {"\xe2\x94", decode_kind::not_sequence, 0, 2},
    {"\xf0\x9f", decode_kind::not_sequence, 0, 2},
};

TEST(DecodeKey, APrefixIsDecidedOnceTheWaitIsOver) {
    for (const auto& c : expired_cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(decode(c.bytes, false).kind, decode_kind::need_more);
        const auto result = decode(c.bytes, true);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.key, c.key);
        EXPECT_EQ(result.used, c.used);
    }
}

// Bytes that are no key, and what the decoder drops; whatever follows is a key of its own.
constexpr decided_case dropped_cases[] = {
    {"\x1b[99z", decode_kind::not_sequence, 0, 5},         // unknown CSI
    {"\x1b[1;9A", decode_kind::not_sequence, 0, 6},        // no such modifier
    {"\x1b[200~", decode_kind::not_sequence, 0, 6},        // a paste bracket
    {"\x1b[<0;12;5M", decode_kind::not_sequence, 0, 10},   // a mouse report
    {"\x1b[?1;2c", decode_kind::not_sequence, 0, 7},       // a device answer
    {"\x1bOx", decode_kind::not_sequence, 0, 3},           // unknown SS3
    {"\x1b[[Z", decode_kind::not_sequence, 0, 4},          // unknown Linux console key
    {"\x1b[1\x03", decode_kind::not_sequence, 0, 3},       // broken off by a control code
    {"\x1b[\x1b", decode_kind::key, make_key(26, 0), 2},   // ESC [ then ESC: Alt+[
    {"\x1b\x1b", decode_kind::key, make_key(1, 27), 1},    // two ESC keys
    {"\x1b\r", decode_kind::key, make_key(1, 27), 1},
    {"\x1b\xc3\xa9", decode_kind::key, make_key(1, 27), 1},
    {"\xe2\x82\xac", decode_kind::not_sequence, 0, 3},     // euro sign: not in code page 437
    {"\xf0\x9f\x98\x80", decode_kind::not_sequence, 0, 4}, // emoji
    {"\x80", decode_kind::not_sequence, 0, 1},             // lone continuation byte
    {"\xff", decode_kind::not_sequence, 0, 1},
    {"\xc0\xaf", decode_kind::not_sequence, 0, 1},         // overlong form
    {"\xed\xa0\x80", decode_kind::not_sequence, 0, 1},     // surrogate
    {"\xc3" "a", decode_kind::not_sequence, 0, 1},
    {"\xe2\x94" "a", decode_kind::not_sequence, 0, 2},
};

TEST(DecodeKey, UnknownAndMalformedBytesAreDroppedWhole) {
    for (const auto& c : dropped_cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
        const auto result = decode(c.bytes, false);
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_EQ(result.key, c.key);
        EXPECT_EQ(result.used, c.used);
    }
}

TEST(DecodeKey, AnEndlessSequenceIsDroppedWithoutWaiting) {
    const std::string junk = "\x1b[" + std::string(100, '1');
    const auto result = decode(junk, false);
    EXPECT_EQ(result.kind, decode_kind::not_sequence);
    EXPECT_GE(result.used, 3u);
    EXPECT_LT(result.used, 64u);
}

// Whatever the bytes, a decision consumes at least one of them and no more than
// there are, so a caller always makes progress and never reads past the queue.
TEST(DecodeKey, AnyBytesMakeProgressWithinBounds) {
    constexpr std::string_view alphabet = "\x1b[O;~^$@1235A\x7f\r\x80\xbf\xc3\xe2\xf0\xff a";
    std::mt19937 random(2024);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(1, 12);
    for (int round = 0; round < 20000; ++round) {
        std::vector<std::uint8_t> bytes(length(random));
        for (auto& byte : bytes) byte = static_cast<std::uint8_t>(alphabet[pick(random)]);
        for (const bool expired : {false, true}) {
            const auto result = platform::decode_key(bytes, expired);
            if (result.kind == decode_kind::need_more) {
                ASSERT_FALSE(expired);
                continue;
            }
            ASSERT_GE(result.used, 1u);
            ASSERT_LE(result.used, bytes.size());
        }
    }
}

// Standard input replaced by a pipe the test writes into.
class KeyboardInput : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(pipe_ends), 0);
        saved_input = dup(0);
        ASSERT_GE(saved_input, 0);
        ASSERT_EQ(dup2(pipe_ends[0], 0), 0);
        platform::state().input_length = 0;
    }
    void TearDown() override {
        dup2(saved_input, 0);
        close(saved_input);
        close(pipe_ends[0]);
        if (pipe_ends[1] >= 0) close(pipe_ends[1]);
        platform::state().input_length = 0;
    }
    void type(std::string_view bytes) {
        ASSERT_EQ(write(pipe_ends[1], bytes.data(), bytes.size()),
                  static_cast<ssize_t>(bytes.size()));
    }
    void end_input() {
        close(pipe_ends[1]);
        pipe_ends[1] = -1;
    }
    int pipe_ends[2] = {-1, -1};
    int saved_input = -1;
};

TEST_F(KeyboardInput, KeysTypedAheadComeInOrder) {
    EXPECT_FALSE(platform::key_waiting());
    type("ab\x1b[A\r\xe2\x94\x80\x1b[99z\x1b[6~");
    EXPECT_TRUE(platform::key_waiting());
    EXPECT_TRUE(platform::key_waiting());  // asking takes nothing
    EXPECT_EQ(platform::read_key(), make_key(30, 'a'));
    EXPECT_EQ(platform::read_key(), make_key(48, 'b'));
    EXPECT_EQ(platform::read_key(), make_key(72, 0));
    EXPECT_EQ(platform::read_key(), make_key(28, 13));
    EXPECT_EQ(platform::read_key(), make_key(0, 196));
    EXPECT_TRUE(platform::key_waiting());  // past the unknown sequence, Pg Dn waits
    EXPECT_EQ(platform::read_key(), make_key(81, 0));
    EXPECT_FALSE(platform::key_waiting());
}

TEST_F(KeyboardInput, ASequenceSplitAcrossTwoWritesIsOneKey) {
    type("\x1b[1;");
    EXPECT_FALSE(platform::key_waiting());
    // The first part is already queued; the rest comes as a read of its own.
    std::thread rest([this] { type("5D"); });
    EXPECT_EQ(platform::read_key(), make_key(115, 0));
    rest.join();
    EXPECT_FALSE(platform::key_waiting());
}

TEST_F(KeyboardInput, ALoneEscIsTheEscKeyAfterTheWait) {
    const auto before = std::chrono::steady_clock::now();
    type("\x1b");
    EXPECT_FALSE(platform::key_waiting());
    EXPECT_EQ(platform::read_key(), make_key(1, 27));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(40));

    // The wait counts from when the program read the byte; one that only asks
    // sees the ESC key once that much time has passed.
    type("\x1b");
    EXPECT_FALSE(platform::key_waiting());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_TRUE(platform::key_waiting());
    EXPECT_EQ(platform::read_key(), make_key(1, 27));
}

// An ESC read long after the key queued before it still gets its whole wait,
// so the rest of a cursor key on its way is not taken for keys of their own.
TEST_F(KeyboardInput, AnEscBehindAnOlderKeyGetsItsOwnWait) {
    type("x");
    EXPECT_TRUE(platform::key_waiting());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    type("\x1b");
    EXPECT_TRUE(platform::key_waiting());
    EXPECT_EQ(platform::read_key(), make_key(45, 'x'));
    EXPECT_FALSE(platform::key_waiting());
    type("[C");
    EXPECT_EQ(platform::read_key(), make_key(77, 0));
}

TEST_F(KeyboardInput, KeysLeftInTheSharedQueueComeFirst) {
    // What an earlier program of the run read but did not take.
    auto& run = platform::state();
    constexpr std::string_view left = "x\x1b[B";
    std::copy(left.begin(), left.end(), run.input.begin());
    run.input_length = static_cast<std::int32_t>(left.size());
    run.input_first_ms = 0;
    type("y");
    EXPECT_EQ(platform::read_key(), make_key(45, 'x'));
    EXPECT_EQ(platform::read_key(), make_key(80, 0));
    EXPECT_EQ(platform::read_key(), make_key(21, 'y'));
}

TEST_F(KeyboardInput, AQueueLengthOutOfRangeIsClamped) {
    platform::state().input_length = 1 << 20;
    EXPECT_NO_FATAL_FAILURE(platform::key_waiting());
    platform::state().input_length = -5;
    type("k");
    EXPECT_EQ(platform::read_key(), make_key(37, 'k'));
}

using KeyboardInputDeathTest = KeyboardInput;

// The program ended as a hang-up ends it: an exit of its own or SIGHUP, with
// nothing on standard error (no sanitizer report). Codes 50 and up are the
// test's own "a key was wrong" or "it came back".
bool ended_by_hang_up(int status) {
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGHUP;
    return WIFEXITED(status) && WEXITSTATUS(status) < 50;
}

// The terminal went away: the keys before the end still come, then the program ends.
TEST_F(KeyboardInputDeathTest, EndOfInputEndsTheProgram) {
    type("q\x1b");
    end_input();
    EXPECT_EXIT(
        {
            if (platform::read_key() != make_key(16, 'q')) std::_Exit(50);
            if (platform::read_key() != make_key(1, 27)) std::_Exit(51);
            platform::read_key();
            std::_Exit(52);
        },
        ended_by_hang_up, "^$");
}

TEST_F(KeyboardInputDeathTest, EndOfInputEndsAProgramThatOnlyAsks) {
    end_input();
    EXPECT_EXIT(
        {
            while (!platform::key_waiting()) {
            }
            std::_Exit(52);
        },
        ended_by_hang_up, "^$");
}

}  // namespace

// The timed wait: it gives up at its limit with nothing taken, ends early when a
// key comes, and decides a lone ESC inside its limit.
TEST_F(KeyboardInput, WaitingForAKeyEndsAtTheLimitOrWithTheKey) {
    using std::chrono::milliseconds;
    using std::chrono::steady_clock;
    auto before = steady_clock::now();
    EXPECT_FALSE(platform::wait_for_key(80));
    EXPECT_GE(steady_clock::now() - before, milliseconds(75));

    std::thread later([this] {
        std::this_thread::sleep_for(milliseconds(30));
        type("q");
    });
    before = steady_clock::now();
    EXPECT_TRUE(platform::wait_for_key(5000));
    EXPECT_LT(steady_clock::now() - before, milliseconds(2000));
    later.join();
    EXPECT_EQ(platform::read_key(), make_key(16, 'q'));  // the key stayed queued

    type("\x1b");
    EXPECT_TRUE(platform::wait_for_key(500));
    EXPECT_EQ(platform::read_key(), make_key(1, 27));
}
