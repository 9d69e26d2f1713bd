#!/usr/bin/env bash
# Builds the project a second time with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs the unit and GL tests
# there (GL tests under Xvfb). Any report fails the run: UBSan stops at the
# first finding, ASan at the first error, and LeakSanitizer checks every
# process at exit. Only leaks inside the GL driver and SDL are suppressed
# (tests/sanitizer/lsan.supp). The packaging and install tests are left to
# the normal build: they test files, not code; so are the Wayland tests,
# whose sessions run the program with an environment of their own. As in
# the normal build, any compiler warning fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# GCC 12's flow analysis is misled by the sanitizers' instrumentation and
# warns of uninitialized members inside libstdc++'s <regex>; the normal
# build keeps -Wmaybe-uninitialized.
sanitize="$sanitize -Wno-maybe-uninitialized"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANO_BENCH=OFF -DVELTRANO_WERROR=ON \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --output-on-failure -j2 --timeout 900 -E '^(DebPackage|Installed|XscreensaverForm)\.' -LE wayland
