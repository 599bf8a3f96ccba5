#!/usr/bin/env bash
# Installs the Debian packages the project needs to build, test and run.
# Only packages that are missing are installed, so a second run is quick.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-svg-dev qt6-translations-l10n libqt6sql6-sqlite libqt6opengl6-dev
  libxcb1-dev xvfb xauth openbox dbus-daemon weston qt6-wayland libgl-dev adwaita-icon-theme fonts-dejavu-core
  unrtf poppler-utils desktop-file-utils appstream lintian pkexec polkitd shared-mime-info man-db groff-base
  libgtest-dev libgmock-dev libbenchmark-dev
  e2fsprogs btrfs-progs xfsprogs dosfstools util-linux coreutils
  clang-format clang  # clang also checks the lock annotations
  abigail-tools  # abidiff holds libpurgewell to its ABI baseline
  secure-delete wipe  # the peers bench_tree compares with
  # The Windows COM server: cross-built with MinGW-w64, its type library by
  # widl, tested under Wine (scripts/test-windows.sh).
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-tools
  wine wine64 libwine fonts-wine
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
