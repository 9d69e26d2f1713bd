#!/usr/bin/env bash
# Fetches the description of the wlr layer-shell protocol, which the Wayland
# back end's desktop layers speak (--layer), from Debian's own wlroots source
# package (wayland-protocols does not ship it), once, into the cache
# (VELTRANO_CACHE, /var/cache/veltrano by default), where the build finds it:
#   $VELTRANO_CACHE/wayland/wlr-layer-shell-unstable-v1.xml
# apt-get source needs a deb-src entry; as root the script adds one, as the
# Windows build does (scripts/debian_source_index.sh). Exits 0 when the file
# is there, 1 when it cannot be had.
set -euo pipefail

cache=${VELTRANO_CACHE:-/var/cache/veltrano}/wayland
target=$cache/wlr-layer-shell-unstable-v1.xml
[ -s "$target" ] && exit 0

source "$(dirname "$0")/debian_source_index.sh"
ensure_debian_source_index layer-shell wlroots

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The source package's files only, checked against the signed index; nothing
# is unpacked or built but the one file.
(cd "$work" && apt-get source --download-only -qq wlroots >/dev/null 2>&1) ||
  { echo "layer-shell: apt-get source --download-only wlroots failed" >&2; exit 1; }
orig=$(ls "$work"/wlroots_*.orig.tar.* 2>/dev/null | head -n 1)
[ -n "$orig" ] || { echo "layer-shell: wlroots' source package has no orig tarball" >&2; exit 1; }
member=$(tar -tf "$orig" | grep '/protocol/wlr-layer-shell-unstable-v1\.xml$' | head -n 1)
[ -n "$member" ] || { echo "layer-shell: $(basename "$orig") holds no wlr-layer-shell-unstable-v1.xml" >&2; exit 1; }
tar -xf "$orig" -C "$work" "$member"
grep -q '<interface name="zwlr_layer_shell_v1"' "$work/$member" ||
  { echo "layer-shell: $member is not the layer-shell protocol" >&2; exit 1; }
mkdir -p "$cache"
# Made aside and renamed, so that a build beside this one sees all or nothing.
cp "$work/$member" "$target.partial"
mv -f "$target.partial" "$target"
echo "layer-shell: $target from $(basename "$orig")"
