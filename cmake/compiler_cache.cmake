# Compiles through ccache when the machine has it. Paths under the source
# tree are hashed relative to it and the build folder is left out of the
# hash, so another clone or work tree of the project, and the sanitizer and
# Windows builds run a second time, reuse what was compiled before.
option(VELTRANO_CCACHE "Compile through ccache when it is installed" ON)
if(VELTRANO_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(VELTRANO_CCACHE_PROGRAM ccache)
  if(VELTRANO_CCACHE_PROGRAM)
    set(launcher ${CMAKE_COMMAND} -E env CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=1 ${VELTRANO_CCACHE_PROGRAM})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
  endif()
endif()
