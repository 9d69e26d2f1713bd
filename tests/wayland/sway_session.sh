# A headless sway session for the Wayland tests, sourced by wayland_test.sh.
#
# sway refuses to run as root, so as root the session runs as a system user
# of the tests' own (made once); otherwise as the caller. The session has its
# own runtime folder, a virtual keyboard held for its whole life (as a real
# seat has a keyboard before any program starts), and a staging copy of the
# program and its data that the session's user can read wherever the build
# tree lives.

session_user=veltrano-test
session=""       # the session's folder: run/ (XDG_RUNTIME_DIR), out/, prefix/
session_pids=()  # sway and the keyboard, ended by end_session

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a command as the session's user, in the session's environment.
as_user() {
  local env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$session/home" XDG_RUNTIME_DIR="$session/run"
             XDG_CONFIG_HOME="$session/home/.config" WAYLAND_DISPLAY=wayland-1 VELTRANO_NO_MESSAGE_BOXES=1)
  [ -n "${SWAYSOCK:-}" ] && env+=(SWAYSOCK="$SWAYSOCK")
  if [ "$(id -u)" -eq 0 ]; then
    ${exec_it:+exec} setpriv --reuid="$session_user" --regid="$session_user" --init-groups "${env[@]}" "$@"
  else
    ${exec_it:+exec} "${env[@]}" "$@"
  fi
}

# Starts a command as the session's user in the background; $! is then the
# command itself (setpriv and env exec it), so that killing $! ends it.
as_user_bg() {
  exec_it=1 as_user "$@" &
}

# prepare_session BUILD: the session's user, folder and staging copy.
prepare_session() {
  local build=$1
  if [ "$(id -u)" -eq 0 ] && ! id "$session_user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$session_user" 2>/dev/null ||
      id "$session_user" >/dev/null 2>&1 || fail "cannot make the user $session_user"
  fi
  session=$(mktemp -d /tmp/veltrano-wayland.XXXXXX)
  chmod 755 "$session"
  mkdir -p "$session/run" "$session/out" "$session/home/.config/Korvessa" "$session/prefix/bin" \
    "$session/prefix/share/veltrano"
  cp "$build/bin/veltrano" "$session/prefix/bin/"
  cp "$build/share/veltrano/data.rar" "$session/prefix/share/veltrano/"
  chmod 700 "$session/run"
  [ "$(id -u)" -eq 0 ] && chown -R "$session_user:" "$session/run" "$session/out" "$session/home"
  return 0
}

# start_weston_session BUILD: weston's headless back end instead, a
# compositor without the layer shell.
start_weston_session() {
  prepare_session "$1"
  SWAYSOCK=""
  as_user_bg weston --backend=headless-backend.so --socket=wayland-1 --idle-time=0 > "$session/weston.log" 2>&1
  session_pids+=($!)
  local i
  for i in $(seq 100); do
    [ -S "$session/run/wayland-1" ] && return 0
    sleep 0.1
  done
  cat "$session/weston.log" >&2
  fail "weston did not start"
}

# start_session BUILD OUTPUTS [xwayland]: sway with OUTPUTS headless outputs
# (1024x768, then 800x600 to its right), optionally with Xwayland. The lines
# of $session_config, if any, end its config ("@PREFIX@" standing for the
# staging copy's folder).
start_session() {
  local outputs=$2 xwayland=${3:-}
  prepare_session "$1"
  {
    echo "output HEADLESS-1 resolution 1024x768 position 0 0"
    echo "output HEADLESS-2 resolution 800x600 position 1024 0"
    [ -n "$xwayland" ] && echo "xwayland enable" || echo "xwayland disable"
    # The session's X display, for the tests that run beside Xwayland.
    [ -n "$xwayland" ] && echo "exec sh -c 'echo \$DISPLAY > $session/out/display'"
    [ -n "${session_config:-}" ] && echo "${session_config//@PREFIX@/$session/prefix}"
  } > "$session/sway.conf"
  chmod 644 "$session/sway.conf"
  SWAYSOCK=""
  as_user_bg WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 WLR_HEADLESS_OUTPUTS="$outputs" \
    sway -c "$session/sway.conf" > "$session/sway.log" 2>&1
  session_pids+=($!)
  local i
  for i in $(seq 100); do
    SWAYSOCK=$(ls "$session"/run/sway-ipc.*.sock 2>/dev/null | head -n 1)
    [ -S "$session/run/wayland-1" ] && [ -n "$SWAYSOCK" ] && break
    sleep 0.1
  done
  [ -n "$SWAYSOCK" ] || { cat "$session/sway.log" >&2; fail "sway did not start"; }
  export SWAYSOCK
  as_user_bg wtype -s 600000
  session_pids+=($!)
  sleep 0.5
}

