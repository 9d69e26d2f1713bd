# Compiler warnings for every target of the project: the libraries, the
# programs, the tools, the tests, the benches and the fuzz targets.
# VELTRANO_WERROR makes any warning fail the build (CI turns it on).
option(VELTRANO_WERROR "Treat compiler warnings as errors" OFF)

set(VELTRANO_WARNINGS -Wall -Wextra -Wshadow)
add_compile_options(${VELTRANO_WARNINGS})
if(VELTRANO_WERROR)
  add_compile_options(-Werror)
endif()
