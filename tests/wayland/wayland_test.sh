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

"$case_name"
