# Desktop integration and the Debian package: the xscreensaver hack and its
# settings form, the manual page, the icon, and the CPack settings for
# `cpack -G DEB`. Included at the end of the top-level CMakeLists.txt, after
# the install rules of the program, its tool and its data.

# The icon, drawn at build time into the build tree in the hicolor layout.
add_executable(veltrano-icon packaging/make_icon.cpp)
target_link_libraries(veltrano-icon PRIVATE veltrano_data)
set(VELTRANO_ICON_SIZES 32 48 64 128 256)
set(VELTRANO_ICON_DIR ${CMAKE_BINARY_DIR}/share/icons/hicolor)
set(VELTRANO_ICONS "")
foreach(size ${VELTRANO_ICON_SIZES})
  list(APPEND VELTRANO_ICONS ${VELTRANO_ICON_DIR}/${size}x${size}/apps/veltrano.png)
endforeach()
add_custom_command(
  OUTPUT ${VELTRANO_ICONS}
  COMMAND $<TARGET_FILE:veltrano-icon> ${VELTRANO_ICON_DIR} ${VELTRANO_ICON_SIZES}
  DEPENDS veltrano-icon
  COMMENT "Drawing the icon")
add_custom_target(icon ALL DEPENDS ${VELTRANO_ICONS})
foreach(size ${VELTRANO_ICON_SIZES})
  install(FILES ${VELTRANO_ICON_DIR}/${size}x${size}/apps/veltrano.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The xscreensaver hack is the program itself under the name the daemon
# starts: a relative symlink, so that /proc/self/exe names the real program
# and the data folder beside it is found under any prefix.
file(RELATIVE_PATH VELTRANO_HACK_TARGET
  /prefix/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver /prefix/${CMAKE_INSTALL_BINDIR}/veltrano)
set(VELTRANO_HACK_LINK ${CMAKE_BINARY_DIR}/packaging/xscreensaver-hack)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ${VELTRANO_HACK_TARGET} ${VELTRANO_HACK_LINK} SYMBOLIC)
install(FILES ${VELTRANO_HACK_LINK} DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver RENAME veltrano)
install(FILES packaging/veltrano.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES packaging/veltrano.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# The install and package tests install from this build tree: the test
# binary brings the installed files up to date and knows the tools.
if(TARGET veltrano_tests)
  add_dependencies(veltrano_tests veltrano icon)
  if(TARGET content_archive)
    add_dependencies(veltrano_tests content_archive)
  endif()
  target_compile_definitions(veltrano_tests PRIVATE
    VELTRANO_CMAKE_COMMAND="${CMAKE_COMMAND}" VELTRANO_CPACK_COMMAND="${CMAKE_CPACK_COMMAND}")
endif()

# The Debian package: everything above under /usr, the Depends line worked
# out by dpkg-shlibdeps from the libraries the binaries link, plus the sound
# library the program loads when it starts. No maintainer
# scripts: installing it adds nothing to anyone's xscreensaver list.
set(VELTRANO_PACKAGE_MAINTAINER "Veltrano developers <veltrano@korvessa.invalid>"
  CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_NAME veltrano)
set(CPACK_PACKAGE_VENDOR Korvessa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time 3D motor-race screen saver")
set(CPACK_PACKAGE_DESCRIPTION
  "Eighteen cars race on four racing lines over a landscape, under a sky with the sun and its lens flare, filmed by a camera director in scripted and free shots, each engine heard where its car is. Runs as an xscreensaver hack (enable it in xscreensaver's settings), full screen, or in a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELTRANO_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time for the sound, so dpkg-shlibdeps cannot see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libopenal1)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS xscreensaver)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
include(CPack)
