# The Wayland tests (label wayland) run the program in a headless sway
# session of their own (tests/wayland/): they need sway, swayidle, grim and
# wtype, and Xwayland for the one that runs beside it. The desktop layers'
# tests also need foot, a terminal as their ordinary window, and weston,
# whose headless back end is a compositor without the layer shell.
set(VELTRANO_WAYLAND_CASES
  SaverCoversTheOutput RaceOnTheFirstOutputBlackOnTheOther RaceOnTheOutputNamed NativeBesideXwayland PointerTravelAndClicksEndIt
  SwayidleStartsTheSaverAndAKeyEndsIt TheSessionStillGoesIdleWhileItDraws)
set(VELTRANO_WAYLAND_LAYER_CASES
  BackgroundBehindAnOrdinaryWindow SwayConfigStartsTheBackground BackgroundOnEveryOutputOrTheOneNamed
  ScaledOutputIsDrawnAtItsResolution
  HiddenBackgroundDrawsNothing OverlayEndsOnAKey NoLayerShellIsOneLineAndStatusOne)
foreach(tool foot weston)
  find_program(VELTRANO_${tool}_PROGRAM ${tool})
  if(NOT VELTRANO_${tool}_PROGRAM)
    message(STATUS "${tool} not found (Debian: foot, weston): no tests of the desktop layers")
    set(VELTRANO_WAYLAND_LAYER_CASES "")
  endif()
endforeach()
list(APPEND VELTRANO_WAYLAND_CASES ${VELTRANO_WAYLAND_LAYER_CASES})
foreach(tool sway swayidle swaymsg grim wtype Xwayland)
  find_program(VELTRANO_${tool}_PROGRAM ${tool})
  if(NOT VELTRANO_${tool}_PROGRAM)
    message(STATUS "${tool} not found (Debian: sway, swayidle, grim, wtype, xwayland): no Wayland tests")
    return()
  endif()
endforeach()
foreach(case ${VELTRANO_WAYLAND_CASES})
  add_test(NAME Wayland.${case}
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/wayland/wayland_test.sh ${CMAKE_BINARY_DIR} ${case})
  set_tests_properties(Wayland.${case} PROPERTIES LABELS wayland TIMEOUT 240)
endforeach()
