# Installing the game like any desktop program: the program in bin/, its art,
# sounds and levels in share/operator-isle/, a menu entry, icons, AppStream
# metainfo and a manual page; and a .deb of all of it through CPack.
#
#   cmake --install build --prefix /usr/local
#   bash tools/package.sh   (a .deb, with the program in /usr/games as Debian
#                            wants of a game: -DCMAKE_INSTALL_BINDIR=games)

set(OI_PKG_DIR ${CMAKE_SOURCE_DIR}/packaging)
set(OI_PKG_OUT ${CMAKE_BINARY_DIR}/packaging)
set(OI_SCREENSHOT_URL "https://www.example.com/operatorisle/screenshots" CACHE STRING
    "Where the screenshots named in the AppStream metainfo are published")
file(MAKE_DIRECTORY ${OI_PKG_OUT})
configure_file(${OI_PKG_DIR}/operator-isle.desktop.in ${OI_PKG_OUT}/${OI_APP_ID}.desktop @ONLY)
configure_file(${OI_PKG_DIR}/metainfo.xml.in ${OI_PKG_OUT}/${OI_APP_ID}.metainfo.xml @ONLY)
configure_file(${OI_PKG_DIR}/operator-isle.6.in ${OI_PKG_OUT}/operator-isle.6 @ONLY)
configure_file(${OI_PKG_DIR}/changelog.in ${OI_PKG_OUT}/changelog @ONLY)

# PNG icons rendered from our own SVG with the game's rasteriser; the manual page
# and changelog compressed as Debian expects.
set(OI_ICON_SIZES 32 48 64 128 256)
add_executable(iconrender tools/iconrender/main.cpp)
target_compile_options(iconrender PRIVATE ${OI_WARNINGS})
target_link_libraries(iconrender PRIVATE PkgConfig::SDL2)
set(OI_ICON_PNGS)
foreach(size ${OI_ICON_SIZES})
  list(APPEND OI_ICON_PNGS ${OI_PKG_OUT}/icons/${size}.png)
endforeach()
add_custom_command(OUTPUT ${OI_ICON_PNGS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OI_PKG_OUT}/icons
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy $<TARGET_FILE:iconrender>
          ${OI_PKG_DIR}/icon.svg ${OI_PKG_OUT}/icons ${OI_ICON_SIZES}
  DEPENDS iconrender ${OI_PKG_DIR}/icon.svg
  COMMENT "Rendering the application icons")
# The browser's icons (tools/web.sh puts them on the site): 192 and 512 as they
# are and, on the sea's colour with the picture inside the middle circle, for a
# system that cuts icons to its own shape; the home-screen icon of an iPhone is
# opaque too, as its system rounds it.
set(OI_WEB_ICON_DIR ${CMAKE_BINARY_DIR}/web-icons)
set(OI_WEB_ICONS ${OI_WEB_ICON_DIR}/icon-192.png ${OI_WEB_ICON_DIR}/icon-512.png
    ${OI_WEB_ICON_DIR}/icon-maskable-192.png ${OI_WEB_ICON_DIR}/icon-maskable-512.png
    ${OI_WEB_ICON_DIR}/apple-touch-icon-180.png)
add_custom_command(OUTPUT ${OI_WEB_ICONS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OI_WEB_ICON_DIR}
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy $<TARGET_FILE:iconrender>
          --prefix icon- ${OI_PKG_DIR}/icon.svg ${OI_WEB_ICON_DIR} 192 512
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy $<TARGET_FILE:iconrender>
          --fill 0b4f8a --inner 0.72 --prefix icon-maskable- ${OI_PKG_DIR}/icon.svg ${OI_WEB_ICON_DIR} 192 512
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy $<TARGET_FILE:iconrender>
          --fill 0b4f8a --inner 0.9 --prefix apple-touch-icon- ${OI_PKG_DIR}/icon.svg ${OI_WEB_ICON_DIR} 180
  DEPENDS iconrender ${OI_PKG_DIR}/icon.svg
  COMMENT "Rendering the browser's icons")
