#!/usr/bin/env bash
# Builds the project a second time with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs the tests there. Any
# report fails the run: UBSan stops at the first finding, ASan at the first
# error, and LeakSanitizer checks every process at exit. Only leaks inside
# the GL driver and SDL are suppressed (tests/sanitizer/lsan.supp). As in
# the normal build, any compiler warning fails it.
#
# Each test program runs as two processes that share its tests (shards),
# each with an X server of its own, rather than a process per test: the
# normal build already runs every test alone, and here the sanitizers'
# start-up and the GL driver's, paid once per process, cost more than most
# tests. The fuzz targets' corpus replays run too.
#
# The content archive and the pictures are the normal build's (build/, made
# first by scripts/setup.sh when missing): the sanitized generator and saver
# would make the same bytes, only slower. Left to the normal build, as they
# test files, geometry or order rather than memory: the packaging and
# install tests, the generator's determinism run, the check of the
# archive's members against the generator's folder, and the two
# whole-program picture comparisons. The Wayland tests, too: their sessions
# run the program with an environment of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
sanitize="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
# GCC 12's flow analysis is misled by the sanitizers' instrumentation and
# warns of uninitialized members inside libstdc++'s <regex>; the normal
# build keeps -Wmaybe-uninitialized.
sanitize="$sanitize -Wno-maybe-uninitialized"
shared=$root/build/share/veltrano
if [ ! -f "$shared/data.rar" ] || [ ! -f "$shared/preview.png" ]; then bash scripts/setup.sh -DVELTRANO_WERROR=ON; fi
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANO_BENCH=OFF -DVELTRANO_WERROR=ON \
  -DVELTRANO_DATA_FROM="$shared" \
  -DVELTRANO_WHOLE_PROCESS_SHARDS=2 -DVELTRANO_WHOLE_PROCESS_OMITS_LABELS="install;determinism" \
  -DVELTRANO_WHOLE_PROCESS_OMITS_TESTS="WorldContentReference.*;SaverRun.AWideWindowShowsThe4To3PictureInItsMiddle;SaverRun.ThePreviewAndDialogPicturesAreTheSaversOwnFrame" \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build build-asan -j"$(nproc)"
# intercept_tls_get_addr=0: this compiler's runtime guesses the bounds of a
# thread's dynamic TLS block from the two words before it whenever the block
# starts 16 bytes into a page, which on this C library is only chance (the
# GL driver's per-thread blocks come from malloc). A wrong guess sends the
# leak checker's scan to a wild address, and the process dies at exit with
# "Tracer caught signal 11" after every test passed. The blocks stay
# reachable without the interceptor: the thread's static TLS, which is
# scanned, points to them.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd build-asan
ctest --output-on-failure -j"$(nproc)" --timeout 1800 -L '^(whole|corpus)$'
