# What only the Windows build makes, after the targets both systems share:
# veltrano.scr as a program of the GUI subsystem with its resources, the
# installer, and the tests of veltrano.scr itself, run under Wine.

# No console flashes for the saver; the tools and tests are console programs.
set_target_properties(veltrano PROPERTIES WIN32_EXECUTABLE ON SUFFIX ".scr")

# The dialog and preview pictures beside the Linux build's data.rar, and the
# Linux build's icon, become resources of veltrano.scr.
if(VELTRANO_DATA_FROM)
  set(native_data_dir ${VELTRANO_DATA_FROM})
  include(cmake/win32_resources.cmake)
  target_sources(veltrano PRIVATE ${VELTRANO_RESOURCE_OBJECT})
endif()

# ---------------------------------------------------------------------------
# The installer (NSIS): bin/veltrano-setup.exe.
find_program(VELTRANO_MAKENSIS makensis)
if(VELTRANO_MAKENSIS AND TARGET content_archive)
  set(VELTRANO_INSTALLER ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/veltrano-setup.exe)
  # The programs go in without their debugging information.
  set(shipped ${CMAKE_BINARY_DIR}/installer)
  add_custom_command(
    OUTPUT ${VELTRANO_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${shipped}
    COMMAND ${CMAKE_STRIP} -o ${shipped}/veltrano.scr $<TARGET_FILE:veltrano>
    COMMAND ${CMAKE_STRIP} -o ${shipped}/veltrano-rar.exe $<TARGET_FILE:veltrano-rar>
    COMMAND ${VELTRANO_MAKENSIS} -V2 -DBUILD=${CMAKE_BINARY_DIR} -DOUTFILE=${VELTRANO_INSTALLER}
            -DVERSION=${PROJECT_VERSION} ${CMAKE_SOURCE_DIR}/installer/veltrano.nsi
    DEPENDS veltrano veltrano-rar content_archive ${CMAKE_SOURCE_DIR}/installer/veltrano.nsi
    COMMENT "Making the installer veltrano-setup.exe")
  add_custom_target(installer ALL DEPENDS ${VELTRANO_INSTALLER})
endif()

# ---------------------------------------------------------------------------
if(VELTRANO_TESTS)
  # Whole runs of veltrano.scr, and the Win32 platform itself (GL under Xvfb).
  file(GLOB VELTRANO_WIN32_TEST_SOURCES CONFIGURE_DEPENDS tests/win32/*_test.cpp)
  add_executable(veltrano_win32_tests ${VELTRANO_WIN32_TEST_SOURCES})
  target_include_directories(veltrano_win32_tests PRIVATE tests)
  target_link_libraries(veltrano_win32_tests PRIVATE veltrano_test_main ${VELTRANO_LIBS})
  add_dependencies(veltrano_win32_tests veltrano veltrano-rar)
  # The preview's test runs the shell's preview in its own process, on the
  # very resources of veltrano.scr.
  if(VELTRANO_RESOURCE_OBJECT)
    target_sources(veltrano_win32_tests PRIVATE ${VELTRANO_RESOURCE_OBJECT})
    # The Linux build's pictures, which the bitmaps must equal (Wine's Z:
    # drive is the Unix root).
    target_compile_definitions(veltrano_win32_tests PRIVATE VELTRANO_NATIVE_PICTURES="Z:${native_data_dir}")
  endif()
  if(TARGET content_archive)
    add_dependencies(veltrano_win32_tests content_archive)
  endif()
  if(TARGET installer)
    add_dependencies(veltrano_win32_tests installer)
  endif()
  veltrano_add_test_program(veltrano_win32_tests)
  include(cmake/windows_sound_tests.cmake)
endif()