add_custom_target(oi_web_icons DEPENDS ${OI_WEB_ICONS})
find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${OI_PKG_OUT}/operator-isle.6.gz ${OI_PKG_OUT}/changelog.gz
  COMMAND ${GZIP} -9nkf ${OI_PKG_OUT}/operator-isle.6 ${OI_PKG_OUT}/changelog
  DEPENDS ${OI_PKG_OUT}/operator-isle.6 ${OI_PKG_OUT}/changelog
  COMMENT "Compressing the manual page and changelog")
add_custom_target(oi_packaging ALL DEPENDS ${OI_ICON_PNGS} ${OI_PKG_OUT}/operator-isle.6.gz
                                           ${OI_PKG_OUT}/changelog.gz)

install(TARGETS operator-isle RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# art/, sounds/ and levels.json as the build made them; the fonts are the Debian
# packages' own files, linked below instead of copied.
install(DIRECTORY ${CMAKE_BINARY_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/operator-isle
        PATTERN fonts EXCLUDE)
foreach(role body title)
  if(role STREQUAL "body")
    set(font ${OI_FONT_BODY})
  else()
    set(font ${OI_FONT_TITLE})
  endif()
  install(CODE "
    set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/operator-isle/fonts\")
    file(MAKE_DIRECTORY \"\${dir}\")
    # A relative link where the font lies under the same prefix (the .deb), else absolute.
    set(target \"${font}\")
    string(FIND \"${font}\" \"\${CMAKE_INSTALL_PREFIX}/\" at)
    if(at EQUAL 0)
      file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/operator-isle/fonts\" \"${font}\")
    endif()
    file(REMOVE \"\${dir}/${role}.ttf\")
    file(CREATE_LINK \"\${target}\" \"\${dir}/${role}.ttf\" SYMBOLIC)
    message(STATUS \"Linking: \${dir}/${role}.ttf -> \${target}\")")
endforeach()
install(FILES ${OI_PKG_OUT}/${OI_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${OI_PKG_OUT}/${OI_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${OI_PKG_DIR}/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${OI_APP_ID}.svg)
foreach(size ${OI_ICON_SIZES})
  install(FILES ${OI_PKG_OUT}/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${OI_APP_ID}.png)
endforeach()
install(FILES ${OI_PKG_OUT}/operator-isle.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${OI_PKG_OUT}/changelog.gz ${OI_PKG_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/operator-isle)

# --- the Debian package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME operator-isle)
set(CPACK_PACKAGE_VERSION ${OI_VERSION})
set(CPACK_PACKAGE_CONTACT "The Operator Isle team <team@example.com>")
set(CPACK_PACKAGE_VENDOR "The Operator Isle team")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arithmetic puzzle game with a pirate and treasure chests")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Each level shows a chain of numbers joined by operator tiles. Tap a tile to\ncycle it through plus, minus, multiply and divide until the chain's result,\nworked strictly from left to right, equals the number over the treasure\nchest. 80 levels, hints, a level map and a tutorial.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-quicksand, fonts-comfortaa")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${OI_SOCIAL_URL})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/")
include(CPack)

# --- the installed game's smoke test (tools/smoke.sh): compares a real window's
# frame with the offscreen one.
add_executable(imgdiff tools/imgdiff/main.cpp)
target_compile_options(imgdiff PRIVATE ${OI_WARNINGS})
target_link_libraries(imgdiff PRIVATE PkgConfig::SDL2)

# The menu entry and the metainfo pass the desktop's own checkers, where installed.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME install.desktop_entry COMMAND ${DESKTOP_FILE_VALIDATE} ${OI_PKG_OUT}/${OI_APP_ID}.desktop)
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  add_test(NAME install.metainfo COMMAND ${APPSTREAMCLI} validate --no-net --pedantic
           ${OI_PKG_OUT}/${OI_APP_ID}.metainfo.xml)
endif()
