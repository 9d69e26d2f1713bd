# The Windows build (cross-compiled with cmake/toolchain-mingw64.cmake by
# scripts/windows.sh): the portable libraries, the tools, and the tests that
# need neither X11 nor GTK, run under Wine.
#
# The libraries come from VELTRANO_WINDOWS_DEPS (cross-built from Debian's
# source packages) and from the toolchain's sysroot (zlib, Win32, OpenGL).

set(VELTRANO_WARNINGS -Wall -Wextra)
# No console flashes for the saver; the tools and tests are console programs.
set(VELTRANO_WIN32_DEFINITIONS WIN32_LEAN_AND_MEAN NOMINMAX _USE_MATH_DEFINES)

find_package(OpenGL REQUIRED)
find_package(JPEG REQUIRED)
set(ZLIB_USE_STATIC_LIBS ON)  # libz.a, not the import library of zlib1.dll
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)

# libvorbis's CMake build leaves no pkg-config files we could trust for a
# static link order, so the three archives are named here in link order.
find_path(VELTRANO_VORBIS_INCLUDE_DIR vorbis/vorbisfile.h REQUIRED)
find_library(VELTRANO_VORBISFILE_LIBRARY vorbisfile REQUIRED)
find_library(VELTRANO_VORBISENC_LIBRARY vorbisenc REQUIRED)
find_library(VELTRANO_VORBIS_LIBRARY vorbis REQUIRED)
find_library(VELTRANO_OGG_LIBRARY ogg REQUIRED)
add_library(veltrano_vorbis INTERFACE)
target_include_directories(veltrano_vorbis INTERFACE ${VELTRANO_VORBIS_INCLUDE_DIR})
target_link_libraries(veltrano_vorbis INTERFACE ${VELTRANO_VORBISFILE_LIBRARY}
  ${VELTRANO_VORBISENC_LIBRARY} ${VELTRANO_VORBIS_LIBRARY} ${VELTRANO_OGG_LIBRARY})

add_compile_definitions(${VELTRANO_WIN32_DEFINITIONS})

# ---------------------------------------------------------------------------
# The layers, as on Linux, each less the other platform's sources; audio's
# system back end is DirectSound's.
veltrano_layer(maths)
veltrano_layer(gfx veltrano_maths veltrano_platform OpenGL::GL OpenGL::GLU)
veltrano_layer(data veltrano_gfx JPEG::JPEG PNG::PNG ZLIB::ZLIB)
veltrano_layer(content veltrano_data)
veltrano_layer(anim veltrano_content)
veltrano_layer(audio veltrano_data veltrano_vorbis Threads::Threads dsound dxguid)
veltrano_layer(render veltrano_anim veltrano_audio)
veltrano_layer(shell veltrano_render PNG::PNG)

