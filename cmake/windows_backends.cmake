# Windows' libraries and back ends (see the top-level CMakeLists.txt for what
# this file sets), cross-compiled with cmake/toolchain-mingw64.cmake by
# scripts/windows.sh. The libraries come from VELTRANO_WINDOWS_DEPS
# (cross-built from Debian's source packages) and from the toolchain's
# sysroot (zlib, Win32, OpenGL).
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _USE_MATH_DEFINES)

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

# The settings key: the registry's, HKEY_CURRENT_USER\Software\Korvessa\Veltrano.
add_library(veltrano_settings_key_registry STATIC platform/win32/settings_key_win32.cpp)
target_link_libraries(veltrano_settings_key_registry PUBLIC veltrano_platform advapi32)

# The platform: native Win32 (platform/win32).
file(GLOB VELTRANO_PLATFORM_WIN32_SOURCES CONFIGURE_DEPENDS platform/win32/*.cpp)
list(REMOVE_ITEM VELTRANO_PLATFORM_WIN32_SOURCES ${CMAKE_SOURCE_DIR}/platform/win32/settings_key_win32.cpp)
add_library(veltrano_platform_win32 STATIC ${VELTRANO_PLATFORM_WIN32_SOURCES})
target_link_libraries(veltrano_platform_win32 PUBLIC veltrano_platform_shared veltrano_settings_key_registry
  opengl32 user32 gdi32 comctl32 shell32 advapi32 winmm)

# The audio system's back end: DirectSound, with 3D buffers.
file(GLOB VELTRANO_AUDIO_DIRECTSOUND_SOURCES CONFIGURE_DEPENDS audio/directsound/*.cpp)
add_library(veltrano_audio_directsound OBJECT ${VELTRANO_AUDIO_DIRECTSOUND_SOURCES})
target_link_libraries(veltrano_audio_directsound PUBLIC veltrano_audio dsound dxguid)

# The configuration dialog's view and its About box: the dialog resources of
# veltrano.scr (resources/veltrano.rc).
file(GLOB VELTRANO_DIALOG_WIN32_SOURCES CONFIGURE_DEPENDS shell/win32/*.cpp)
add_library(veltrano_dialog_win32 OBJECT ${VELTRANO_DIALOG_WIN32_SOURCES})
target_link_libraries(veltrano_dialog_win32 PUBLIC veltrano_shell comctl32 user32 gdi32 shell32)

set(VELTRANO_PLATFORM_BACKEND veltrano_platform_win32)
set(VELTRANO_AUDIO_BACKEND veltrano_audio_directsound)
set(VELTRANO_DIALOG_VIEW veltrano_dialog_win32)
set(VELTRANO_RAR_MEMBER_WRITER tools/rar/win32/member_writer_win32.cpp)

# Windows' own tests are programs of their own (cmake/windows_build.cmake).
set(VELTRANO_SYSTEM_TEST_SOURCES "")
set(VELTRANO_SYSTEM_TEST_LIBRARIES "")
