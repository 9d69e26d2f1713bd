#!/usr/bin/env bash
# The Windows build: cross-compiles Veltrano for 64-bit Windows with Debian's
# mingw-w64 into build-windows/, and with "test" runs its tests under Wine.
#
#   bash scripts/windows.sh          # install the tools, build the libraries once, build
#   bash scripts/windows.sh test     # the same, then the Windows tests under Wine on Xvfb
#
# The libraries the program links (libjpeg-turbo, libogg, libvorbis, libpng)
# and GoogleTest are cross-built from Debian's own source packages once per
# set of package versions, into a cache outside the clone
# (VELTRANO_CACHE, /var/cache/veltrano by default), and only rebuilt when
# the versions change; zlib comes from libz-mingw-w64-dev. The Wine prefix
# is made once per Wine version there too, and each build copies it. Override
# the build folder with VELTRANO_WINDOWS_BUILD.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:-build}
case "$mode" in
  build|test) ;;
  *) echo "usage: bash scripts/windows.sh [build|test]" >&2; exit 2 ;;
esac

build=${VELTRANO_WINDOWS_BUILD:-$root/build-windows}
cache=${VELTRANO_CACHE:-/var/cache/veltrano}
toolchain=$root/cmake/toolchain-mingw64.cmake
jobs=$(nproc)

# ------------------------------------------------------------------ tools
packages=(
  cmake make dpkg-dev ca-certificates
  mingw-w64 libz-mingw-w64-dev
  wine wine64 nsis
  netpbm icoutils
  googletest xvfb xauth
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "windows: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then echo "windows: run as root to install packages" >&2; exit 1; fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# ----------------------------------------------- libraries from Debian source
# Debian's source packages, in link order: libvorbis needs libogg's headers and library.
dep_order=(libjpeg-turbo libogg libvorbis libpng1.6)

source "$root/scripts/debian_source_index.sh"
ensure_source_index() { ensure_debian_source_index windows libogg; }

cross_cmake() {  # source folder, build folder, extra options…
  local src=$1 out=$2; shift 2
  cmake -S "$src" -B "$out" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DVELTRANO_WINDOWS_DEPS="$deps" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$deps" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$out.log" 2>&1 || { tail -30 "$out.log"; return 1; }
  cmake --build "$out" -j"$jobs" >>"$out.log" 2>&1 || { tail -30 "$out.log"; return 1; }
  cmake --install "$out" >>"$out.log" 2>&1 || { tail -30 "$out.log"; return 1; }
}

build_dep() {
  local package=$1
  local src_root=$deps_work/src/$package
  rm -rf "$src_root" && mkdir -p "$src_root"
  (cd "$src_root" && apt-get source -qq "$package" >/dev/null 2>&1) \
    || { echo "windows: apt-get source $package failed" >&2; return 1; }
  local src
  src=$(find "$src_root" -mindepth 1 -maxdepth 1 -type d | head -1)
  echo "windows: cross-building $(basename "$src")"
  case "$package" in
    libjpeg-turbo)
      # The SIMD paths need nasm and give the same pixels; plain C suffices.
      cross_cmake "$src" "$src_root/build" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
        -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JPEG8=OFF ;;
    libogg)
      cross_cmake "$src" "$src_root/build" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF ;;
    libvorbis)
      cross_cmake "$src" "$src_root/build" -DOGG_ROOT="$deps" \
        -DOGG_INCLUDE_DIR="$deps/include" -DOGG_LIBRARY="$deps/lib/libogg.a" ;;
    libpng1.6)
      cross_cmake "$src" "$src_root/build" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
        -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DSKIP_INSTALL_PROGRAMS=ON \
        -DZLIB_ROOT=/usr/x86_64-w64-mingw32 ;;
  esac
  rm -rf "$src_root"
}

# GoogleTest for the Windows tests, from the source Debian ships in /usr/src.
build_googletest() {
  echo "windows: cross-building googletest"
  mkdir -p "$deps_work/src/googletest"
  cross_cmake /usr/src/googletest "$deps_work/src/googletest/build" -DBUILD_GMOCK=OFF \
    -Dgtest_disable_pthreads=ON -DINSTALL_GTEST=ON
  rm -rf "$deps_work/src/googletest"
}

