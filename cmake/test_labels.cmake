# ctest labels for the tests, by suite:
#   unit         fast, no display, no installed files (ctest -L unit); the
#                fuzz targets' corpus replays among them, labelled corpus
#                too (cmake/fuzz.cmake)
#   gl           a real GL context, a toolkit or an X display
#   reference    compared with the reference RAR decoders (node-unrar-js, unar)
#   install      the installed tree, the Debian package and the xscreensaver form
#   determinism  the content generator run again, compared byte for byte
#   sound        real-time renders through OpenAL Soft
#   whole        each test program once as one process, in a shuffled order
#                (a test that leaves something behind fails another there)
#   wayland      the program in a headless sway session (cmake/wayland_tests.cmake)
# The tests of gl and install each get an X server of their own; every other
# test runs without a display.
set(VELTRANO_GL_SUITES
  AnimGl AnimGlRace CarMeshes CompositionScriptGl MeshGl TechniqueGl TextureGl
  ExtensionLoader ExtensionLoaderOnTheDriver RenderState SceneState SdlPlatform
  CarDrawing CompiledMeshGl Landscape LoadingScreen SunFlareDrawing TextOverlay Transition
  ConfigDialogGtk DamagedContent EndEvents GoldenTrace Preview SaverRun)
set(VELTRANO_REFERENCE_SUITES RarReference WorldContentReference)
set(VELTRANO_INSTALL_SUITES DebPackage Installed XscreensaverForm XscreensaverHack XscreensaverFormRuns)
set(VELTRANO_DETERMINISM_SUITES WorldGenerator)
set(VELTRANO_SOUND_SUITES OpenAlRender)
set(VELTRANO_DISPLAY_LABELS gl install)
# Tests left out of the one-process runs (they still run in processes of
# their own), each with its reason:
# - DebPackage builds the whole program again with the packagers' flags and
#   checks the packages with other programs: minutes of both cores, run
#   twice at once when it sat in both runs, and nothing of it stays in the
#   test program's process but a temporary folder.
set(VELTRANO_NOT_IN_WHOLE_PROCESS "DebPackage.*")
# A build that runs only the one-process runs (the sanitizer build) may
# leave more out of them: whole labels, and single tests (Google Test
# patterns). It may also split each run into shards, processes of their own
# that share the program's tests, so that both cores work.
set(VELTRANO_WHOLE_PROCESS_OMITS_LABELS "" CACHE STRING "Labels whose tests the one-process runs leave out")
set(VELTRANO_WHOLE_PROCESS_OMITS_TESTS "" CACHE STRING "Tests (Google Test patterns) the one-process runs leave out")
set(VELTRANO_WHOLE_PROCESS_SHARDS 1 CACHE STRING "Processes each one-process run is split into")

# A Google Test filter matching every test of the given suites.
function(veltrano_suite_filter out)
  list(TRANSFORM ARGN APPEND ".*" OUTPUT_VARIABLE patterns)
  string(JOIN ":" joined ${patterns})
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# veltrano_discover_labelled_tests(target): the test program's tests for
# ctest, each in a process of its own with its label and its display, and
# the whole program once more as one process (label whole).
function(veltrano_discover_labelled_tests target)
  set(labelled "")
  foreach(label gl reference install determinism sound)
    string(TOUPPER ${label} upper)
    veltrano_suite_filter(filter ${VELTRANO_${upper}_SUITES})
    list(APPEND labelled ${filter})
    if(label IN_LIST VELTRANO_DISPLAY_LABELS)
      set(display own)
    else()
      set(display none)
    endif()
    # The package test builds the whole program again with the packagers'
    # flags: without a warm compiler cache that takes many minutes.
    set(timeout 300)
    if(label STREQUAL "install")
      set(timeout 2400)
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "${filter}"
      PROPERTIES LABELS ${label} TIMEOUT ${timeout} ENVIRONMENT VELTRANO_TEST_DISPLAY=${display})
  endforeach()
  string(JOIN ":" labelled ${labelled})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST TEST_FILTER "*-${labelled}"
    PROPERTIES LABELS unit TIMEOUT 300 ENVIRONMENT VELTRANO_TEST_DISPLAY=none)
  set(left_out ${VELTRANO_NOT_IN_WHOLE_PROCESS} ${VELTRANO_WHOLE_PROCESS_OMITS_TESTS})
  foreach(label ${VELTRANO_WHOLE_PROCESS_OMITS_LABELS})
    string(TOUPPER ${label} upper)
    list(TRANSFORM VELTRANO_${upper}_SUITES APPEND ".*" OUTPUT_VARIABLE suites)
    list(APPEND left_out ${suites})
  endforeach()
  string(JOIN ":" left_out ${left_out})
  set(whole_filter "*")
  if(left_out)
    set(whole_filter "*-${left_out}")
  endif()
  set(shards ${VELTRANO_WHOLE_PROCESS_SHARDS})
  foreach(shard RANGE 1 ${shards})
    set(name ${target}.WholeProcess)
    set(environment VELTRANO_TEST_DISPLAY=own)
    if(shards GREATER 1)
      set(name ${name}.${shard}of${shards})
      math(EXPR index "${shard} - 1")
      list(APPEND environment GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${index})
    endif()
    add_test(NAME ${name} COMMAND ${target} ${VELTRANO_SHUFFLED} --gtest_brief=1 --gtest_filter=${whole_filter})
    # The longest tests of all: started first when ctest runs tests side by side.
    set_tests_properties(${name} PROPERTIES
      LABELS whole TIMEOUT 1800 COST 100000 ENVIRONMENT "${environment}")
  endforeach()
endfunction()

# veltrano_tests_in_one_process(name target tests...): the given tests run
# one after another in one process (label whole), in the order the program
# registers them: the order of their source files' paths, then their order
# in the file. For orders in which a test once left something behind that
# made the next one fail.
function(veltrano_tests_in_one_process name target)
  string(JOIN ":" filter ${ARGN})
  add_test(NAME ${name} COMMAND ${target} --gtest_filter=${filter})
  set_tests_properties(${name} PROPERTIES LABELS whole TIMEOUT 300 ENVIRONMENT VELTRANO_TEST_DISPLAY=own)
endfunction()
