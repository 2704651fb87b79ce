# The program directory keeps the program and HELP.Dat together, as the help viewer reads its
# file from beside the running program; bin/ holds a link that starts it.
include(GNUInstallDirs)

set(VIRELTA_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/virelta)
# Debian's layout puts private program folders under lib/, not the multiarch folder.
if(CMAKE_INSTALL_LIBDIR MATCHES "^lib/")
    set(VIRELTA_PROGRAM_DIR lib/virelta)
endif()

install(TARGETS virelta RUNTIME DESTINATION ${VIRELTA_PROGRAM_DIR})
install(FILES resources/HELP.Dat DESTINATION ${VIRELTA_PROGRAM_DIR})
install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK ../${VIRELTA_PROGRAM_DIR}/virelta
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/virelta\" SYMBOLIC)
")
install(FILES resources/invalid.virelta.virelta.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
    install(FILES resources/icon${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME virelta.png)
endforeach()

set(CPACK_PACKAGE_NAME virelta)
set(CPACK_PACKAGE_VENDOR "Virelta project")
set(CPACK_PACKAGE_CONTACT "Virelta project <virelta@virelta.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop gadget that shows the time since the computer started")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from dpkg-shlibdeps; what is loaded at run time only is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-ipafont-mincho, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
if(NOT WIN32)
    include(cmake/Debian.cmake)
endif()
include(CPack)
