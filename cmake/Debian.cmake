# What a Linux desktop and a Debian system expect beside the program: the AppStream metainfo,
# the manual page, and in the package the copyright, the changelog and the lintian overrides.
# The id of the desktop entry and the metainfo sits under the reserved top-level domain
# "invalid", as the project holds no domain of its own.
set(VIRELTA_APP_ID invalid.virelta.virelta)

configure_file(resources/${VIRELTA_APP_ID}.metainfo.xml.in ${VIRELTA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${VIRELTA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian keeps manual pages and changelogs compressed; -n keeps the build reproducible.
find_program(GZIP_PROGRAM gzip REQUIRED)
configure_file(docs/virelta.1.in virelta.1 @ONLY)
configure_file(resources/debian/changelog changelog COPYONLY)
add_custom_command(
    OUTPUT virelta.1.gz changelog.gz
    COMMAND ${GZIP_PROGRAM} -9nkf virelta.1 changelog
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/virelta.1 ${CMAKE_CURRENT_BINARY_DIR}/changelog
    VERBATIM)
add_custom_target(virelta_compressed_docs ALL
    DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/virelta.1.gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/virelta.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz resources/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/virelta)
install(FILES resources/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME virelta)

set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The synopsis line is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is what follows it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A tiny desktop gadget that shows how long the computer has been running, as
hours, minutes and seconds, in a borderless 186 x 52 pixel window that floats
above the other windows. Its interface is Japanese.

It is dragged with the mouse, switches between a framed and a compact look,
takes its text, panel and frame colours from a popup menu, has a help viewer
and an about box, and keeps every choice per user. It runs on X11, and on
Wayland through XWayland.")
# A release carries no debugging symbols; packages of them are built apart in Debian. As in
# Debian's own packages, the compiler's notes go with them.
set(CPACK_STRIP_FILES TRUE)
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VIRELTA_PROGRAM_DIR}/virelta\"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
")
# dpkg-deb's defaults: files 0644, programs and folders 0755, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
