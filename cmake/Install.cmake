# The installed game, laid out the way Linux desktops look for it:
#   bin/bellwood                            the game
#   share/bellwood/                         its assets (the binary finds them next to itself)
#   share/applications/<id>.desktop         the menu entry
#   share/icons/hicolor/<N>x<N>/apps/<id>.png
#   share/metainfo/<id>.metainfo.xml        what software centres show
# `cpack -G DEB` wraps the same layout in a Debian package.
include(GNUInstallDirs)

set(BELLWOOD_APP_ID org.bellwood.Bellwood)
set(_pkg ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS bellwood RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# What the game reads at run time; the sample configuration and the development scene stay in
# the source tree.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/bellwood
        PATTERN README.md EXCLUDE
        PATTERN config EXCLUDE
        PATTERN WorldTest.scene.json EXCLUDE)

install(FILES ${_pkg}/${BELLWOOD_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

file(GLOB _icons ${_pkg}/icons/*.png)
foreach(icon IN LISTS _icons)
  get_filename_component(n ${icon} NAME_WE)
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps
          RENAME ${BELLWOOD_APP_ID}.png)
endforeach()

configure_file(${_pkg}/${BELLWOOD_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${BELLWOOD_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${BELLWOOD_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package. Library dependencies come from dpkg-shlibdeps on the binary; the font and
# the GL driver (which SDL opens when the window starts) are loaded at run time, so they are
# named by hand.
set(CPACK_PACKAGE_NAME bellwood)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Bellwood developers")
set(CPACK_PACKAGE_CONTACT "The Bellwood developers <bellwood@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D game about a teacher's school day")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Walk a teacher through a school day: pick a mode, a teacher and an unlocked level,\n\
follow the footprint trails, pick things up, quiz students, drive to school, earn coins\n\
and buy teachers.")
include(CPack)
