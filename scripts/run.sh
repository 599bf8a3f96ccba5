#!/usr/bin/env bash
# Sets everything up, builds, and starts the product. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh  # asks for sudo only to install missing packages

# build/ of the checkout, unless another user (root, say) made it or the
# checkout is not ours to write: then a build folder of this user's own.
build=build
if { [ -e "$build" ] && [ ! -O "$build" ]; } || { [ ! -e "$build" ] && [ ! -w . ]; }; then
  build="${XDG_CACHE_HOME:-$HOME/.cache}/corvane/build"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

if [ -x "$build/bin/corvane" ]; then
  exec "$build/bin/corvane" "$@"
fi
if [ "$#" -eq 0 ]; then
  exec "$build/bin/purgewell" --help
fi
exec "$build/bin/purgewell" "$@"
