# The content-load benchmark reads the content archive the build made.
if(TARGET content_load_bench)
  target_compile_definitions(content_load_bench PRIVATE VELTRANO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TARGET content_archive)
    add_dependencies(content_load_bench content_archive)
  endif()
endif()

# So does the coarse-copy benchmark, for the real car meshes.
if(TARGET coarse_mesh_bench)
  target_compile_definitions(coarse_mesh_bench PRIVATE VELTRANO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(TARGET content_archive)
    add_dependencies(coarse_mesh_bench content_archive)
  endif()
endif()
