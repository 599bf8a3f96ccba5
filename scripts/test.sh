#!/usr/bin/env bash
# Sets everything up and runs the whole test suite: the formatting check, the
# control and the command line built and tested without Qt, every test under
# AddressSanitizer and UndefinedBehaviorSanitizer with warnings as errors, the
# Windows COM server cross-built and tested under Wine, then the control's
# threading tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)

echo "== Formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== The control and the command line without Qt"
cmake -S . -B build-noqt -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPURGEWELL_WERROR=ON \
  -DPURGEWELL_BUILD_APP=OFF -DPURGEWELL_BUILD_BENCH=OFF
cmake --build build-noqt -j "$jobs"
if grep -rqi "qt6\|Qt6" build-noqt/CMakeCache.txt; then
  echo "the build without the application still found Qt" >&2
  exit 1
fi
ctest --test-dir build-noqt --output-on-failure -j "$jobs" --timeout 300 -L "control|cli"

echo "== The lock annotations, checked by clang (-Wthread-safety)"
CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DPURGEWELL_WERROR=ON -DPURGEWELL_THREAD_SAFETY=ON -DPURGEWELL_BUILD_APP=OFF \
  -DPURGEWELL_BUILD_BENCH=OFF -DPURGEWELL_BUILD_TESTS=OFF
cmake --build build-clang -j "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPURGEWELL_WERROR=ON \
  -DPURGEWELL_SANITIZE="address;undefined"
cmake --build build-asan -j "$jobs"
# LeakSanitizer's tracer crashes on the bogus dynamic TLS record it keeps for a
# library that a Qt plugin loads (libjpeg, from the PDF writer) on this glibc.
# Without that record it scans less and so can only report more leaks, never
# fewer. Every stage below runs under the same options.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 300

# Runs a command on a 1024 x 768 Xvfb screen once openbox manages it: openbox
# says so by running its start-up command, so no test meets the screen before
# its window manager, however slow the machine.
under_openbox() {
  local ready
  ready=$(mktemp -d)
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    ready=$1; shift
    openbox --startup "touch $ready/up" & wm=$!
    while [ ! -e "$ready/up" ]; do
      kill -0 "$wm" 2>/dev/null || { echo "openbox did not start" >&2; exit 1; }
      sleep 0.1
    done
    status=0; "$@" || status=$?
    kill "$wm"; exit "$status"' under_openbox "$ready" "$@" || { rm -rf "$ready"; return 1; }
  rm -rf "$ready"
}

echo "== The main window under Xvfb with a window manager (its screenshot is kept in artifacts/)"
CORVANE_ARTIFACTS="$PWD/artifacts" LSAN_OPTIONS="suppressions=$PWD/tests/app/lsan-x11.supp" \
  under_openbox build-asan/test-bin/app_tests \
    --gtest_filter="MainWindowTest.*:WindowFinderTest.*:ManagerLinkTest.*"

echo "== The windows at a scale of 2, with a dark palette and in German on 1024 x 768 (pictures in artifacts/)"
for look in "QT_SCALE_FACTOR=2 CORVANE_ARTIFACTS_SUFFIX=-scale2" \
            "CORVANE_TEST_PALETTE=dark CORVANE_ARTIFACTS_SUFFIX=-dark" \
            "QT_SCALE_FACTOR=2 CORVANE_TEST_PALETTE=dark CORVANE_ARTIFACTS_SUFFIX=-scale2-dark" \
            "CORVANE_TEST_LANGUAGE=de CORVANE_ARTIFACTS_SUFFIX=-de"; do
  (
    # shellcheck disable=SC2086 # $look is a list of assignments
    export $look CORVANE_ARTIFACTS="$PWD/artifacts" \
      LSAN_OPTIONS="suppressions=$PWD/tests/app/lsan-x11.supp"
    under_openbox build-asan/test-bin/app_tests \
      --gtest_filter="MainWindowTest.Screenshot*:MainWindowTest.TheWelcome*:MainWindowTest.ToolBar*"
  )
done

echo "== The main window, the bin and the manager link under Wayland (headless weston)"
wayland_runtime=$(mktemp -d)
chmod 700 "$wayland_runtime"
XDG_RUNTIME_DIR="$wayland_runtime" weston --backend=headless-backend.so --socket=corvane-test \
  --idle-time=0 >"$wayland_runtime/weston.log" 2>&1 &
weston_pid=$!
# Until weston listens (or has ended): a loaded machine may take a while.
while [ ! -S "$wayland_runtime/corvane-test" ]; do
  if ! kill -0 "$weston_pid" 2>/dev/null; then
    cat "$wayland_runtime/weston.log" >&2
    echo "weston did not start" >&2
    exit 1
  fi
  sleep 0.1
done
status=0
XDG_RUNTIME_DIR="$wayland_runtime" WAYLAND_DISPLAY=corvane-test QT_QPA_PLATFORM=wayland \
  LSAN_OPTIONS="suppressions=$PWD/tests/app/lsan-x11.supp" \
  build-asan/test-bin/app_tests \
  --gtest_filter='MainWindowTest.*:QuickBinTest.*:ManagerBusTest.*:DesktopNotifierTest.*' || status=$?
kill "$weston_pid" 2>/dev/null || true
rm -rf "$wayland_runtime"
[ "$status" -eq 0 ]

scripts/test-windows.sh

echo "== ThreadSanitizer (threading tests)"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPURGEWELL_WERROR=ON \
  -DPURGEWELL_SANITIZE=thread -DPURGEWELL_BUILD_BENCH=OFF
cmake --build build-tsan -j "$jobs" --target control_thread_tests
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L threads --timeout 300
