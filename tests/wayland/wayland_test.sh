#!/usr/bin/env bash
# The saver on Wayland, against a real compositor: headless sway, grim for
# its screenshots, wtype for keys, swaymsg to read its tree.
#
#   wayland_test.sh BUILD CASE
#
# Each case starts a session of its own and ends it, whatever happens.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
case_name=$2
source "$here/sway_session.sh"
trap end_session EXIT
# A test ended from outside (ctest's timeout) still ends its session.
trap 'exit 143' TERM
trap 'exit 130' INT

saver() { as_user "$session/prefix/bin/veltrano" "$@"; }

# /s covers the output as it is: full screen, the race drawn, a key ends it
# with status 0. The settings ask for a video mode and a brightness, which
# Wayland lets no client set: the run does without them and says nothing.
SaverCoversTheOutput() {
  start_session "$build" 1
  settings UseDesktop=0 Width=640 Height=480 Depth=16 DefGamma=0 Gamma=60
  exec_it=1 saver /s 2> "$session/out/stderr" &
  local pid=$!
  local view
  view=$(wait_for_view veltrano) || fail "no view of the saver"
  [ "$view" = "xdg_shell 1 1024x768+0+0" ] || fail "the saver's view is '$view', not full screen on the output"
  local kind
  kind=$(wait_for_picture covers scene)
  [ "$kind" = scene ] || fail "the screenshot shows a $kind picture, not the race"
  [ -n "${VELTRANO_WAYLAND_SHOTS:-}" ] && cp "$session/out/covers.ppm" "$VELTRANO_WAYLAND_SHOTS/saver.ppm"
  as_user wtype -k space
  wait_for_exit "$pid" 20
  local status=$?
  [ "$status" -eq 0 ] || fail "the saver ended with status $status"
  [ ! -s "$session/out/stderr" ] || fail "the saver wrote: $(cat "$session/out/stderr")"
}

# Pointer travel ends the saver when the settings say so, measured from where
# the pointer was, as the compositor will not let the saver move it back to
# the middle: a few pixels do not end it, a longer move does. Without that
# setting the pointer may travel, and a click ends it.
PointerTravelAndClicksEndIt() {
  start_session "$build" 1
  start_pointer
  local pid status
  settings MouseExit=1
  exec_it=1 saver /s &
  pid=$!
  [ "$(wait_for_picture travel scene)" = scene ] || fail "no race drawn (the saver is $(kill -0 "$pid" 2>/dev/null && echo running || echo gone))"
  pointer move 3 0
  sleep 1
  pointer move 3 0
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "a move of 6 pixels ended the saver"
  pointer move 40 0
  wait_for_exit "$pid" 20
  status=$?
  [ "$status" -eq 0 ] || fail "after a longer move the saver ended with status $status"

  settings MouseExit=0
  exec_it=1 saver /s &
  pid=$!
  [ "$(wait_for_picture click scene)" = scene ] || fail "no race drawn"
  pointer move 200 100
  sleep 1
  kill -0 "$pid" 2>/dev/null || fail "the pointer's travel ended the saver though the settings say not to"
  pointer click
  wait_for_exit "$pid" 20
  status=$?
  [ "$status" -eq 0 ] || fail "after a click the saver ended with status $status"
}

# With two outputs the race is on the first and the second is black.
RaceOnTheFirstOutputBlackOnTheOther() {
  start_session "$build" 2
  exec_it=1 saver /s &
  local pid=$!
  wait_for_view veltrano > /dev/null || fail "no view of the saver"
  local first second
  first=$(wait_for_picture first scene HEADLESS-1)
  second=$(picture_kind "$(screenshot second HEADLESS-2)")
  [ -n "${VELTRANO_WAYLAND_SHOTS:-}" ] && cp "$session/out/first.ppm" "$session/out/second.ppm" "$VELTRANO_WAYLAND_SHOTS/"
  [ "$first" = scene ] || fail "the first output shows a $first picture, not the race"
  [ "$second" = black ] || fail "the second output shows a $second picture, not black"
  as_user wtype -k space
  wait_for_exit "$pid" 20 || fail "the saver ended with status $?"
}

