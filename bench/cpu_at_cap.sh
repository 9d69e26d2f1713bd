#!/bin/bash
# CPU at the frame-rate cap: runs the saver in an 800x600 window on an Xvfb of
# its own, uncapped and with --max-fps caps, in alternating order (so every
# setting sees the same machine load), and prints for each run the CPU time
# the whole process used per second of wall time (all its threads, from
# /proc/PID/stat), the frames it drew a second, and the load average.
# Only the race is measured: the clock starts at the first frame.
#
#   bench/cpu_at_cap.sh [-r ROUNDS] [-t SECONDS] [-s WxH] [-d DATA_DIR] BIN [CAP...]
#
# CAPs are --max-fps values, 0 for none; by default 0 30 10. Same seed and
# frame time for every run, vertical blank off.
set -eu
rounds=3
seconds=20
size=800x600
data=""
while getopts "r:t:s:d:" opt; do
  case $opt in
    r) rounds=$OPTARG ;;
    t) seconds=$OPTARG ;;
    s) size=$OPTARG ;;
    d) data=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] || { echo "usage: $0 [-r ROUNDS] [-t SECONDS] [-s WxH] [-d DATA_DIR] BIN [CAP...]" >&2; exit 2; }
bin=$1
shift
if [ $# -ge 1 ]; then caps=("$@"); else caps=(0 30 10); fi

work=$(mktemp -d /tmp/veltrano-cpu-XXXXXX)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/config"

# An X server of our own; -displayfd writes its number once it listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 1 200); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "cpu_at_cap: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

printf '%-6s %-5s %9s %7s %s\n' cap round cpu/wall fps "load (1, 5, 15 min)"
for round in $(seq 1 "$rounds"); do
  for cap in "${caps[@]}"; do
    trace=$work/trace.jsonl
    rm -f "$trace"
    args=(--window="$size" --seed 7 --fixed-dt 0.02 --vsync=off --sound=off --music=off --max-fps="$cap" --trace "$trace")
    [ -n "$data" ] && args+=(--data "$data")
    XDG_CONFIG_HOME=$work/config "$bin" "${args[@]}" 2>"$work/stderr.txt" &
    pid=$!
    for _ in $(seq 1 600); do
      [ -s "$trace" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -s "$trace" ] || { echo "cpu_at_cap: no frame drawn: $(cat "$work/stderr.txt")" >&2; kill "$pid" 2>/dev/null; exit 1; }
    start_ticks=$(cpu_ticks "$pid")
    start_frames=$(wc -l <"$trace")
    start_time=$(date +%s.%N)
    sleep "$seconds"
    end_ticks=$(cpu_ticks "$pid")
    end_frames=$(wc -l <"$trace")
    end_time=$(date +%s.%N)
    load=$(cut -d' ' -f1-3 /proc/loadavg)
    kill -TERM "$pid"
    wait "$pid" || true
    awk -v c="$cap" -v r="$round" -v t0="$start_ticks" -v t1="$end_ticks" -v hz="$ticks" \
        -v f0="$start_frames" -v f1="$end_frames" -v w0="$start_time" -v w1="$end_time" -v load="$load" \
        'BEGIN { wall = w1 - w0; printf "%-6s %-5s %9.2f %7.1f %s\n", (c == 0 ? "none" : c), r, (t1 - t0) / hz / wall, (f1 - f0) / wall, load }'
  done
done
