#!/usr/bin/env bash
# Shared by run.sh and test.sh: installs the Debian packages a build needs when
# they are missing, then configures and builds one build directory.
#   build.sh DIR [cmake options...]   (packages named in VEL_PACKAGES)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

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
    # shellcheck disable=SC2086
    ensure_packages ${VEL_PACKAGES:-cmake make g++ pkg-config libcups2-dev libchafa-dev libglib2.0-dev}
    build_tree "$@"
fi
