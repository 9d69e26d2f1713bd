# The benchmarks that read the content archive the build made: the content
# load and the cars' coarse copies.
foreach(bench content_load_bench coarse_mesh_bench)
  if(TARGET ${bench})
    target_compile_definitions(${bench} PRIVATE VELTRANO_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(TARGET content_archive)
      add_dependencies(${bench} content_archive)
    endif()
  endif()
endforeach()
