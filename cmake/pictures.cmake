# The configuration dialog's picture (280 × 140, and 560 × 280 for displays
# at scale 2) and the preview picture (155 × 115), rendered at build time by
# the saver itself from its own scene:
# one chosen seed and frame, drawn offscreen through SDL's offscreen video
# driver on Mesa's surfaceless EGL platform, so the build needs no display.
# Mesa's software rasteriser is asked for by name, so the same Mesa gives the
# same pictures on every machine. The pictures go beside data.rar, where the
# dialog and the preview read them.
# With VELTRANO_DATA_FROM they are copied from the build that rendered them.
# In a sanitizer build the leak check is off for these renders: the
# EGL driver is unloaded before the process ends, so its per-process memory
# shows as leaks of an unknown module; the tests check the saver itself.
set(VELTRANO_PICTURE_FILES dialog.png dialog@2x.png preview.png)
list(TRANSFORM VELTRANO_PICTURE_FILES PREPEND ${VELTRANO_DATA_DIR}/ OUTPUT_VARIABLE VELTRANO_PICTURES)
set(VELTRANO_PICTURE_SEED 1 CACHE STRING "Seed of the race shown in the dialog and preview pictures")
set(VELTRANO_PICTURE_FRAMES 240 CACHE STRING "Frame of that race shown in the dialog and preview pictures")

if(VELTRANO_DATA_FROM)
  set(copies "")
  set(originals "")
  foreach(picture ${VELTRANO_PICTURE_FILES})
    list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${VELTRANO_DATA_FROM}/${picture} ${VELTRANO_DATA_DIR}/${picture})
    list(APPEND originals ${VELTRANO_DATA_FROM}/${picture})
  endforeach()
  add_custom_command(
    OUTPUT ${VELTRANO_PICTURES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRANO_DATA_DIR}
    ${copies}
    DEPENDS ${originals}
    COMMENT "Taking the dialog and preview pictures from ${VELTRANO_DATA_FROM}")
  add_custom_target(pictures ALL DEPENDS ${VELTRANO_PICTURES})
elseif(TARGET content_archive)
  set(picture_settings ${CMAKE_BINARY_DIR}/picture-settings)  # no user settings reach the pictures
  set(picture_run ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    SDL_VIDEODRIVER=offscreen EGL_PLATFORM=surfaceless LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe
    ALSOFT_DRIVERS=null XDG_CONFIG_HOME=${picture_settings}
    ASAN_OPTIONS=detect_leaks=0
    $<TARGET_FILE:veltrano> --data ${VELTRANO_DATA_DIR} --seed ${VELTRANO_PICTURE_SEED} --fixed-dt 0.02
    --frames ${VELTRANO_PICTURE_FRAMES} --clock=off --sound=off --music=off)
  add_custom_command(
    OUTPUT ${VELTRANO_PICTURES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${picture_settings}
    COMMAND ${picture_run} --window=280x140 --screenshot ${VELTRANO_DATA_DIR}/dialog.png
    COMMAND ${picture_run} --window=560x280 --screenshot ${VELTRANO_DATA_DIR}/dialog@2x.png
    COMMAND ${picture_run} --window=155x115 --screenshot ${VELTRANO_DATA_DIR}/preview.png
    DEPENDS veltrano ${VELTRANO_DATA_DIR}/data.rar
    COMMENT "Rendering the dialog and preview pictures from the saver's own scene")
  add_custom_target(pictures ALL DEPENDS ${VELTRANO_PICTURES})
  # data.rar is made by content_archive alone: two targets running its rule
  # at once in a parallel build collide.
  add_dependencies(pictures content_archive)
else()
  add_custom_target(pictures)
endif()

# The tests compare the pictures with the saver's own frame.
if(TARGET veltrano_tests)
  target_compile_definitions(veltrano_tests PRIVATE
    VELTRANO_PICTURE_SEED=${VELTRANO_PICTURE_SEED} VELTRANO_PICTURE_FRAMES=${VELTRANO_PICTURE_FRAMES})
endif()
