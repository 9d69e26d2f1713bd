#!/usr/bin/env bash
# Sets everything up and runs every test (GL tests under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh -DVELTRANO_WERROR=ON
cd build
# -noreset: Xvfb otherwise resets whenever its last client leaves, and a test
# starting in that moment cannot open the display.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j2 --timeout 600
# The Windows build: cross-compiled with mingw-w64, its tests run under Wine.
cd ..
bash scripts/windows.sh test
# The same tests once more, built with the address and undefined-behaviour
# sanitizers.
bash scripts/test_sanitized.sh