# --output NAME, by the compositor's name of the output, puts the race there
# and black on the first; a name no output has is one line and status 1.
RaceOnTheOutputNamed() {
  start_session "$build" 2
  local err
  err=$(saver --output DP-9 /s 2>&1)
  local status=$?
  [ "$status" -eq 1 ] || fail "an output that does not exist gave status $status"
  [ "$err" = "veltrano: --output DP-9: there is no such output (there are: HEADLESS-1, HEADLESS-2)" ] ||
    fail "an output that does not exist said: $err"
  exec_it=1 saver --output HEADLESS-2 /s &
  local pid=$!
  local first second
  second=$(wait_for_picture second scene HEADLESS-2)
  first=$(picture_kind "$(screenshot first HEADLESS-1)")
  [ "$second" = scene ] || fail "the output named shows a $second picture, not the race"
  [ "$first" = black ] || fail "the other output shows a $first picture, not black"
  as_user wtype -k space
  wait_for_exit "$pid" 20 || fail "the saver ended with status $?"
}

# With Xwayland beside the compositor (DISPLAY and WAYLAND_DISPLAY both
# set), the saver still runs as a native Wayland client.
NativeBesideXwayland() {
  start_session "$build" 1 xwayland
  local i
  for i in $(seq 100); do [ -s "$session/out/display" ] && break; sleep 0.1; done
  local display
  display=$(cat "$session/out/display" 2>/dev/null)
  [ -n "$display" ] || fail "sway started no Xwayland"
  as_user_bg DISPLAY="$display" "$session/prefix/bin/veltrano" /s
  local pid=$!
  local view
  view=$(wait_for_view veltrano) || fail "no view of the saver"
  [ "${view%% *}" = xdg_shell ] || fail "the saver runs through Xwayland: '$view'"
  as_user wtype -k space
  wait_for_exit "$pid" 20 || fail "the saver ended with status $?"
}

# swayidle starts the saver when the session is idle, and a key ends it.
SwayidleStartsTheSaverAndAKeyEndsIt() {
  start_session "$build" 1
  as_user_bg swayidle -w timeout 2 "$session/prefix/bin/veltrano /s" > "$session/out/swayidle.log" 2>&1
  session_pids+=($!)
  local view
  view=$(wait_for_view veltrano) || fail "swayidle did not start the saver"
  [ "${view#* }" = "1 1024x768+0+0" ] || fail "the saver's view is '$view'"
  as_user wtype -k space
  local i
  for i in $(seq 200); do [ -z "$(view_of veltrano)" ] && return 0; sleep 0.1; done
  fail "the saver still shows after a key"
}

# A running saver never keeps the session awake: the idle timeout still
# comes while it draws.
TheSessionStillGoesIdleWhileItDraws() {
  start_session "$build" 1
  exec_it=1 saver --window=320x240 &
  session_pids+=($!)
  wait_for_view veltrano > /dev/null || fail "no view of the saver"
  as_user_bg swayidle -w timeout 2 "touch $session/out/idle"
  session_pids+=($!)
  local i
  for i in $(seq 150); do [ -e "$session/out/idle" ] && return 0; sleep 0.1; done
  fail "the session did not go idle while the saver ran"
}

# ------------------------------------------------------------ desktop layers

# An ordinary window: a small floating terminal (foot) in the middle of the
# output, running a shell, so that keys typed into it leave a trace. It
# covers x 200..600, y 150..450, its title bar and border included.
open_terminal() {
  as_user_bg SHELL=/bin/sh LANG=C.UTF-8 foot > "$session/out/terminal.log" 2>&1
  session_pids+=($!)
  wait_for_view foot > /dev/null || fail "no view of the terminal"
  as_user swaymsg '[app_id="foot"] floating enable, resize set 400 300, move absolute position 200 150' \
    > /dev/null || fail "cannot place the terminal"
  local i view
  for i in $(seq 50); do
    view=$(view_of foot)
    # The window's own rectangle, under its title bar.
    case "$view" in "xdg_shell 0 400x"*"+200+"*) return 0 ;; esac
    sleep 0.1
  done
  fail "the terminal is '$view', not floating at 200,150"
}

# The size of a file, 0 while there is none.
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }

