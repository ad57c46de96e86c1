#!/bin/sh
# Redraws docs/sample-dialog.png, the message-box pictures and docs/font-dialog.png from the headless screen.
#   tools/make_docs_pictures.sh [build directory]   (default: build)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target make_docs_pictures -j "$(nproc)"
"$build/make_docs_pictures" docs
