#!/usr/bin/env bash
# Builds VEL and starts it in the sample course's run directory (build/run/course).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=build.sh
source "$here/build.sh"

ensure_packages cmake make g++
build_tree "$here/build/run" -DCMAKE_BUILD_TYPE=Release -DVEL_TESTS=OFF >/dev/null
cd "$here/build/run/course"
exec ../bin/rsetup
