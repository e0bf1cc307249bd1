#!/usr/bin/env bash
# Shared by run.sh and test.sh: the Debian packages a build and a test run need,
# installed when they are missing, then one build directory configured and built.
#   build.sh DIR [cmake options...]   (the build's packages, or those named in VEL_PACKAGES)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# What a build needs: the compiler and CMake; libcups2-dev, since the printer
# goes through the system's print service; libchafa-dev (with libglib2.0-dev,
# which its pkg-config file needs), which draws the logo.
build_packages=(cmake make g++ pkg-config libcups2-dev libchafa-dev libglib2.0-dev)
# What the tests need besides: clang for the sanitizer build and the fuzzers,
# with the sanitizers' run-time libraries in libclang-rt-14-dev (Debian 12's
# clang); GoogleTest; libvterm, through which the end-to-end tests read the
# screen; and the print service with its commands (cups, cups-client,
# cups-bsd), of which the printing tests start and manage a private one.
# shellcheck disable=SC2034  # test.sh installs these
test_packages=("${build_packages[@]}" clang libclang-rt-14-dev libgtest-dev libvterm-dev cups cups-client cups-bsd)

# Installs the packages named in $@ that are not installed yet.
ensure_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "VEL needs these Debian packages; install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
    echo "Installing ${missing[*]} ..." >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq "${missing[@]}" >/dev/null
}

# Configures and builds DIR with the given cmake options.
build_tree() {
    local dir=$1
    shift
    cmake -S "$here" -B "$dir" "$@" >/dev/null
    cmake --build "$dir" --parallel "$(nproc)"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    [ $# -ge 1 ] || { echo "usage: build.sh DIR [cmake options...]" >&2; exit 2; }
    packages=("${build_packages[@]}")
    [ -z "${VEL_PACKAGES:-}" ] || read -ra packages <<<"$VEL_PACKAGES"
    ensure_packages "${packages[@]}"
    build_tree "$@"
fi
