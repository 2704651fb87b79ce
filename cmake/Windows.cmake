# The Windows program: a folder with virelta.exe, HELP.Dat beside it and the Qt and MinGW
# libraries it loads, packed as a portable zip (the zip target) and as an installer of our own
# (cmake/WindowsInstaller.cmake), with its icon, version information and manifest
# (cmake/WindowsResources.cmake). Also the wrapper that runs the cross-built programs under
# Wine, which CTest uses for the unit tests.

# `cmake --install` stages the installer (cmake/WindowsInstaller.cmake): without the list of
# every file it copies.
set(CMAKE_INSTALL_MESSAGE NEVER)

# Qt's own dialogs in Japanese whatever the display language of Windows: the translation is
# built into the program, from the host's qt6-translations-l10n (the same file on every system).
set(VIRELTA_QT_TRANSLATIONS /usr/share/qt6/translations CACHE PATH "Folder with qtbase_ja.qm")
qt_add_resources(virelta_core qt_translations
    PREFIX /translations
    BASE ${VIRELTA_QT_TRANSLATIONS}
    FILES ${VIRELTA_QT_TRANSLATIONS}/qtbase_ja.qm)

get_target_property(_qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(VIRELTA_QT_BIN ${_qt_core_dll} DIRECTORY)
get_filename_component(VIRELTA_QT_PREFIX ${VIRELTA_QT_BIN} DIRECTORY)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE _libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libgcc_s_seh-1.dll
                OUTPUT_VARIABLE _libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE _libwinpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
set(VIRELTA_RUNTIME_DIRS)
foreach(dll ${_libstdcxx} ${_libgcc} ${_libwinpthread})
    if(NOT IS_ABSOLUTE ${dll} OR NOT EXISTS ${dll})
        message(FATAL_ERROR "The MinGW runtime library ${dll} was not found")
    endif()
    get_filename_component(_dir ${dll} DIRECTORY)
    list(APPEND VIRELTA_RUNTIME_DIRS ${_dir})
endforeach()
list(REMOVE_DUPLICATES VIRELTA_RUNTIME_DIRS)

# Wine finds the DLLs through WINEPATH, so the build folder needs no copies of them.
set(VIRELTA_WINE /usr/lib/wine/wine64 CACHE FILEPATH "Wine's 64-bit loader")
set(VIRELTA_WINESERVER /usr/lib/wine/wineserver CACHE FILEPATH "Wine's server")
set(VIRELTA_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "The Wine prefix the tests run in")
# Wine links the prefix's Desktop, Documents and the like into HOME, and would write menu
# entries and icons into HOME's .local: every Wine run of the build gets a home of its own.
set(VIRELTA_WINE_HOME ${CMAKE_BINARY_DIR}/wine-home)
set(VIRELTA_WINEDLLOVERRIDES "mscoree=;mshtml=;winemenubuilder.exe=d")
list(JOIN VIRELTA_RUNTIME_DIRS ";" _runtime_path)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-run @ONLY CONTENT [[#!/bin/sh
# Runs a program of this build under Wine, in this build's prefix, with Qt's and MinGW's
# libraries on the search path, in the build's own home. Wine never offers to install Mono or
# Gecko, and its menu builder stays off.
export WINEPREFIX="${WINEPREFIX:-@VIRELTA_WINEPREFIX@}"
export WINEDLLOVERRIDES="@VIRELTA_WINEDLLOVERRIDES@"
export HOME="@VIRELTA_WINE_HOME@"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
mkdir -p "$HOME"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEPATH="@VIRELTA_QT_BIN@;@_runtime_path@"
# Wine keeps QT_* variables of the host from its programs and passes WINEQT_* on as QT_*.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$name=\"\$$name\""
done
exec "@VIRELTA_WINE@" "$@"
]])
file(CHMOD ${CMAKE_BINARY_DIR}/wine-run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/virelta-wine @ONLY CONTENT [[#!/bin/sh
# Starts this build's virelta.exe under Wine.
exec "@CMAKE_BINARY_DIR@/wine-run" "@CMAKE_BINARY_DIR@/virelta.exe" "$@"
]])
file(CHMOD ${CMAKE_BINARY_DIR}/virelta-wine PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The linker's map of what it took into the program, which the notices' test reads.
set(VIRELTA_LINK_MAP ${CMAKE_BINARY_DIR}/virelta.map)
target_link_options(virelta PRIVATE "LINKER:-Map=${VIRELTA_LINK_MAP}")

# The installed folder is the portable one: everything beside virelta.exe, the plugins in the
# subfolders where Qt looks beside the program.
install(TARGETS virelta RUNTIME DESTINATION .)
install(FILES resources/HELP.Dat DESTINATION .)
install(FILES ${VIRELTA_QT_BIN}/Qt6Core.dll ${VIRELTA_QT_BIN}/Qt6Gui.dll ${VIRELTA_QT_BIN}/Qt6Widgets.dll
              ${_libstdcxx} ${_libgcc} ${_libwinpthread}
        DESTINATION .)
install(FILES ${VIRELTA_QT_PREFIX}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${VIRELTA_QT_PREFIX}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)
# Neither Qt's release libraries nor MinGW's runtime come stripped. strip stamps the PE header
# with the time, or with SOURCE_DATE_EPOCH when given: the commit's, as every file's time, so
# that the zip and the installer of a commit are the same bytes whenever they are made.
install(CODE "
    set(ENV{SOURCE_DATE_EPOCH} ${VIRELTA_SOURCE_DATE_EPOCH})
    file(GLOB_RECURSE _binaries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.exe\")
    foreach(_binary \${_binaries})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \"\${_binary}\" RESULT_VARIABLE _rc)
        if(NOT _rc EQUAL 0)
            message(FATAL_ERROR \"strip failed on \${_binary}\")
        endif()
    endforeach()
    # Signed with the publisher's certificate when one is given (scripts/sign-windows.sh).
    execute_process(COMMAND \"${PROJECT_SOURCE_DIR}/scripts/sign-windows.sh\"
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/virelta.exe\" COMMAND_ERROR_IS_FATAL ANY)
")

# The portable zip, virelta-X.Y-win64.zip: `cmake --build build-windows --target zip`. What
# `cmake --install` puts in a folder of that name, packed in a fixed order (cmake/WindowsZip.cmake).
set(VIRELTA_ZIP_NAME virelta-${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}-win64)
set(VIRELTA_ZIP ${CMAKE_BINARY_DIR}/${VIRELTA_ZIP_NAME}.zip)
set(_zip_stage ${CMAKE_BINARY_DIR}/zip/${VIRELTA_ZIP_NAME})
add_custom_command(OUTPUT ${VIRELTA_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_zip_stage}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${_zip_stage}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${_zip_stage} -DOUTPUT=${VIRELTA_ZIP} -P ${PROJECT_SOURCE_DIR}/cmake/WindowsZip.cmake
    DEPENDS virelta ${PROJECT_SOURCE_DIR}/cmake/WindowsZip.cmake ${PROJECT_SOURCE_DIR}/resources/HELP.Dat
            ${CMAKE_BINARY_DIR}/LICENSE.txt ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt
    COMMENT "Packing ${VIRELTA_ZIP_NAME}.zip"
    VERBATIM)
add_custom_target(zip DEPENDS ${VIRELTA_ZIP})

include(cmake/WindowsNotices.cmake)
include(cmake/WindowsResources.cmake)
include(cmake/WindowsInstaller.cmake)

# Last: every installed file and folder with the one time.
install(CODE "
    file(GLOB_RECURSE _installed LIST_DIRECTORIES true \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*\")
    execute_process(COMMAND touch -h -d @${VIRELTA_SOURCE_DATE_EPOCH} \${_installed} COMMAND_ERROR_IS_FATAL ANY)
")