# The race as the desktop's background: it shows around an ordinary window,
# keys typed go to that window and the race goes on, and SIGTERM ends it
# with status 0, the background gone.
BackgroundBehindAnOrdinaryWindow() {
  start_session "$build" 1
  exec_it=1 saver --layer=background 2> "$session/out/stderr" &
  local pid=$!
  open_terminal
  [ -z "$(view_of veltrano)" ] || fail "the background is a window of the tree: '$(view_of veltrano)'"
  local shot=$session/out/background.ppm i around inside
  for i in $(seq 60); do
    screenshot background > /dev/null
    around=$(picture_kind "$shot" 0 0 1024 150)
    [ "$around" = scene ] && break
    sleep 1
  done
  [ "$around" = scene ] || fail "above the window the screenshot shows a $around picture, not the race"
  [ "$(picture_kind "$shot" 0 450 1024 318)" = scene ] || fail "below the window there is no race"
  inside=$(picture_kind "$shot" 220 180 360 250)
  [ "$inside" != scene ] || fail "the race shows through the window"
  [ -n "${VELTRANO_WAYLAND_SHOTS:-}" ] && cp "$shot" "$VELTRANO_WAYLAND_SHOTS/background.ppm"
  as_user wtype -s 1000 "touch $session/out/typed" -k Return
  for i in $(seq 100); do [ -e "$session/out/typed" ] && break; sleep 0.1; done
  [ -e "$session/out/typed" ] || fail "the keys did not reach the terminal"
  kill -0 "$pid" 2>/dev/null || fail "the background ended on keys meant for the window"
  kill -TERM "$pid"
  wait_for_exit "$pid" 20
  local status=$?
  [ "$status" -eq 0 ] || fail "SIGTERM ended the background with status $status"
  [ ! -s "$session/out/stderr" ] || fail "the background wrote: $(cat "$session/out/stderr")"
  around=$(picture_kind "$(screenshot after)" 0 0 1024 150)
  [ "$around" != scene ] || fail "the race still shows after the background ended"
}

# The recipe of the README: the sway config starts the background. It
# shows, and SIGTERM takes it away.
SwayConfigStartsTheBackground() {
  session_config="exec @PREFIX@/bin/veltrano --layer=background --sound=off --music=off" start_session "$build" 1
  [ "$(wait_for_picture started scene)" = scene ] || fail "the background sway started shows no race"
  local pid
  pid=$(pgrep -f "^$session/prefix/bin/veltrano --layer=background") || fail "sway started no background"
  kill -TERM "$pid"
  local i
  for i in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "the background was still running 20 s after SIGTERM"
  [ "$(picture_kind "$(screenshot ended)")" != scene ] || fail "the race still shows after the background ended"
}

# With two outputs the background covers both, the race drawn on the first
# and shown on the second too; --output puts it on the one named alone.
BackgroundOnEveryOutputOrTheOneNamed() {
  start_session "$build" 2
  exec_it=1 saver --layer=background &
  local pid=$! first second
  first=$(wait_for_picture first scene HEADLESS-1)
  second=$(wait_for_picture second scene HEADLESS-2)
  [ -n "${VELTRANO_WAYLAND_SHOTS:-}" ] && cp "$session/out/second.ppm" "$VELTRANO_WAYLAND_SHOTS/background-second.ppm"
  [ "$first" = scene ] || fail "the first output shows a $first picture, not the race"
  [ "$second" = scene ] || fail "the second output shows a $second picture, not the race"
  kill -TERM "$pid"
  wait_for_exit "$pid" 20 || fail "SIGTERM ended the background with status $?"

  exec_it=1 saver --layer=background --output HEADLESS-2 &
  pid=$!
  second=$(wait_for_picture named scene HEADLESS-2)
  first=$(picture_kind "$(screenshot unnamed HEADLESS-1)")
  [ "$second" = scene ] || fail "the output named shows a $second picture, not the race"
  [ "$first" != scene ] || fail "the output not named shows the race too"
  kill -TERM "$pid"
  wait_for_exit "$pid" 20 || fail "SIGTERM ended the background with status $?"
}

# On an output of scale 2 the race is drawn at the output's own resolution
# (1024x768 pixels), not at its surface size (512x384), and fills it.
ScaledOutputIsDrawnAtItsResolution() {
  session_config="output HEADLESS-1 scale 2" start_session "$build" 1
  exec_it=1 saver --layer=background --frames 40 --screenshot "$session/out/frame.png" &
  local pid=$!
  [ "$(wait_for_picture scaled scene)" = scene ] || fail "the scaled output shows no race"
  wait_for_exit "$pid" 120
  local status=$?
  [ "$status" -eq 0 ] || fail "the background ended with status $status"
  local size
  size=$(/usr/bin/python3 -c 'import struct, sys; print("%dx%d" % struct.unpack(">II", open(sys.argv[1], "rb").read()[16:24]))' \
    "$session/out/frame.png")
  [ "$size" = 1024x768 ] || fail "the race was drawn at $size"
}

