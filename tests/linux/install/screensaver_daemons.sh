#!/usr/bin/env bash
# The saver under the real screen saver daemons of a Linux desktop, each run
# as a normal user on an X server of its own:
#   mate          mate-screensaver in a D-Bus session, with our theme entry
#   xscreensaver  the xscreensaver daemon, with our hack in its programs list
# Each selects Veltrano, activates, sees the race drawn on the screen,
# deactivates and sees the hack end. Usage (as root):
#   screensaver_daemons.sh mate|xscreensaver BUILD_DIR
# Exit status 0 passed, 1 failed, 77 skipped (not root, daemon missing).
#
# The daemons start only hacks in their hack folder, so the test puts a link
# /usr/libexec/xscreensaver/veltrano-test-DAEMON there (and, for MATE, the
# theme /usr/share/applications/screensavers/veltrano-test-mate.desktop made
# from ours),
# and takes both away again at the end.
set -uo pipefail

daemon=${1:?mate or xscreensaver}
build=${2:?build folder}
user=veltrano-test
name=veltrano-test-$daemon  # the two tests may run side by side
hack=/usr/libexec/xscreensaver/$name
theme=/usr/share/applications/screensavers/$name.desktop
session=""
pids=()

fail() {
  echo "FAIL: $*" >&2
  [ -n "$session" ] && tail -n 20 "$session/out/daemon.log" >&2 2>/dev/null
  exit 1
}
skip() {
  echo "SKIP: $*" >&2
  exit 77
}

cleanup() {
  local pid
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -f "$hack" "$theme"
  [ -n "$session" ] && rm -rf "$session"
}
trap cleanup EXIT
trap "exit 1" TERM INT

wait_until() {  # wait_until SECONDS DESCRIPTION COMMAND...
  local seconds=$1 what=$2 i
  shift 2
  for i in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}

[ "$(id -u)" -eq 0 ] || skip "needs root, to put the hack where the daemons look"
case $daemon in
  mate) command -v mate-screensaver >/dev/null || skip "mate-screensaver is not installed" ;;
  xscreensaver)
    command -v xscreensaver >/dev/null || skip "xscreensaver is not installed"
    # Without it the daemon finds no GL visual and GL hacks fail on its window.
    [ -x /usr/libexec/xscreensaver/xscreensaver-gl-visual ] || skip "xscreensaver-gl is not installed"
    ;;
  *) fail "unknown daemon $daemon" ;;
esac
for tool in Xvfb xwd setpriv dbus-run-session; do
  command -v $tool >/dev/null || skip "$tool is not installed"
done
[ -e "$hack" ] && fail "$hack exists already"
if ! id "$user" >/dev/null 2>&1; then
  useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user" || id "$user" >/dev/null 2>&1 || fail "useradd"
fi

# A copy of the program and its data that the user can read, wherever the
# build tree lives; the link reaches the program, which finds its data
# beside itself.
session=$(mktemp -d /tmp/veltrano-daemon.XXXXXX)
chmod 755 "$session"
mkdir -p "$session/prefix/bin" "$session/prefix/share/veltrano" "$session/home" "$session/run" "$session/out"
cp "$build/bin/veltrano" "$session/prefix/bin/"
cp "$build/share/veltrano/data.rar" "$session/prefix/share/veltrano/"
chmod -R a+rX "$session/prefix"
chown -R "$user:" "$session/home" "$session/run" "$session/out"
chmod 700 "$session/run"
ln -s "$session/prefix/bin/veltrano" "$hack"

# An X server of the test's own, open to the user.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -ac -noreset 3>"$session/display" >"$session/xvfb.log" 2>&1 &
pids+=($!)
displayed() { [ -s "$session/display" ]; }
wait_until 20 "Xvfb did not start" displayed
display=":$(head -n 1 "$session/display")"

# Runs a command as the user, in a clean environment (root's HOME or session
# bus reaching the daemon breaks its settings); exec's it, so that $! of a
# command put in the background is the command itself.
as_user() {
  setpriv --reuid="$user" --regid="$user" --init-groups \
    env -i PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$display" HOME="$session/home" \
    XDG_CONFIG_HOME="$session/home/.config" XDG_CACHE_HOME="$session/home/.cache" \
    XDG_RUNTIME_DIR="$session/run" XDG_CURRENT_DESKTOP=MATE LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null \
    DBUS_SESSION_BUS_ADDRESS=disabled: \
    "$@"
}

# The hack's process, found by the program it runs (0 when none).
hack_pid() {
  local pid
  for pid in $(pgrep -u "$user" -x "${name:0:15}"; pgrep -u "$user" -x veltrano); do
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$session/prefix/bin/veltrano" ] && { echo "$pid"; return; }
  done
  echo 0
}

