# Installation under the usual Linux layout, and the Debian package built from it with CPack.
# An installed program finds its data in <prefix>/share/marquetel (see ProgramFolder()).
include(GNUInstallDirs)

set(MQ_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/marquetel)

install(TARGETS marquetel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The layers' shared libraries are the program's own: a private folder, found through the RPATH.
set(MQ_INSTALL_LIBDIR ${CMAKE_INSTALL_LIBDIR}/marquetel)
install(TARGETS platform_core platform_widgets core app LIBRARY DESTINATION ${MQ_INSTALL_LIBDIR})
# A library finds the ones it needs beside itself (an executable that links only some of them
# does not name the rest).
set_target_properties(platform_core platform_widgets core app PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(marquetel PROPERTIES INSTALL_RPATH "$ORIGIN/../${MQ_INSTALL_LIBDIR}")
if(TARGET marquetel-print)
    install(TARGETS marquetel-print RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    set_target_properties(marquetel-print PROPERTIES INSTALL_RPATH "$ORIGIN/../${MQ_INSTALL_LIBDIR}")
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/help DESTINATION ${MQ_INSTALL_DATADIR})
# Made at build time by tools/ (template database, art bitmaps, textures).
install(FILES ${CMAKE_BINARY_DIR}/MQ2TPL.dat DESTINATION ${MQ_INSTALL_DATADIR} OPTIONAL)
foreach(dir art bmbrush)
    install(DIRECTORY ${CMAKE_BINARY_DIR}/${dir} DESTINATION ${MQ_INSTALL_DATADIR}
        OPTIONAL PATTERN ".stamp" EXCLUDE)
endforeach()

install(FILES ${CMAKE_SOURCE_DIR}/packaging/marquetel.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/marquetel.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/marquetel.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

set(CPACK_PACKAGE_NAME marquetel)
set(CPACK_PACKAGE_VERSION 2.0.0)
set(CPACK_PACKAGE_CONTACT "Marquetel developers <marquetel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Label designer: design one label, print whole sheets of it")
set(CPACK_PACKAGE_INSTALL_DIRECTORY marquetel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Libraries from the binaries themselves; the fonts the program draws with by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, fonts-symbola, fonts-wine, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups-client")
set(CPACK_GENERATOR DEB)
include(CPack)
