// The key decoder over any bytes. Decoded with every byte at hand (a pending
// prefix at the end decided as the wait expiring decides it), each decision
// takes at least one byte and no more than there are. Then the same bytes
// arriving in two reads, split at every point: where the first read ends inside
// a key, the decoder must either wait for more or decide exactly as it does
// with all the bytes (a decision on fewer bytes cannot depend on bytes it has
// not seen); and where the wait expires at the split, the pending bytes are
// decided at once, within their bounds.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/keyboard.hpp"
#include "tests/fuzz/fuzz_files.hpp"

namespace {

using fuzz_files::require;
using platform::decode_kind;
using platform::decode_result;

// A decision: whether it is a key or a drop, its key and the bytes it used.
bool same(const decode_result& a, const decode_result& b) {
    return a.kind == b.kind && a.used == b.used && (a.kind != decode_kind::key || a.key == b.key);
}

void require_decided(const decode_result& result, std::size_t available) {
    require(result.kind != decode_kind::need_more, "bytes are left undecided after the wait");
    require(result.used >= 1 && result.used <= available, "a decision takes no byte or more than there are");
}

// Decides the bytes as the wait expiring finds them: all of them, one decision
// after another.
void decide_pending(std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const decode_result result = platform::decode_key(bytes, true);
        require_decided(result, bytes.size());
        bytes = bytes.subspan(result.used);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

    // Every byte at hand: the decisions and where each starts.
    std::vector<decode_result> decisions;
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < size;) {
        const auto rest = bytes.subspan(at);
        decode_result result = platform::decode_key(rest, false);
        if (result.kind == decode_kind::need_more) {
            // The bytes end inside a known start: nothing more is coming.
            require(result.used <= rest.size(), "a wait counts more bytes than there are");
            result = platform::decode_key(rest, true);
        }
        require_decided(result, rest.size());
        decisions.push_back(result);
        starts.push_back(at);
        at += result.used;
    }

    // Split at every point: the decision that the split falls inside.
    std::size_t index = 0;
    for (std::size_t split = 1; split < size; ++split) {
        while (index + 1 < starts.size() && starts[index + 1] <= split) ++index;
        const std::size_t start = starts[index];
        if (start == split) continue;  // the first read ends between two keys
        const auto first_read = bytes.subspan(start, split - start);
        const decode_result early = platform::decode_key(first_read, false);
        if (early.kind != decode_kind::need_more)
            require(same(early, decisions[index]), "a key read in two parts decodes differently");
        else
            decide_pending(first_read);
    }
    return 0;
}
