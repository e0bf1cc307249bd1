#!/usr/bin/env bash
# Builds VEL and runs every test: the whole suite with g++, then the whole suite
# again built with clang under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=build.sh
source "$here/build.sh"

# The sanitizers' run-time libraries come with libclang-rt-14-dev (Debian 12's clang).
ensure_packages cmake make g++ clang libclang-rt-14-dev pkg-config libgtest-dev libvterm-dev cups cups-client cups-bsd libcups2-dev libchafa-dev libglib2.0-dev
jobs=$(nproc)

echo "== g++ build and tests"
build_tree "$here/build/test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DVEL_WERROR=ON
(cd "$here/build/test" && ctest --output-on-failure --parallel "$jobs" --timeout 120)

echo "== clang build with AddressSanitizer and UndefinedBehaviorSanitizer"
build_tree "$here/build/sanitize" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DVEL_SANITIZE=ON -DVEL_WERROR=ON
(cd "$here/build/sanitize" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --output-on-failure --parallel "$jobs" --timeout 240)
