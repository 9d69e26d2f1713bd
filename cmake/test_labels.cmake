# ctest labels for the tests, by suite:
#   unit       no display, no installed files: the fast ones (ctest -L unit),
#              the fuzz targets' corpus replays among them (cmake/fuzz.cmake)
#   gl         a real GL context, a toolkit or an X display (run under Xvfb)
#   reference  compared with the reference RAR decoders (node-unrar-js, unar)
#   install    the installed tree, the Debian package and the xscreensaver form
set(VELTRANO_GL_SUITES
  AnimGl AnimGlRace CarMeshes CompositionScriptGl MeshGl TechniqueGl TextureGl
  ExtensionLoader ExtensionLoaderOnTheDriver RenderState SceneState SdlPlatform
  CarDrawing CompiledMeshGl Landscape LoadingScreen SunFlareDrawing TextOverlay Transition
  ConfigDialogGtk DamagedContent EndEvents Preview SaverRun)
set(VELTRANO_REFERENCE_SUITES RarReference WorldContentReference)
set(VELTRANO_INSTALL_SUITES DebPackage Installed XscreensaverForm XscreensaverHack XscreensaverFormRuns)
# GL tests that use what all clients of the X server share, so ctest runs
# them alone:
#   - the input focus and the grabs, which a window of a test running beside
#     them could take away, and keys and clicks sent to the whole display;
#   - a window's pixels read back from the screen once, which such a window
#     could cover;
#   - message boxes found by their title ("ERROR"), which a test beside them
#     could show, or close when it dismisses its own.
set(VELTRANO_SERIAL_TESTS
  SdlPlatform.TheSaverWindowGrabsKeyboardAndPointer
  SdlPlatform.ACoverWindowIsBlackAgainWhenUncovered
  SaverRun.AMessageBoxEndsWithItsProgram
  EndEvents.EachEndEventEndsEverySaverSoon
  Preview.ReportsAParentThatIsNoWindow)

# A Google Test filter matching every test of the given suites.
function(veltrano_suite_filter out)
  list(TRANSFORM ARGN APPEND ".*" OUTPUT_VARIABLE patterns)
  string(JOIN ":" joined ${patterns})
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# veltrano_discover_labelled_tests(target [test properties...]): the
# target's tests for ctest, each with its label.
function(veltrano_discover_labelled_tests target)
  veltrano_suite_filter(gl ${VELTRANO_GL_SUITES})
  veltrano_suite_filter(reference ${VELTRANO_REFERENCE_SUITES})
  veltrano_suite_filter(install ${VELTRANO_INSTALL_SUITES})
  string(JOIN ":" serial ${VELTRANO_SERIAL_TESTS})
  set(gl_beside_others "${gl}-${serial}")
  foreach(label gl reference install)
    set(filter "${${label}}")
    if(label STREQUAL "gl")
      set(filter "${gl_beside_others}")
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "${filter}"
      PROPERTIES LABELS ${label} ${ARGN})
  endforeach()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "${serial}"
    PROPERTIES LABELS gl RUN_SERIAL TRUE ${ARGN})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "*-${gl}:${reference}:${install}"
    PROPERTIES LABELS unit ${ARGN})
endfunction()
