# Desktop integration: the xscreensaver hack and its settings form, the MATE
# screen saver theme, the desktop entry of the settings dialog and its
# AppStream metainfo (with a screenshot the saver renders), the manual pages
# and the icon. Included at the end of the top-level CMakeLists.txt, after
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
install(FILES packaging/veltrano-rar.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The settings dialog in the desktop's menus and software centres.
set(VELTRANO_WEB_ADDRESS "https://veltrano.example.org/")  # as in shell/project_info.h
set(VELTRANO_SCREENSHOT_WIDTH 960)
set(VELTRANO_SCREENSHOT_HEIGHT 540)
set(VELTRANO_METAINFO ${CMAKE_BINARY_DIR}/packaging/org.example.veltrano.Veltrano.metainfo.xml)
configure_file(packaging/org.example.veltrano.Veltrano.metainfo.xml.in ${VELTRANO_METAINFO} @ONLY)
install(FILES packaging/veltrano.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELTRANO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# MATE's screen saver runs the themes it finds in applications/screensavers;
# it starts only programs in the xscreensaver hack folder, so the theme
# names the hack by its full path.
set(VELTRANO_HACK_PATH ${CMAKE_INSTALL_FULL_LIBEXECDIR}/xscreensaver/veltrano)
set(VELTRANO_MATE_THEME ${CMAKE_BINARY_DIR}/packaging/mate-screensaver-theme.desktop)
configure_file(packaging/mate-screensaver-theme.desktop.in ${VELTRANO_MATE_THEME} @ONLY)
install(FILES ${VELTRANO_MATE_THEME} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers
        RENAME veltrano.desktop)

# The metainfo's screenshot, rendered by the saver like the dialog's picture
# (cmake/pictures.cmake), to be published at the address the metainfo gives.
if(TARGET content_archive)
  set(VELTRANO_SCREENSHOT ${CMAKE_BINARY_DIR}/packaging/screenshot.png)
  add_custom_command(
    OUTPUT ${VELTRANO_SCREENSHOT}
    COMMAND ${picture_run} --window=${VELTRANO_SCREENSHOT_WIDTH}x${VELTRANO_SCREENSHOT_HEIGHT}
            --screenshot ${VELTRANO_SCREENSHOT}
    DEPENDS veltrano ${VELTRANO_DATA_DIR}/data.rar
    COMMENT "Rendering the screenshot of the metainfo")
  add_custom_target(screenshot ALL DEPENDS ${VELTRANO_SCREENSHOT})
  add_dependencies(screenshot content_archive)
endif()

# The install and package tests install from this build tree: the test
# binary brings the installed files up to date and knows the tools.
if(TARGET veltrano_tests)
  add_dependencies(veltrano_tests veltrano icon)
  if(TARGET content_archive)
    add_dependencies(veltrano_tests content_archive)
  endif()
  target_compile_definitions(veltrano_tests PRIVATE VELTRANO_CMAKE_COMMAND="${CMAKE_COMMAND}")
  # The real screen saver daemons, as root (it puts the hack where they
  # look), each on an X server of its own.
  foreach(daemon mate xscreensaver)
    add_test(NAME ScreensaverDaemons.${daemon}
             COMMAND bash ${CMAKE_SOURCE_DIR}/tests/linux/install/screensaver_daemons.sh ${daemon} ${CMAKE_BINARY_DIR})
    set_tests_properties(ScreensaverDaemons.${daemon} PROPERTIES LABELS install SKIP_RETURN_CODE 77 TIMEOUT 240)
  endforeach()
endif()

# The Debian packages are built the Debian way, from debian/ with
# dpkg-buildpackage; see the README.
