#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build in turn, at the lowest priority,
# so that the whole campaign ends by a given time; then minimises each grown
# corpus into a fresh folder.
#
#   scripts/fuzz-campaign.sh BUILD_DIR END_UTC OUT_DIR [target=weight ...]
#
# BUILD_DIR   a build configured with clang and -DVELTRANO_FUZZ=ON
# END_UTC     when the last target must have stopped, e.g. 05:35
# OUT_DIR     logs, grown corpora (OUT/work/NAME), minimised corpora
#             (OUT/min/NAME) and crash artifacts (OUT/artifacts/NAME-...)
# weights     a target's share of the time (default 1); slow readers deserve more
#
# FUZZ_TARGETS, when set, names the targets to run (space-separated); two
# campaigns over disjoint targets can then share the machine's cores.
# FUZZ_TIMEOUT (seconds, default 25) is how long one input may run. It is
# wall-clock time: on a machine busy with other work the fuzzer, at the
# lowest priority, can wait that long for a core, and reports a timeout
# whose input then runs in milliseconds. Raise it when sharing the machine.
#
# Each target starts from fuzz/corpus/NAME and runs toward 10 million
# executions or its share of the time left, whichever comes first. The time
# left is shared again before every target, so a target that ends early
# leaves its time to the others.
set -u

build=${1:?build folder}
end_utc=${2:?end time (UTC, HH:MM)}
out=${3:?output folder}
shift 3

root=$(cd "$(dirname "$0")/.." && pwd)
declare -A weight
order=()
for name in ${FUZZ_TARGETS:-$(ls "$root/fuzz/corpus")}; do
  [ -x "$build/bin/fuzz_$name" ] || { echo "missing $build/bin/fuzz_$name" >&2; exit 1; }
  weight[$name]=1
  order+=("$name")
done
for arg in "$@"; do weight[${arg%%=*}]=${arg#*=}; done
# The heavy targets first, so that a fault they find leaves time to mend it.
mapfile -t order < <(for n in "${order[@]}"; do echo "${weight[$n]} $n"; done | sort -k1,1nr -k2 | cut -d' ' -f2)

end_epoch=$(date -u -d "today $end_utc" +%s)
mkdir -p "$out/work" "$out/min" "$out/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
merge_reserve=20   # seconds kept back per target for its merge

summary="$out/summary.txt"
: > "$summary"
for i in "${!order[@]}"; do
  name=${order[$i]}
  left_weight=0
  for n in "${order[@]:$i}"; do left_weight=$((left_weight + ${weight[$n]})); done
  left=$(( end_epoch - $(date -u +%s) - merge_reserve * (${#order[@]} - i) ))
  seconds=$(( left * ${weight[$name]} / left_weight ))
  if [ "$seconds" -lt 10 ]; then
    echo "$name: no time left" | tee -a "$summary"
    continue
  fi
  mkdir -p "$out/work/$name"
  cp -n "$root/fuzz/corpus/$name"/* "$out/work/$name/" 2>/dev/null
  echo "$(date -u +%H:%M:%S) $name for ${seconds}s" >&2
  nice -n 19 "$build/bin/fuzz_$name" "$out/work/$name" \
    -runs=10000000 -max_total_time="$seconds" -timeout="${FUZZ_TIMEOUT:-25}" \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$name-" \
    > "$out/$name.log" 2>&1
  status=$?
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$')
  cov=$(grep -o 'cov: [0-9]*' "$out/$name.log" | tail -1 | grep -o '[0-9]*$')
  ft=$(grep -o 'ft: [0-9]*' "$out/$name.log" | tail -1 | grep -o '[0-9]*$')
  rm -rf "$out/min/$name"
  mkdir -p "$out/min/$name"
  nice -n 19 "$build/bin/fuzz_$name" -merge=1 -timeout="${FUZZ_TIMEOUT:-25}" "$out/min/$name" "$out/work/$name" \
    > "$out/$name.merge.log" 2>&1
  kept=$(ls "$out/min/$name" | wc -l)
  echo "$name exit=$status execs=${execs:-?} cov=${cov:-?} ft=${ft:-?} time=${seconds}s minimised=$kept" | tee -a "$summary"
done
