# Linux's libraries and back ends (see the top-level CMakeLists.txt for what
# this file sets). A further back end is a target of its own here: its
# folder's sources, its libraries, and whatever uses it linking it by name
# (as platform/wayland/'s veltrano_platform_wayland, linked PUBLIC by
# veltrano_platform_linux).
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
pkg_check_modules(XI REQUIRED IMPORTED_TARGET xi)
pkg_check_modules(XRANDR REQUIRED IMPORTED_TARGET xrandr)
pkg_check_modules(XTST REQUIRED IMPORTED_TARGET xtst)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisfile vorbisenc vorbis ogg)
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)

add_library(veltrano_vorbis INTERFACE)
target_link_libraries(veltrano_vorbis INTERFACE PkgConfig::VORBIS)

# The platform: SDL2 (platform/sdl), X11 for what SDL cannot do there
# (platform/x11: host windows, raw keys, XRandR's CRTC gamma), GTK for the
# message box of a helper process (platform/gtk), and the rest of Linux's
# own services (platform/linux: the web browser, the claim on the sound, the
# settings key of a system that keeps a settings file).
file(GLOB VELTRANO_PLATFORM_LINUX_SOURCES CONFIGURE_DEPENDS
  platform/sdl/*.cpp platform/x11/*.cpp platform/gtk/*.cpp platform/linux/*.cpp)
list(REMOVE_ITEM VELTRANO_PLATFORM_LINUX_SOURCES ${CMAKE_SOURCE_DIR}/platform/linux/settings_key_file.cpp)
add_library(veltrano_platform_linux STATIC ${VELTRANO_PLATFORM_LINUX_SOURCES})
target_link_libraries(veltrano_platform_linux PUBLIC veltrano_platform_shared veltrano_settings_key_file
  PkgConfig::SDL2 PkgConfig::X11 PkgConfig::XI PkgConfig::XRANDR PkgConfig::GTK3 OpenGL::GLX Threads::Threads)
# Windows on the desktop's layers (--layer): Wayland's own client, EGL.
include(cmake/wayland_backend.cmake)
target_link_libraries(veltrano_platform_linux PUBLIC veltrano_platform_wayland)

# The audio system's back end: OpenAL Soft, loaded when the output opens.
file(GLOB VELTRANO_AUDIO_OPENAL_SOURCES CONFIGURE_DEPENDS audio/openal/*.cpp)
add_library(veltrano_audio_openal OBJECT ${VELTRANO_AUDIO_OPENAL_SOURCES})
target_link_libraries(veltrano_audio_openal PUBLIC veltrano_audio PkgConfig::OPENAL)

# The configuration dialog's view and its About box: GTK 3.
file(GLOB VELTRANO_DIALOG_GTK_SOURCES CONFIGURE_DEPENDS shell/gtk/*.cpp)
add_library(veltrano_dialog_gtk OBJECT ${VELTRANO_DIALOG_GTK_SOURCES})
target_link_libraries(veltrano_dialog_gtk PUBLIC veltrano_shell PkgConfig::GTK3)

set(VELTRANO_PLATFORM_BACKEND veltrano_platform_linux)
set(VELTRANO_AUDIO_BACKEND veltrano_audio_openal)
set(VELTRANO_DIALOG_VIEW veltrano_dialog_gtk)
set(VELTRANO_RAR_MEMBER_WRITER tools/rar/posix/member_writer_posix.cpp)

# The Linux-only tests (X11, GTK, OpenAL renders, the installed tree and the
# packages, the POSIX programs and node they drive) join veltrano_tests.
file(GLOB_RECURSE VELTRANO_SYSTEM_TEST_SOURCES CONFIGURE_DEPENDS tests/linux/*_test.cpp)
set(VELTRANO_SYSTEM_TEST_LIBRARIES PkgConfig::XTST)
