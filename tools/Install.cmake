# Installing the game like a desktop game, and its Debian package:
#   cmake --install build [--prefix P]     (DESTDIR works too)
#   cd build && cpack -G DEB               -> brickvolley_<version>_<arch>.deb
# Layout under the prefix: bin/brickvolley; share/brickvolley/assets (the content as text) and
# share/brickvolley/generated (sprites, atlases, sounds drawn at build time); the desktop entry and
# the icon where desktops look for them. The installed game finds its content from its own prefix
# (engine/assets/AssetRoots) and keeps the player's data in the user's data folder.

include(GNUInstallDirs)

# The application icon, drawn at build time like the rest of the art.
add_executable(gen_icon ${CMAKE_SOURCE_DIR}/tools/gen_icon.cpp)
target_link_libraries(gen_icon PRIVATE bv_content_common)
set(BV_ICON ${CMAKE_BINARY_DIR}/install/brickvolley.png)
add_custom_command(
  OUTPUT ${BV_ICON}
  COMMAND gen_icon ${BV_ICON}
  DEPENDS gen_icon
  COMMENT "Drawing the application icon"
  VERBATIM)
add_custom_target(icon ALL DEPENDS ${BV_ICON})

install(TARGETS brickvolley RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/brickvolley/assets)
# The generated content, without the contact sheets drawn for reviewing the art.
install(DIRECTORY ${BV_GENERATED}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/brickvolley/generated
  PATTERN "*_sheet.png" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/tools/install/brickvolley.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BV_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_PACKAGE_NAME brickvolley)
set(CPACK_PACKAGE_VERSION 0.1.0)
set(CPACK_PACKAGE_VENDOR "Brick Volley")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Portrait ball-volley brick breaker")
set(CPACK_PACKAGE_CONTACT "Brick Volley developers <dev@brickvolley.example.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the game links, found by dpkg-shlibdeps; fonts it draws its texts with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_GENERATOR DEB)
include(CPack)