# The cache key: the versions of everything that goes into the libraries
# (the cross compilers, the sources apt-get would fetch, GoogleTest) and the
# recipes above.
candidate() { apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ { print $2 }'; }
deps_key=$({
  dpkg-query -W -f '${Package} ${Version}\n' mingw-w64-common libz-mingw-w64-dev googletest \
    'g++-mingw-w64-x86-64-posix' 'gcc-mingw-w64-x86-64-posix' 2>/dev/null || true
  for source in libjpeg62-turbo-dev libogg-dev libvorbis-dev libpng-dev; do echo "$source $(candidate "$source")"; done
  declare -f cross_cmake build_dep build_googletest
} | sha256sum | cut -c1-16)
deps=$cache/windows-deps-$deps_key
mkdir -p "$cache"
# One builder at a time per key: another run waits for it and then uses it.
exec 9>"$cache/windows-deps-$deps_key.lock"
flock 9
if [ ! -f "$deps/complete" ]; then
  echo "windows: building the libraries into $deps (not cached yet)"
  deps_work=$deps.partial
  rm -rf "$deps_work" && mkdir -p "$deps_work"
  deps_final=$deps
  deps=$deps_work  # cross_cmake installs into $deps
  for package in "${dep_order[@]}"; do
    ensure_source_index
    build_dep "$package"
  done
  build_googletest
  deps=$deps_final
  touch "$deps_work/complete"
  rm -rf "$deps" && mv "$deps_work" "$deps"
fi
flock -u 9

# ------------------------------------------------------------- the program
# data.rar comes from the Linux build (scripts/setup.sh makes it), so both
# programs read the very same bytes; its pictures and icon become resources.
native_archive=${VELTRANO_NATIVE_BUILD:-$root/build}/share/veltrano/data.rar
native_icon=${VELTRANO_NATIVE_BUILD:-$root/build}/share/icons/hicolor/256x256/apps/veltrano.png
if [ ! -f "$native_archive" ] || [ ! -f "$native_icon" ]; then
  echo "windows: building the Linux tools for data.rar (scripts/setup.sh)"
  bash scripts/setup.sh
fi
# Configured every time, so a build folder made before an option changed
# takes it too; any compiler warning fails the build.
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DVELTRANO_WINDOWS_DEPS="$deps" -DVELTRANO_DATA_FROM="$(dirname "$native_archive")" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANO_WERROR=ON >/dev/null
cmake --build "$build" -j"$jobs"

[ "$mode" = test ] || exit 0

# ------------------------------------------------------- tests under Wine
# A Wine prefix of our own, made once; Wine draws GL through the host's Mesa,
# so Xvfb serves as the display.
# The prefix is made once per Wine version in the cache and copied into the
# build folder, where the tests may change it.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_key=$({ dpkg-query -W -f '${Package} ${Version}\n' wine wine64 2>/dev/null || true; } | sha256sum | cut -c1-16)
template=$cache/wineprefix-$wine_key
exec 9>"$template.lock"
flock 9
if [ ! -f "$template/system.reg" ]; then
  echo "windows: making the Wine prefix $template"
  rm -rf "$template"
  WINEPREFIX=$template xvfb-run -a wineboot -i >/dev/null 2>&1
  WINEPREFIX=$template wineserver -w
fi
export WINEPREFIX=$build/wineprefix
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  rm -rf "$WINEPREFIX"
  cp -a "$template" "$WINEPREFIX"
fi
flock -u 9
# The Linux program's frame of the same run, which the Windows run must match.
native_program=${VELTRANO_NATIVE_BUILD:-$root/build}/bin/veltrano
if [ -x "$native_program" ]; then
  export VELTRANO_LINUX_FRAME=$build/linux-frame.png
  xvfb-run -a -s "-screen 0 1280x1024x24" "$native_program" --window --seed 7 --fixed-dt 0.02 \
    --frames 150 --clock=off --screenshot "$VELTRANO_LINUX_FRAME" >/dev/null
fi
# One Wine server for the whole run instead of one per test program. Its
# service processes (winedevice, explorer) start with the first program and
# outlive it: a program run first on /dev/null starts them, so they do not
# keep a test's output pipe open and ctest waiting for its end.
wineserver -p
trap 'wineserver -k 2>/dev/null || true' EXIT
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" sh -c \
  'wine cmd /c exit </dev/null >/dev/null 2>&1; ctest --output-on-failure -j2 --timeout 600'
