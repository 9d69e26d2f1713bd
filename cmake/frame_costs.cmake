# The saver counts its heap allocations (for the bench's allocations per
# frame) through replaced allocation functions in the program itself.
target_sources(veltrano PRIVATE ${CMAKE_SOURCE_DIR}/shell/main/allocation_hook.cpp)
