# What `cmake --install` puts in place and what `cpack -G DEB` packs: the two programs in bin/,
# the shipped program-folder contents in share/vantor-express/ (the installed program copies
# them into each user's own program folder on the first start), and the desktop's files: the
# menu entry, the icon at the icon theme's sizes, the software-centre description and the two
# document types. The program finds its shipped contents at "../share/vantor-express" from
# its executable, so the folder names here are fixed.

set(VANTOR_DESKTOP_ID example.vantor_express.VantorExpress)
set(desktop ${CMAKE_SOURCE_DIR}/resources/desktop)

install(TARGETS vantor-express vantor-page RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/programfolder/
        DESTINATION share/vantor-express
        PATTERN ".keep" EXCLUDE)
install(FILES ${desktop}/${VANTOR_DESKTOP_ID}.desktop DESTINATION share/applications)
install(FILES ${desktop}/${VANTOR_DESKTOP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${desktop}/vantor-express.xml DESTINATION share/mime/packages)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${desktop}/icons/${size}x${size}/${VANTOR_DESKTOP_ID}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The Debian package. Its library dependencies come from dpkg-shlibdeps; the fonts keep the
# fixed layouts, xdg-utils opens the browser, the platform plugins give the program a screen.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantor-express)
set(CPACK_PACKAGE_VENDOR Marlow)
set(CPACK_PACKAGE_CONTACT "Vantor Express packaging <packages@vantor-express.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "web page builder for people who know no HTML")
set(CPACK_PACKAGE_DESCRIPTION "Stack blocks of text, links, images, headings, e-mail links and lines in a column, \
fill them in, pick a style, preview the page and publish it with its images by FTP or SFTP. \
Comes with vantor-page, a command-line companion that turns page documents into HTML.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, xdg-utils, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ghostscript")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.vantor-express.example/")
set(CPACK_STRIP_FILES ON)
set(CPACK_THREADS 2)
include(CPack)
