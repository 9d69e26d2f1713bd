#!/usr/bin/env bash
# Sets everything up and runs every test: the Linux build's tests (each test
# that needs X with an X server of its own), every test program once more as
# one process in a shuffled order, the Windows build's tests under Wine, and
# the sanitizer build's tests. Prints each stage's time at the end.
set -euo pipefail
cd "$(dirname "$0")/.."

stages=()
started=$SECONDS
# The machine's busy and idle jiffies so far, all cores together.
cpu_jiffies() { awk '/^cpu /{print $2+$3+$4+$7+$8+$9, $5+$6}' /proc/stat; }
# stage NAME COMMAND...: runs the command as one timed stage, and tells how
# busy the cores were meanwhile (what a stage leaves idle, another could use).
stage() {
  local name=$1; shift
  local begin=$SECONDS
  local busy0 idle0 busy1 idle1
  read -r busy0 idle0 < <(cpu_jiffies)
  echo "=== $name"
  local status=0
  "$@" || status=$?
  read -r busy1 idle1 < <(cpu_jiffies)
  local used=$(( (busy1 - busy0) * 100 / (busy1 - busy0 + idle1 - idle0 + 1) ))
  stages+=("$(printf '%-22s %4d s   cores %3d %% busy%s' "$name" $((SECONDS - begin)) "$used" "$( ((status)) && echo '  FAILED')")")
  return $status
}
report() {
  echo "=== stage times"
  local line
  for line in "${stages[@]}"; do echo "  $line"; done
  printf '  %-22s %4d s\n' total $((SECONDS - started))
}
trap report EXIT

# Every test in a process of its own, and beside them every test program
# once as one process in a shuffled order (label whole, started first), where
# a leak from one test into the next shows; its seed is printed, and fixed
# (VELTRANO_TEST_SEED). Many tests wait on programs they start, so one job
# more than the machine has cores keeps it busy.
linux_tests() { (cd build && ctest --output-on-failure -j"$(($(nproc) + 1))" --timeout 1800); }

stage "linux build" bash scripts/setup.sh -DVELTRANO_WERROR=ON
stage "linux tests" linux_tests
# The Windows build: cross-compiled with mingw-w64, its tests run under Wine.
stage "windows" bash scripts/windows.sh test
# The same tests once more, built with the address and undefined-behaviour
# sanitizers.
stage "sanitizers" bash scripts/test_sanitized.sh