# The platform's back end on Win32, linked below everything.
file(GLOB VELTRANO_WIN32_PLATFORM_SOURCES CONFIGURE_DEPENDS platform/*.cpp platform/win32/*.cpp)
add_library(veltrano_platform_win32 STATIC ${VELTRANO_WIN32_PLATFORM_SOURCES})
target_compile_options(veltrano_platform_win32 PRIVATE ${VELTRANO_WARNINGS})
target_link_libraries(veltrano_platform_win32 PUBLIC veltrano_platform
  opengl32 user32 gdi32 comctl32 shell32 advapi32 winmm)

set(VELTRANO_LIBS ${VELTRANO_LAYER_LIBS} veltrano_platform_win32)

# ---------------------------------------------------------------------------
# The archive tool, shipped with the installer, with extraction's Windows form.
add_executable(veltrano-rar tools/rar/main.cpp tools/rar/rar_commands.cpp tools/rar/win32/member_writer_win32.cpp)
target_compile_options(veltrano-rar PRIVATE ${VELTRANO_WARNINGS})
target_link_libraries(veltrano-rar PRIVATE veltrano_data veltrano_gfx veltrano_maths veltrano_platform_win32)

# Ogg Vorbis encoding for the audio tests. The content generator is not
# built here: the program ships the Linux build's data.rar (below).
add_library(veltrano_ogg_writer STATIC tools/content/sounds/ogg_vorbis_writer.cpp)
target_include_directories(veltrano_ogg_writer PUBLIC tools/content)
target_compile_options(veltrano_ogg_writer PRIVATE ${VELTRANO_WARNINGS})
target_link_libraries(veltrano_ogg_writer PUBLIC veltrano_vorbis)

# ---------------------------------------------------------------------------
# The content archive: the same bytes as the Linux build's (the generator's
# floating-point output depends on the C library's maths), so the Windows
# program is tested on, and ships, the very data.rar the Linux build makes.
set(VELTRANO_NATIVE_DATA_ARCHIVE "" CACHE FILEPATH "data.rar made by the Linux build")
# The dialog and preview pictures beside it, and the Linux build's icon,
# become resources of veltrano.scr (cmake/win32_resources.cmake).
if(VELTRANO_NATIVE_DATA_ARCHIVE)
  get_filename_component(native_data_dir ${VELTRANO_NATIVE_DATA_ARCHIVE} DIRECTORY)
  set(VELTRANO_DATA_FILES data.rar)
  set(copied "")
  foreach(name ${VELTRANO_DATA_FILES})
    add_custom_command(
      OUTPUT ${VELTRANO_DATA_DIR}/${name}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VELTRANO_DATA_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy ${native_data_dir}/${name} ${VELTRANO_DATA_DIR}/${name}
      DEPENDS ${native_data_dir}/${name}
      COMMENT "Taking ${name} from the Linux build")
    list(APPEND copied ${VELTRANO_DATA_DIR}/${name})
  endforeach()
  add_custom_target(content_archive ALL DEPENDS ${copied})
  include(cmake/win32_resources.cmake)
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
# Tests under Wine: every gtest program is one ctest entry (a Wine process
# per test case would cost more than the tests), its tests in a shuffled
# order, so that none depends on another running before it.
if(VELTRANO_TESTS)
  enable_testing()
  # GoogleTest cross-built from the source Debian ships in /usr/src: the one
  # scripts/windows.sh installed beside the libraries, else built here.
  find_package(GTest CONFIG QUIET)
  if(NOT TARGET GTest::gtest)
    set(VELTRANO_GTEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's source")
    set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
    add_subdirectory(${VELTRANO_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
  include(cmake/test_harness.cmake)

  file(GLOB_RECURSE VELTRANO_TEST_SOURCES CONFIGURE_DEPENDS tests/*_test.cpp)
  # Tests of the Linux platform, its dialog and packaging, and tests that
  # drive Linux programs (node, a POSIX shell) stay on Linux; the GL tests
  # run on the Win32 platform's context (under Xvfb).
  list(FILTER VELTRANO_TEST_SOURCES EXCLUDE REGEX
    "/tests/(fake_platform|install|platform|win32)/|/tests/shell/(config_dialog_gtk|preview_x11|saver_run|damaged_content|end_events|golden_trace)_test|/tests/audio/openal_render_test|/tests/data/rar_(tool|reference)_test|/tests/content/world_content_test")
  set(VELTRANO_PORTABLE_TEST_SOURCES ${VELTRANO_TEST_SOURCES})

  file(GLOB VELTRANO_TEST_SUPPORT CONFIGURE_DEPENDS tests/support/*.cpp)
  add_executable(veltrano_portable_tests ${VELTRANO_PORTABLE_TEST_SOURCES} ${VELTRANO_TEST_SUPPORT})
  target_include_directories(veltrano_portable_tests PRIVATE tests)
  target_link_libraries(veltrano_portable_tests PRIVATE veltrano_test_main ${VELTRANO_LIBS} veltrano_ogg_writer)
  target_compile_definitions(veltrano_portable_tests PRIVATE
    VELTRANO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VELTRANO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME portable_tests COMMAND veltrano_portable_tests ${VELTRANO_SHUFFLED} --gtest_brief=1)
  set_tests_properties(portable_tests PROPERTIES TIMEOUT 600)

  # The shell's logic against the fake platform.
  file(GLOB VELTRANO_FAKE_TEST_SOURCES CONFIGURE_DEPENDS tests/fake_platform/*.cpp)
  add_executable(veltrano_fake_platform_tests ${VELTRANO_FAKE_TEST_SOURCES} platform/none/settings_key_none.cpp)
  target_include_directories(veltrano_fake_platform_tests PRIVATE tests)
  target_link_libraries(veltrano_fake_platform_tests PRIVATE veltrano_test_main ${VELTRANO_LAYER_LIBS})
  target_compile_definitions(veltrano_fake_platform_tests PRIVATE
    VELTRANO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VELTRANO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_test(NAME fake_platform_tests COMMAND veltrano_fake_platform_tests ${VELTRANO_SHUFFLED} --gtest_brief=1)
  set_tests_properties(fake_platform_tests PROPERTIES TIMEOUT 600)
endif()

# ---------------------------------------------------------------------------
# The screen saver: veltrano.scr, a program of the GUI subsystem.
add_executable(veltrano WIN32 shell/main/main.cpp)
set_target_properties(veltrano PROPERTIES SUFFIX ".scr")
target_compile_options(veltrano PRIVATE ${VELTRANO_WARNINGS})
target_link_libraries(veltrano PRIVATE ${VELTRANO_LIBS})
if(VELTRANO_RESOURCE_OBJECT)
  target_sources(veltrano PRIVATE ${VELTRANO_RESOURCE_OBJECT})
endif()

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
  add_test(NAME win32_tests COMMAND veltrano_win32_tests ${VELTRANO_SHUFFLED} --gtest_brief=1)
  set_tests_properties(win32_tests PROPERTIES TIMEOUT 600)
  include(cmake/windows_sound_tests.cmake)
endif()
