#!/bin/bash
# Window systems bench: the same run of the saver drawn as a native Wayland
# client of a headless sway and as an X11 client of Xvfb, alternating
# Wayland, X11, Wayland, X11 so that both see the same machine load; prints
# each round's frame times and their medians.
#
#   bench/window_systems_bench.sh [-s WxH] [-r ROUNDS] [-f FRAMES] BUILD
#
# The run is a seed and a fixed frame time, the clock off and no vsync, so
# both draw the same frames. Both draw with Mesa's llvmpipe; sway composites
# with pixman and Xvfb shows the frames in its own memory.
set -u
size=800x600
rounds=3
frames=300
while getopts "s:r:f:" opt; do
  case $opt in
    s) size=$OPTARG ;;
    r) rounds=$OPTARG ;;
    f) frames=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -eq 1 ] || { echo "usage: $0 [-s WxH] [-r ROUNDS] [-f FRAMES] BUILD" >&2; exit 2; }
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")/../tests/wayland" && pwd)
source "$here/sway_session.sh"

xvfb_pid=""
finish() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  end_session
}
trap finish EXIT

start_session "$build" 1
results=$session/out
run_args=(--window="$size" --seed 7 --fixed-dt 0.02 --frames "$frames" --clock=off --vsync=off --sound=off --music=off)

# An X server of the bench's own, ended by its own id.
Xvfb -displayfd 9 -screen 0 1280x1024x24 -nolisten tcp 9> "$results/x_display" 2>/dev/null &
xvfb_pid=$!
x_display=""
for _ in $(seq 100); do
  x_display=$(cat "$results/x_display" 2>/dev/null)
  [ -n "$x_display" ] && break
  sleep 0.1
done
[ -n "$x_display" ] || { echo "Xvfb did not start" >&2; exit 1; }

for ((round = 1; round <= rounds; ++round)); do
  as_user "$session/prefix/bin/veltrano" "${run_args[@]}" --bench "$results/wayland-$round.json" 2>/dev/null ||
    { echo "the Wayland run failed" >&2; exit 1; }
  env -u WAYLAND_DISPLAY DISPLAY=":$x_display" VELTRANO_NO_MESSAGE_BOXES=1 XDG_CONFIG_HOME="$session/home/.config" \
    "$build/bin/veltrano" "${run_args[@]}" --bench "$results/x11-$round.json" 2>/dev/null ||
    { echo "the X11 run failed" >&2; exit 1; }
done

/usr/bin/python3 - "$results" "$rounds" "$size" "$frames" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import json, statistics, sys
results, rounds, size, frames, load = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
print(f"window systems bench {size}, {frames} frames, {rounds} rounds; load average after: {load}")
print(f"{'':<12}{'fps mean':>10}{'p50 ms':>10}{'p90 ms':>10}")
for system in ("wayland", "x11"):
    runs = [json.load(open(f"{results}/{system}-{r}.json")) for r in range(1, rounds + 1)]
    for r, run in enumerate(runs, 1):
        print(f"{system + ' ' + str(r):<12}{run['fps_mean']:>10.1f}{run['frame_ms']['p50']:>10.2f}{run['frame_ms']['p90']:>10.2f}")
    print(f"{system + ' med':<12}{statistics.median(r['fps_mean'] for r in runs):>10.1f}"
          f"{statistics.median(r['frame_ms']['p50'] for r in runs):>10.2f}"
          f"{statistics.median(r['frame_ms']['p90'] for r in runs):>10.2f}")
PY
