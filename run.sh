#!/usr/bin/env bash
# Builds VEL and starts it in the default practice form's run directory (build/run/courses/form1),
# through the build's launcher bin/vel. On the first run there is no student record
# yet: a fresh one with no name is made, so the main menu opens at once and E enters
# the name.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=build.sh
source "$here/build.sh"

# The build's packages, as build.sh lists them with the reason for each.
ensure_packages "${build_packages[@]}"
build_tree "$here/build/run" -DCMAKE_BUILD_TYPE=Release -DVEL_TESTS=OFF >/dev/null
# The build tree's launcher, run in the course's own directory: it makes the
# fresh record there when there is none and starts rstart.
VEL_HOME="$here/build/run/courses/form1" exec "$here/build/run/bin/vel"
