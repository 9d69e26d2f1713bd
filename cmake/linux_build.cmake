# What only the Linux build makes, after the targets both systems share.

# The saver counts its heap allocations (for the bench's allocations per
# frame) through replaced allocation functions in the program itself.
target_sources(veltrano PRIVATE ${CMAKE_SOURCE_DIR}/shell/main/allocation_hook.cpp)

if(TARGET veltrano_tests)
  # The preview's test took away VELTRANO_NO_MESSAGE_BOXES, and the saver run
  # after it waited for someone to close its box; the run of every mode left
  # the working folder in a folder since deleted, and the preview's box after
  # it never showed.
  veltrano_tests_in_one_process(InOneProcess.PreviewThenSaverRun veltrano_tests
    Preview.ReportsAParentThatIsNoWindow SaverRun.AHostWindowThatDoesNotExistIsOneLineAndStatusOne)
  veltrano_tests_in_one_process(InOneProcess.EveryModeThenPreview veltrano_tests
    SdlPlatform.TheSystemScreenSaverStaysEnabledInEveryMode Preview.ReportsAParentThatIsNoWindow)
  include(cmake/wayland_tests.cmake)
endif()

# The fuzz targets, and the replay of their corpus among the tests.
include(cmake/fuzz.cmake)

# The dialog and preview pictures, rendered from the saver's own scene.
include(cmake/pictures.cmake)
if(TARGET veltrano_tests)
  add_dependencies(veltrano_tests pictures)
endif()

include(GNUInstallDirs)
install(TARGETS veltrano veltrano-rar RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VELTRANO_PICTURES} ${VELTRANO_DATA_DIR}/data.rar DESTINATION ${CMAKE_INSTALL_DATADIR}/veltrano)

# The xscreensaver hack, its settings form, the manual page, the icon and the
# Debian package.
include(cmake/packaging.cmake)
