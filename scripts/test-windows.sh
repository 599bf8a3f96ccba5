#!/usr/bin/env bash
# The Windows form of Purgewell, built and proved under Wine: purgewell.dll and
# its tests are cross-built with MinGW-w64, then, in a private Wine prefix
# without a display (Wine's null graphics driver):
#   - the platform-contract and control tests of the Windows build;
#   - regsvr32 registers the DLL; a C++ client of our own (CoCreateInstance,
#     IDispatch, IConnectionPoint) and a VBScript run by Wine's cscript drive it;
#   - with root and a loop device: a marker written through Wine on an ext4
#     image mapped as drive E: is gone from the raw image after DeleteFile, and
#     the client wipes E:'s free space and checks its events;
#   - regsvr32 /u leaves the registry as it was (compared by reg export);
#   - registered from a folder named in Cyrillic, the control is made by its
#     ProgID (the registry holds the path exactly, not an ANSI spelling).
# Called by scripts/test.sh; scripts/setup.sh installs the packages.
set -euo pipefail
cd "$(dirname "$0")/.."

echo "== The Windows COM server: cross-build"
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Debug -DPURGEWELL_WERROR=ON >/dev/null
cmake --build build-win -j "$(nproc)"

prefix=$(mktemp -d /tmp/purgewell-wine.XXXXXX)
mounted=""
cleanup() {
  WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
  if [ -n "$mounted" ]; then umount "$mounted" 2>/dev/null || true; fi
  rm -rf "$prefix"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine() { command wine "$@" 2>/dev/null; }

echo "== A private Wine prefix"
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null
wineserver -k  # the desktop process reads the driver when it starts
c="$prefix/drive_c"
mkdir -p "$c/purgewell"
cp build-win/bin/*.dll build-win/bin/*.exe tests/control/windows/client.vbs "$c/purgewell/"

export_classes() {
  wine reg export 'HKLM\Software\Classes' "C:\\purgewell\\$1.reg" /y >/dev/null
  # The export is UTF-16; compare it as text.
  iconv -f UTF-16LE -t UTF-8 "$c/purgewell/$1.reg" | tr -d '\r' >"$prefix/$1.txt"
}

failed=0
step() {  # step <what> <command...>: runs it, prints its output, counts a failure
  local what=$1
  shift
  echo "-- $what"
  if ! "$@"; then
    echo "FAILED: $what"
    failed=$((failed + 1))
  fi
}

echo "== Tests of the Windows build"
shopt -s nullglob
for t in build-win/test-bin/*.exe; do
  step "$(basename "$t")" wine "$t" --gtest_brief=1
done

echo "== Registration, and clients that know the control only by its identities"
# The script host registers its own type libraries when it first runs.
echo 'WScript.Quit 0' >"$c/purgewell/warm.vbs"
wine cscript //nologo 'C:\purgewell\warm.vbs' || true
export_classes before
step "regsvr32 purgewell.dll" wine regsvr32 /s 'C:\purgewell\purgewell.dll'
mkdir -p "$c/work-cpp" "$c/work-vbs"
step "C++ client" wine 'C:\purgewell\com_client.exe' 'C:\work-cpp'
step "VBScript client (cscript)" wine cscript //nologo 'C:\purgewell\client.vbs' 'C:\work-vbs'

if [ "$(id -u)" -eq 0 ] && losetup -f >/dev/null 2>&1; then
  echo "== Drive E: on an ext4 loop image"
  image="$prefix/e.img"
  mounted="$prefix/e"
  truncate -s 64M "$image"
  mkfs.ext4 -q -F -b 4096 -E lazy_itable_init=0,lazy_journal_init=0 "$image"
  mkdir -p "$mounted"
  mount -o loop "$image" "$mounted"
  chmod 777 "$mounted"
  ln -sfn "$mounted" "$prefix/dosdevices/e:"
  # A marker written through Wine, on the disk before the shred.
  cat >"$c/purgewell/marker.vbs" <<'EOF'
If WScript.Arguments(0) = "write" Then
  Set f = CreateObject("Scripting.FileSystemObject").CreateTextFile("E:\secret.txt", False)
  For i = 1 To 2000
    f.Write "PURGEWELL-RAW-MARKER "
  Next
  f.Close
Else
  Set pw = CreateObject("PURGEWELL.PurgewellCtrl.2")
  WScript.Quit pw.DeleteFile("E:\secret.txt", 1) + 1
End If
EOF
  wine cscript //nologo 'C:\purgewell\marker.vbs' write
  sync
  written=$({ grep -o -a "PURGEWELL-RAW-MARKER" "$image" || true; } | wc -l)
  # A marker cut by the boundary of two blocks that do not follow each other on
  # the image is not found whole: at most one per block of the file (10 here).
  step "the marker is on the raw image before the shred ($written times)" test "$written" -ge 1990
  # Drop every cached copy, so only the device counts.
  umount "$mounted" && mount -o loop "$image" "$mounted"
  step "DeleteFile on E: returns TRUE" wine cscript //nologo 'C:\purgewell\marker.vbs' shred
  umount "$mounted"
  left=$({ grep -o -a "PURGEWELL-RAW-MARKER" "$image" || true; } | wc -l)
  step "no marker is left on the raw image ($left found)" test "$left" -eq 0
  # A file deleted the ordinary way leaves its data in the free space.
  mount -o loop "$image" "$mounted"
  for _ in $(seq 500); do printf 'PURGEWELL-FREE-MARKER '; done >"$mounted/plain.txt"
  sync
  rm "$mounted/plain.txt"
  umount "$mounted"
  freed=$({ grep -o -a "PURGEWELL-FREE-MARKER" "$image" || true; } | wc -l)
  step "a plainly deleted file's data is in the free space ($freed times)" test "$freed" -ge 497
  mount -o loop "$image" "$mounted"
  mkdir -p "$mounted/work"
  step "C++ client with a free-space wipe of E:" wine 'C:\purgewell\com_client.exe' 'E:\work' 'E:\'
  umount "$mounted"
  mounted=""
  freed=$({ grep -o -a "PURGEWELL-FREE-MARKER" "$image" || true; } | wc -l)
  step "no deleted data is left in the free space ($freed found)" test "$freed" -eq 0
else
  echo "skip the loop image: it needs root and a loop device"
fi

step "regsvr32 /u purgewell.dll" wine regsvr32 /s /u 'C:\purgewell\purgewell.dll'
export_classes after
step "the registry is as it was before registration" diff "$prefix/before.txt" "$prefix/after.txt"

echo "== Registration from a folder whose name has no spelling in the ANSI code page"
mkdir -p "$c/Журнал"
cp build-win/bin/purgewell.dll "$c/Журнал/"
cat >"$c/purgewell/made.vbs" <<'EOF'
On Error Resume Next
Set pw = CreateObject("PURGEWELL.PurgewellCtrl.2")
If Err.Number <> 0 Then WScript.Quit 2
WScript.Quit 0
EOF
step "regsvr32 C:\\Журнал\\purgewell.dll" wine regsvr32 /s 'C:\Журнал\purgewell.dll'
step "the control registered from C:\\Журнал is made by its ProgID" \
  wine cscript //nologo 'C:\purgewell\made.vbs'
step "regsvr32 /u C:\\Журнал\\purgewell.dll" wine regsvr32 /s /u 'C:\Журнал\purgewell.dll'
export_classes after-cyrillic
step "the registry is as it was before this registration too" \
  diff "$prefix/before.txt" "$prefix/after-cyrillic.txt"

if [ "$failed" -ne 0 ]; then
  echo "$failed Windows step(s) failed" >&2
  exit 1
fi
echo "== The Windows COM server: every step passed"
