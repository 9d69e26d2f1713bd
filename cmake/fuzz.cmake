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
      set_tests_properties(FuzzCorpus.${name} PROPERTIES TIMEOUT 300 LABELS unit)
    endif()
  endif()
  target_link_libraries(${stem} PRIVATE ${VELTRANO_LAYER_LIBS} veltrano_fuzz_platform)
endforeach()
