# The fuzz targets (fuzz/fuzz_NAME.cpp, seed corpus in fuzz/corpus/NAME).
# With clang and VELTRANO_FUZZ they are libFuzzer programs under ASan and
# UBSan. Otherwise each builds as a small program that replays its corpus,
# and the tests run it, so the targets keep compiling and every stored input
# is tried again. Both link a platform without windows or GL.
file(GLOB VELTRANO_FUZZ_SOURCES CONFIGURE_DEPENDS fuzz/fuzz_*.cpp)
add_library(veltrano_fuzz_platform STATIC fuzz/support/fuzz_platform.cpp)
target_include_directories(veltrano_fuzz_platform PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(veltrano_fuzz_platform PUBLIC veltrano_settings_key_file)

if(VELTRANO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELTRANO_FUZZ needs clang (CC=clang CXX=clang++)")
  endif()
  foreach(layer ${VELTRANO_LAYERS})
    if(TARGET veltrano_${layer} AND NOT layer STREQUAL "platform")
      target_compile_options(veltrano_${layer} PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
    endif()
  endforeach()
  target_compile_options(veltrano_fuzz_platform PRIVATE -fsanitize=fuzzer-no-link,address,undefined)
  # Every other program of the tree links those instrumented layers too (the
  # saver, the tools, the tests): each is built under the same sanitizers and
  # links their runtime, which also answers the coverage hooks the
  # instrumentation calls (and the saver then keeps the sanitizer's
  # allocator instead of counting its allocations). Run once the whole tree
  # is declared, so that no program is missed.
  function(veltrano_link_sanitizer_runtime)
    get_property(targets DIRECTORY ${CMAKE_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type STREQUAL "EXECUTABLE")
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL veltrano_link_sanitizer_runtime)
endif()

foreach(src ${VELTRANO_FUZZ_SOURCES})
  get_filename_component(stem ${src} NAME_WE)
  string(REGEX REPLACE "^fuzz_" "" name ${stem})
  if(VELTRANO_FUZZ)
    add_executable(${stem} ${src})
    target_compile_options(${stem} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${stem} PRIVATE -fsanitize=fuzzer,address,undefined)
  else()
    add_executable(${stem} ${src} fuzz/support/corpus_replay.cpp)
    target_compile_options(${stem} PRIVATE ${VELTRANO_WARNINGS})
    if(VELTRANO_TESTS)
      add_test(NAME FuzzCorpus.${name} COMMAND ${stem} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
      set_tests_properties(FuzzCorpus.${name} PROPERTIES TIMEOUT 300 LABELS "unit;corpus")
    endif()
  endif()
  target_link_libraries(${stem} PRIVATE ${VELTRANO_LAYER_LIBS} veltrano_fuzz_platform)
endforeach()
