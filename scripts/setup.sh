#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks (as root), then configures and
# builds Veltrano, its tools and the content archive into build/. Usage:
# setup.sh [cmake configure options...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config git dpkg-dev binutils
  libsdl2-dev libx11-dev libxi-dev libxrandr-dev libxtst-dev libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  libegl1 libegl-mesa0
  libwayland-dev libegl-dev wayland-protocols
  libjpeg62-turbo-dev libpng-dev zlib1g-dev
  libopenal-dev libopenal1 libvorbis-dev
  libgtk-3-dev
  libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils
  sway swayidle grim wtype xwayland weston foot
  ccache
  unar
  # The Debian packages and what the desktop sees of them (the install
  # tests), and the screen saver daemons they run the saver under.
  debhelper lintian libjpeg-dev desktop-file-utils appstream
  xscreensaver xscreensaver-gl mate-screensaver dbus x11-apps
)
# Node.js runs the reference decoder of the archive tests; a machine may
# already have it from elsewhere, with npm bundled.
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then echo "setup: run as root to install packages" >&2; exit 1; fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The reference RAR decoder the archive tests compare against, installed
# once per lock file and Node.js version into a cache outside the clone
# (VELTRANO_CACHE, /var/cache/veltrano by default) and copied from there.
if [ -f tests/reference/package.json ] && [ ! -d tests/reference/node_modules ]; then
  cache=${VELTRANO_CACHE:-/var/cache/veltrano}
  key=$({ cat tests/reference/package-lock.json; node --version; } | sha256sum | cut -c1-16)
  cached=$cache/node-modules-$key
  if [ ! -d "$cached" ]; then
    (cd tests/reference && npm ci --no-audit --no-fund --silent)
    # Made aside and renamed, so that a run beside this one sees all or nothing.
    mkdir -p "$cache"
    partial=$(mktemp -d "$cache/node-modules-partial-XXXXXX")
    cp -a tests/reference/node_modules "$partial/node_modules"
    mv -T "$partial/node_modules" "$cached" 2>/dev/null || true
    rm -rf "$partial"
  else
    cp -a "$cached" tests/reference/node_modules
  fi
fi

# The layer-shell protocol's description, from Debian's wlroots sources. A
# build without it refuses --layer, saying so.
bash scripts/layer_shell_protocol.sh || echo "setup: building without desktop layers (--layer)" >&2

# Any arguments go to cmake's configure step (scripts/test.sh turns warnings
# into errors this way).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build build -j"$(nproc)"
