#!/usr/bin/env bash
# Builds VEL and runs every test: the whole suite with g++, then the whole suite
# again built with clang under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the readers' fuzzers for half a minute each.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=build.sh
source "$here/build.sh"

# The build's packages and the tests', as build.sh lists them with the reason for each.
ensure_packages "${test_packages[@]}"
jobs=$(nproc)

echo "== g++ build and tests"
build_tree "$here/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DVEL_WERROR=ON
(cd "$here/build/test" && ctest --output-on-failure --parallel "$jobs" --timeout 120)

# The Debian package, where lintian is installed: an error it finds fails the run.
if command -v lintian >/dev/null; then
    echo "== the Debian package, checked by lintian"
    rm -f "$here/build/test"/vel_*.deb
    (cd "$here/build/test" && cpack -G DEB >/dev/null && lintian --fail-on error vel_*.deb)
fi

echo "== clang build with AddressSanitizer and UndefinedBehaviorSanitizer"
build_tree "$here/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DVEL_SANITIZE=ON -DVEL_WERROR=ON
(cd "$here/build/sanitize" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --output-on-failure --parallel "$jobs" --timeout 240)

# The fuzzers: every one the build made (tests/fuzz/NAME.cpp, one for each
# reader of outside bytes; the build lists their names in fuzzers.txt) for a
# bounded time, all at once, each from its seeds in tests/fuzz/corpus/NAME/,
# which stay as they are: what a run finds new goes to build/fuzz/corpus/NAME/.
# A finding (a crash, a sanitizer's report, a leak, a failed check, a hang)
# fails the run, with the input that shows it in build/fuzz/findings/NAME/.
fuzz_seconds=${VEL_FUZZ_SECONDS:-30}
fuzz_dir="$here/build/fuzz"
echo "== clang fuzzers, ${fuzz_seconds} s each"
cmake -S "$here" -B "$fuzz_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVEL_SANITIZE=ON -DVEL_FUZZ=ON -DVEL_WERROR=ON >/dev/null
cmake --build "$fuzz_dir" --parallel "$jobs" --target fuzzers
mapfile -t fuzzers <"$fuzz_dir/tests/fuzz/fuzzers.txt"
[ ${#fuzzers[@]} -gt 0 ] || { echo "the build lists no fuzzers in $fuzz_dir/tests/fuzz/fuzzers.txt" >&2; exit 1; }
rm -rf "$fuzz_dir/corpus" "$fuzz_dir/findings" "$fuzz_dir/tmp"
mkdir -p "$fuzz_dir/tmp"
fuzz_pids=()
for name in "${fuzzers[@]}"; do
    mkdir -p "$fuzz_dir/corpus/$name" "$fuzz_dir/findings/$name"
    TMPDIR="$fuzz_dir/tmp" UBSAN_OPTIONS=print_stacktrace=1 \
        "$fuzz_dir/tests/fuzz/fuzz_$name" -max_total_time="$fuzz_seconds" -timeout=5 -rss_limit_mb=2048 \
        -artifact_prefix="$fuzz_dir/findings/$name/" "$fuzz_dir/corpus/$name" "$here/tests/fuzz/corpus/$name" \
        >"$fuzz_dir/fuzz_$name.log" 2>&1 &
    fuzz_pids+=($!)
done
fuzz_failed=0
for index in "${!fuzzers[@]}"; do
    name=${fuzzers[$index]}
    if wait "${fuzz_pids[$index]}"; then
        echo "fuzz_$name: $(grep -o 'Done [0-9]* runs' "$fuzz_dir/fuzz_$name.log"), nothing found"
    else
        echo "fuzz_$name found a fault (the input is in $fuzz_dir/findings/$name/):" >&2
        tail -n 40 "$fuzz_dir/fuzz_$name.log" >&2
        fuzz_failed=1
    fi
done
[ "$fuzz_failed" -eq 0 ]
