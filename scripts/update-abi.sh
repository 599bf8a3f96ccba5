#!/usr/bin/env bash
# Writes the ABI baseline of libpurgewell.so.2 (control/abi/) from a build with
# debug information (default build-noqt, as scripts/test.sh makes it). Run it
# when the public headers changed on purpose and the change is compatible:
# something added. An incompatible change (a member removed or changed, a
# class's layout or a virtual table changed) needs a new soname instead: the
# major version in control/include/purgewell/version.h, the version node in
# control/purgewell.map, then this script.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-noqt}
library=$(ls "$build"/bin/libpurgewell.so.[0-9]* | head -n 1)
abidw --no-corpus-path --no-show-locs --drop-private-types --drop-undefined-syms \
  --headers-dir control/include/purgewell "$library" |
  sed "s|$PWD/||g" >control/abi/libpurgewell.so.2.abi
echo "control/abi/libpurgewell.so.2.abi written from $library"
