#!/usr/bin/env bash
# Sets everything up and runs the saver: in a window when a display exists,
# otherwise headless under Xvfb for a few seconds, writing a PNG.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -n "${DISPLAY:-}" ]; then
  exec build/bin/veltrano --window "$@"
fi
shot="$PWD/build/veltrano-frame.png"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  build/bin/veltrano --window --seed 7 --fixed-dt 0.02 --frames 300 --screenshot "$shot" "$@"
echo "Veltrano ran headless; its last frame is $shot"
