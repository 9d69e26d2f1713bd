# Sourced by the scripts that take files from Debian's source packages
# (apt-get source): the Windows build and the layer-shell protocol's fetch.
#
#   ensure_debian_source_index WHO PACKAGE
#
# Returns at once when apt can already name PACKAGE's source files;
# otherwise, as root, adds a deb-src entry for Debian 12 and updates the
# index, and as another user ends the script with a line from WHO.
ensure_debian_source_index() {
  local who=$1 package=$2
  local source_list=/etc/apt/sources.list.d/veltrano-deb-src.sources
  if apt-get source --print-uris "$package" >/dev/null 2>&1; then return 0; fi
  if [ "$(id -u)" -ne 0 ]; then echo "$who: run as root to add a deb-src entry" >&2; exit 1; fi
  echo "$who: adding the Debian source index ($source_list)"
  cat > "$source_list" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get -o DPkg::Lock::Timeout=900 update -qq
}