# start_pointer: a virtual pointer device for the rest of the session
# (tests/wayland/virtual_pointer.py), moved by `pointer`.
pointer_answers=0
start_pointer() {
  cp "$here/virtual_pointer.py" "$session/prefix/bin/"
  mkfifo "$session/out/pointer.in"
  [ "$(id -u)" -eq 0 ] && chown "$session_user:" "$session/out/pointer.in"
  # Held open read-write by this shell, so that neither side waits for the other.
  exec 7<> "$session/out/pointer.in"
  exec_it=1 as_user /usr/bin/python3 "$session/prefix/bin/virtual_pointer.py" <&7 > "$session/out/pointer.out" 2>&1 &
  session_pids+=($!)
  pointer_answers=1
  pointer_wait || fail "no virtual pointer: $(cat "$session/out/pointer.out")"
}

# pointer "move DX DY" | "click": once the compositor has handled it.
pointer() {
  echo "$*" >&7
  pointer_answers=$((pointer_answers + 1))
  pointer_wait || fail "the virtual pointer did not answer '$*': $(cat "$session/out/pointer.out")"
}
pointer_wait() {
  local i
  for i in $(seq 100); do
    [ "$(wc -l < "$session/out/pointer.out")" -ge "$pointer_answers" ] && return 0
    sleep 0.1
  done
  return 1
}

# Ends what the session started, newest first (an idle daemon before the
# compositor), then sway; as root, anything else left to the session's user
# in this session's folder goes too.
end_session() {
  local i
  for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
    kill "${session_pids[i]}" 2>/dev/null
    wait "${session_pids[i]}" 2>/dev/null
  done
  [ -n "$session" ] && pkill -f "^$session/prefix/bin/veltrano" 2>/dev/null
  session_pids=()
  exec 7>&-
  [ -n "$session" ] && rm -rf "$session"
  session=""
}

# Writes the settings file of the session's user.
settings() {
  printf '%s\n' "$@" > "$session/home/.config/Korvessa/Veltrano.conf"
  [ "$(id -u)" -eq 0 ] && chown "$session_user:" "$session/home/.config/Korvessa/Veltrano.conf"
  return 0
}

# The view of the program in sway's tree, as "shell fullscreen_mode WxH+X+Y",
# or nothing while there is none.
view_of() {
  as_user swaymsg -t get_tree -r | /usr/bin/python3 -c '
import json, sys
def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)
for node in walk(json.load(sys.stdin)):
    if node.get("app_id") == sys.argv[1] or (node.get("window_properties") or {}).get("class") == sys.argv[1]:
        r = node["rect"]
        print(node.get("shell"), node.get("fullscreen_mode"), "%dx%d+%d+%d" % (r["width"], r["height"], r["x"], r["y"]))
' "$1"
}

# wait_for_view APP_ID: waits up to 60 s for the program's view.
wait_for_view() {
  local i view
  for i in $(seq 600); do
    view=$(view_of "$1")
    [ -n "$view" ] && { echo "$view"; return 0; }
    sleep 0.1
  done
  return 1
}

# picture_kind FILE [X Y W H]: "black" when every pixel (of the rectangle)
# is black; "scene" when the picture fills it (three samples in four not
# black) with many colours, as the race does (the loading screen is a small
# picture on black); else "plain".
picture_kind() {
  /usr/bin/python3 - "$@" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
# Binary PPM: magic, width, height, maximum, then the samples.
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace(): pos += 1
    start = pos
    while not data[pos:pos + 1].isspace(): pos += 1
    fields.append(data[start:pos])
pixels = data[pos + 1:]
width, height = int(fields[1]), int(fields[2])
if len(sys.argv) > 2:
    x0, y0, w, h = (int(v) for v in sys.argv[2:6])
    samples = [pixels[3 * (y * width + x):3 * (y * width + x) + 3]
               for y in range(max(y0, 0), min(y0 + h, height)) for x in range(max(x0, 0), min(x0 + w, width))
               if (y * width + x) % 7 == 0]
else:
    samples = [pixels[i:i + 3] for i in range(0, len(pixels) - 2, 3 * 7)]
dark = sum(1 for p in samples if max(p) < 16)
if dark == len(samples): print("black")
elif dark * 4 < len(samples) and len(set(samples)) >= 256: print("scene")
else: print("plain")
PY
}

# wait_for_picture NAME KIND [OUTPUT]: takes screenshots for up to 60 s until
# one is of KIND; prints the last one's kind.
wait_for_picture() {
  local i kind
  for i in $(seq 60); do
    kind=$(picture_kind "$(screenshot "$1" "${3:-}")")
    [ "$kind" = "$2" ] && break
    sleep 1
  done
  echo "$kind"
}

# screenshot NAME [OUTPUT]: grim's picture of every output, or of one, as PPM.
screenshot() {
  local file=$session/out/$1.ppm
  if [ -n "${2:-}" ]; then as_user grim -t ppm -o "$2" "$file"; else as_user grim -t ppm "$file"; fi
  echo "$file"
}

# wait_for_exit PID SECONDS: the program's exit status, or fails when it is
# still running after SECONDS.
wait_for_exit() {
  local pid=$1 tenths=$(($2 * 10)) i
  for i in $(seq "$tenths"); do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; return $?; }
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  fail "the program was still running after $2 s"
}