# Covered by a full-screen window, the background gets no frame callbacks
# and draws nothing (its trace, a line per frame, stops growing), and draws
# again once uncovered; SIGTERM ends it at once while covered, with status 0.
HiddenBackgroundDrawsNothing() {
  start_session "$build" 1
  exec_it=1 saver --layer=background --trace "$session/out/trace.jsonl" &
  local pid=$!
  [ "$(wait_for_picture shown scene)" = scene ] || fail "the background shows no race"
  local before after
  before=$(size_of "$session/out/trace.jsonl")
  sleep 3
  after=$(size_of "$session/out/trace.jsonl")
  [ "$after" -gt "$before" ] || fail "the background draws no frames while it shows ($before, then $after bytes)"
  open_terminal
  as_user swaymsg '[app_id="foot"] fullscreen enable' > /dev/null
  [ "$(view_of foot)" = "xdg_shell 1 1024x768+0+0" ] || fail "the terminal is not full screen: '$(view_of foot)'"
  sleep 1
  before=$(size_of "$session/out/trace.jsonl")
  sleep 3
  after=$(size_of "$session/out/trace.jsonl")
  [ "$after" -eq "$before" ] || fail "the hidden background went on drawing ($before, then $after bytes)"
  as_user swaymsg '[app_id="foot"] fullscreen disable' > /dev/null
  sleep 3
  after=$(size_of "$session/out/trace.jsonl")
  [ "$after" -gt "$before" ] || fail "the background did not draw again once uncovered ($before, then $after bytes)"
  as_user swaymsg '[app_id="foot"] fullscreen enable' > /dev/null
  sleep 1
  kill -TERM "$pid"
  wait_for_exit "$pid" 5
  local status=$?
  [ "$status" -eq 0 ] || fail "SIGTERM ended the hidden background with status $status"
}

# The overlay covers the output above an ordinary window, and a key ends it
# with status 0.
OverlayEndsOnAKey() {
  start_session "$build" 1
  open_terminal
  exec_it=1 saver --layer=overlay 2> "$session/out/stderr" &
  local pid=$!
  [ "$(wait_for_picture overlay scene)" = scene ] || fail "the overlay shows no race"
  [ "$(picture_kind "$session/out/overlay.ppm" 220 180 360 250)" = scene ] || fail "the window shows through the overlay"
  [ -n "${VELTRANO_WAYLAND_SHOTS:-}" ] && cp "$session/out/overlay.ppm" "$VELTRANO_WAYLAND_SHOTS/overlay.ppm"
  as_user wtype -k space
  wait_for_exit "$pid" 20
  local status=$?
  [ "$status" -eq 0 ] || fail "the overlay ended with status $status"
  [ ! -s "$session/out/stderr" ] || fail "the overlay wrote: $(cat "$session/out/stderr")"
}

# A compositor without the layer shell (weston), or no Wayland display at
# all: one line saying so, status 1.
NoLayerShellIsOneLineAndStatusOne() {
  start_weston_session "$build"
  local mode said status
  for mode in background overlay; do
    saver --layer=$mode > "$session/out/stdout" 2> "$session/out/stderr"
    status=$?
    said=$(cat "$session/out/stderr")
    [ "$status" -eq 1 ] || fail "--layer=$mode under weston ended with status $status"
    [ "$(wc -l < "$session/out/stderr")" -eq 1 ] || fail "--layer=$mode said: $said"
    case "$said" in
      "veltrano: the Wayland compositor (wayland-1) offers no layer shell"*) ;;
      *) fail "--layer=$mode under weston said: $said" ;;
    esac
  done
  as_user WAYLAND_DISPLAY= "$session/prefix/bin/veltrano" --layer=background 2> "$session/out/stderr"
  status=$?
  said=$(cat "$session/out/stderr")
  [ "$status" -eq 1 ] || fail "--layer without a Wayland display ended with status $status"
  [ "$said" = "veltrano: desktop layers need a Wayland session: WAYLAND_DISPLAY is not set" ] ||
    fail "--layer without a Wayland display said: $said"
}

"$case_name"
