#!/bin/bash
# Frame bench: renders a fixed set of camera shots offscreen (SDL's offscreen
# driver on Mesa's surfaceless EGL, llvmpipe, no display needed) with one or
# two builds of the saver, alternating A, B, A, B so that both see the same
# machine load, and prints each shot's frame times and per-pass times side by
# side.
#
#   bench/frame_bench.sh [-s WxH] [-r ROUNDS] [-d DATA_DIR] A/bin/veltrano [B/bin/veltrano]
#
# A shot is a seed and a frame count: the race and camera are the same for
# every build given the seed and the fixed frame time. A build without
# per-pass times shows "-" for them.
set -eu
size=800x600
rounds=2
data=""
while getopts "s:r:d:" opt; do
  case $opt in
    s) size=$OPTARG ;;
    r) rounds=$OPTARG ;;
    d) data=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -ge 1 ] && [ $# -le 2 ] || { echo "usage: $0 [-s WxH] [-r ROUNDS] [-d DATA_DIR] BIN_A [BIN_B]" >&2; exit 2; }
builds=("$@")

# seed:frames — a scripted close-up, the sun in view behind a car, a wide
# free shot, a long zoom on a car.
shots="1:60 1:250 9:60 9:200"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/config"

for ((round = 1; round <= rounds; ++round)); do
  for shot in $shots; do
    seed=${shot%%:*}
    frames=${shot##*:}
    for i in "${!builds[@]}"; do
      env --unset=DISPLAY --unset=WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen EGL_PLATFORM=surfaceless \
        LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe ALSOFT_DRIVERS=null XDG_CONFIG_HOME="$work/config" \
        "${builds[$i]}" ${data:+--data "$data"} --window="$size" --seed "$seed" --fixed-dt 0.02 \
        --frames "$frames" --clock=off --sound=off --music=off \
        --bench "$work/$shot-$i-$round.json" >/dev/null 2>"$work/err" ||
        { echo "build $i failed on shot $shot:" >&2; cat "$work/err" >&2; exit 1; }
    done
  done
done

python3 - "$work" "$rounds" "$shots" "${#builds[@]}" "$size" <<'PY'
import json, statistics, sys
work, rounds, shots, count, size = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(), int(sys.argv[4]), sys.argv[5]
label = "AB"[:count]
print(f"frame bench {size}, {rounds} round(s); medians over rounds; ms")
for shot in shots:
    runs = [[json.load(open(f"{work}/{shot}-{i}-{r}.json")) for r in range(1, rounds + 1)] for i in range(count)]
    print(f"\nshot seed:frames {shot}")
    def row(name, get):
        cells = []
        for i in range(count):
            values = [v for v in (get(run) for run in runs[i]) if v is not None]
            cells.append(f"{statistics.median(values):9.2f}" if values else "        -")
        print(f"  {name:<16}" + "".join(f" {label[i]}:{cells[i]}" for i in range(count)))
    row("frame p50", lambda b: b["frame_ms"]["p50"])
    row("frame p99", lambda b: b["frame_ms"]["p99"])
    row("fps mean", lambda b: b["fps_mean"])
    passes = next((run[0].get("pass_ms") for run in runs if run[0].get("pass_ms")), {})
    for name in passes:
        row(name, lambda b, n=name: b.get("pass_ms", {}).get(n))
    fragments = next((run[0].get("fragments_per_pixel") for run in runs if run[0].get("fragments_per_pixel")), {})
    total = [sum(run[0].get("fragments_per_pixel", {}).values()) if run[0].get("fragments_per_pixel") else None
             for run in runs]
    print("  fragments/pixel " + "".join(f" {label[i]}:{'%9.2f' % total[i] if total[i] is not None else '        -'}"
                                         for i in range(count)))
PY
