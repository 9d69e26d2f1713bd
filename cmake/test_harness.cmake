# The main of every test program (tests/harness/): GoogleTest's main, plus
# the display its tests ask for (VELTRANO_TEST_DISPLAY=own starts an X
# server of the program's own, =none runs without a display), a guard that
# puts the environment, the working directory, the settings record and the
# platform's flags back after each test, and the tree's folders. A test
# program links veltrano_test_main first, in place of GTest::gtest_main.
if(CMAKE_CROSSCOMPILING)
  # GoogleTest cross-built from the source Debian ships in /usr/src: the one
  # scripts/windows.sh installed beside the libraries, else built here.
  find_package(GTest CONFIG QUIET)
  if(NOT TARGET GTest::gtest)
    set(VELTRANO_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source")
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(${VELTRANO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

add_library(veltrano_test_main STATIC
  tests/harness/test_main.cpp tests/harness/process_state.cpp tests/harness/own_display.cpp
  tests/harness/build_paths.cpp)
# The only file compiled with this tree's folders (harness/build_paths.h).
set_source_files_properties(tests/harness/build_paths.cpp PROPERTIES COMPILE_DEFINITIONS
  "VELTRANO_SOURCE_DIR=\"${CMAKE_SOURCE_DIR}\";VELTRANO_BINARY_DIR=\"${CMAKE_BINARY_DIR}\"")
target_include_directories(veltrano_test_main PUBLIC ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR})
target_link_libraries(veltrano_test_main PUBLIC GTest::gtest veltrano_shell)

# The order of the whole-process runs (--gtest_shuffle): gtest prints it as
# "Randomizing tests' orders with a seed of N", and the same seed gives the
# same order again (--gtest_random_seed=N).
set(VELTRANO_TEST_SEED 28 CACHE STRING "Seed of the shuffled order of the whole-process test runs")
set(VELTRANO_SHUFFLED --gtest_shuffle --gtest_random_seed=${VELTRANO_TEST_SEED})
