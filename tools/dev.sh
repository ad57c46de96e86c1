#!/bin/sh
# Quoravel's one entry point for a fresh Debian machine.
#   tools/dev.sh run    install what is missing, build, start the saver on the bundled cookies
#   tools/dev.sh test   install what is missing, build, run every test
#   tools/dev.sh install [PREFIX]   install what is missing, build, install into PREFIX (~/.local)
#   tools/dev.sh windows   install what is missing, build QUORAVEL.SCR and orbex.dll for Windows
#                          into build-windows
set -eu
caller=$(pwd)
cd "$(dirname "$0")/.."
root=$(pwd)

packages="build-essential cmake pkg-config clang python3 libfreetype-dev libfontconfig-dev
libpng-dev libx11-dev libxrandr-dev fonts-liberation fonts-liberation2 fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick openbox icewm
libxext-dev libxtst-dev strace
xscreensaver xscreensaver-data-extra fortune-mod fortunes-min
libxss-dev libdbus-1-dev dbus dbus-daemon libglib2.0-bin python3-gi desktop-file-utils
sway swayidle wtype grim xwayland
gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64"

install_missing() {
    missing=""
    for p in $packages; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=300 $missing
}

build() {
    dir=$1; shift
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

case "${1:-}" in
run)
    install_missing
    build build
    exec build/quoravel /s
    ;;
test)
    install_missing
    build build -DQUORAVEL_WERROR=ON
    cd build && ctest --output-on-failure -j "$(nproc)" -LE fuzz
    ;;
install)
    prefix=${2:-$HOME/.local}
    case $prefix in /*) ;; *) prefix="$caller/$prefix" ;; esac
    install_missing
    build build
    cmake --install build --prefix "$prefix" --strip
    echo "Installed into $prefix: run $prefix/bin/quoravel (setup) or $prefix/bin/quoravel /s (saver)."
    ;;
windows)
    install_missing
    cmake -S "$root/platform/native" -B build-windows -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE="$root/platform/native/mingw-w64-x86_64.cmake" >/dev/null
    cmake --build build-windows -j "$(nproc)"
    echo "Built build-windows/QUORAVEL.SCR and build-windows/orbex.dll."
    ;;
*)
    echo "usage: tools/dev.sh run|test|install [PREFIX]|windows" >&2
    exit 2
    ;;
esac