# The screen's distinct colours and the share of its commonest, from xwd's
# picture of the root window (32 bits a pixel on this server).
look() {
  xwd -root -silent -display "$display" >"$session/screen.xwd" || return 1
  python3 - "$session/screen.xwd" <<'EOF'
import struct, sys, collections
data = open(sys.argv[1], 'rb').read()
header = struct.unpack('>25I', data[:100])
size, width, height, bpp, line, ncolours = header[0], header[4], header[5], header[11], header[12], header[19]
pixels = data[size + ncolours * 12:]
counts = collections.Counter()
for y in range(0, height, 2):
    row = pixels[y * line:y * line + width * bpp // 8]
    for x in range(0, width * bpp // 8, 8):
        counts[row[x:x + 3]] += 1
total = sum(counts.values())
print(len(counts), counts.most_common(1)[0][1] / total)
EOF
}

# Waits until the screen shows the race: many colours, none covering most.
wait_for_race() {
  local i seen=""
  for i in $(seq 60); do
    seen=$(look) || true
    set -- $seen
    if [ -n "${1:-}" ] && [ "$1" -gt 1000 ] && python3 -c "import sys; sys.exit(0 if $2 < 0.3 else 1)"; then
      echo "race on the screen: $1 colours, the commonest covering $2"
      return 0
    fi
    sleep 0.4
  done
  cp "$session/screen.xwd" /tmp/veltrano-daemon-$daemon-screen.xwd 2>/dev/null
  fail "no race on the screen (last look: $seen; the screen kept in /tmp/veltrano-daemon-$daemon-screen.xwd)"
}

hack_running() { [ "$(hack_pid)" != 0 ]; }
hack_gone() { [ "$(hack_pid)" = 0 ]; }

if [ "$daemon" = mate ]; then
  # Our theme entry, naming the test's link in place of the installed hack.
  sed -E "s#^(TryExec|Exec)=[^ ]*#\1=$hack#" "$build/packaging/mate-screensaver-theme.desktop" >"$theme"
  grep -q "^Exec=$hack -root$" "$theme" || fail "the theme does not start the hack with -root: $(cat "$theme")"
  cat >"$session/out/session.sh" <<EOF
set -e
gsettings set org.mate.screensaver mode single
gsettings set org.mate.screensaver themes "['screensavers-$name']"
gsettings set org.mate.screensaver lock-enabled false
mate-screensaver --no-daemon --debug >$session/out/daemon.log 2>&1 &
daemon=\$!
for i in \$(seq 100); do mate-screensaver-command --query >/dev/null 2>&1 && break; sleep 0.1; done
mate-screensaver-command --activate
echo activated >$session/out/state
# The test says when to deactivate.
while [ ! -e $session/out/deactivate ]; do sleep 0.1; done
mate-screensaver-command --deactivate
echo deactivated >$session/out/state
while [ ! -e $session/out/exit ]; do sleep 0.1; done
mate-screensaver-command --exit || true
wait \$daemon || true
EOF
  as_user dbus-run-session -- bash "$session/out/session.sh" >"$session/session.log" 2>&1 &
  pids+=($!)
  wait_until 30 "mate-screensaver did not activate" grep -qs activated "$session/out/state"
else
  # The user's settings: our hack alone in the list, chosen, no lock, no fading.
  cat >"$session/home/.xscreensaver" <<EOF
mode: one
selected: 0
lock: False
fade: False
unfade: False
splash: False
timeout: 0:30:00
programs: GL: $name --root \n
EOF
  chown "$user:" "$session/home/.xscreensaver"
  as_user xscreensaver -no-splash -verbose >"$session/out/daemon.log" 2>&1 &
  pids+=($!)
  wait_until 30 "xscreensaver did not start" as_user xscreensaver-command -version
  as_user xscreensaver-command -activate >/dev/null || fail "xscreensaver-command -activate"
fi

wait_until 30 "the daemon did not start the hack" hack_running
echo "hack started: pid $(hack_pid)"
wait_for_race

if [ "$daemon" = mate ]; then
  touch "$session/out/deactivate"
  wait_until 30 "mate-screensaver did not deactivate" grep -qs deactivated "$session/out/state"
else
  as_user xscreensaver-command -deactivate >/dev/null || fail "xscreensaver-command -deactivate"
fi
wait_until 30 "the hack did not end when the daemon deactivated" hack_gone
echo "hack ended on deactivation"

if [ "$daemon" = mate ]; then
  touch "$session/out/exit"
  wait "${pids[-1]}" 2>/dev/null
  unset 'pids[-1]'
else
  as_user xscreensaver-command -exit >/dev/null || true
fi
echo PASS
