# The installer, virelta-X.Y-win64-setup.exe, from our own NSIS script
# (resources/windows/installer.nsi): `cmake --build build-windows --target installer`. It packs
# what `cmake --install` puts in a staging folder, the same files as the zip.
find_program(VIRELTA_MAKENSIS makensis REQUIRED)

set(VIRELTA_SETUP_DESCRIPTION_EN "Virelta Setup")
set(VIRELTA_SETUP_DESCRIPTION_JA "Virelta セットアップ")
set(VIRELTA_UNINSTALLER_DESCRIPTION_EN "Virelta Uninstaller")
set(VIRELTA_UNINSTALLER_DESCRIPTION_JA "Virelta アンインストーラー")
set(VIRELTA_SETUP_NAME virelta-${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}-win64-setup.exe)
set(VIRELTA_SETUP ${CMAKE_BINARY_DIR}/${VIRELTA_SETUP_NAME})
set(_work ${CMAKE_BINARY_DIR}/installer)
set(_stage ${_work}/stage)
set(_defines ${_work}/defines.nsh)
set(_files ${_work}/files.nsh)
set(_script ${PROJECT_SOURCE_DIR}/resources/windows/installer.nsi)
set(VIRELTA_WELCOME_BITMAP ${_work}/welcome.bmp)
# The first pass's program, which writes Uninstall.exe beside itself (resources/windows/installer.nsi).
set(VIRELTA_UNINSTALLER_MAKER ${_work}/write-uninstaller.exe)
set(VIRELTA_UNINSTALLER ${_work}/Uninstall.exe)
# Its own Wine prefix, apart from the tests' and ./run's.
set(_wineprefix ${_work}/wineprefix)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/installer-defines.nsh.in ${_defines} @ONLY)

# The picture beside the first and the last page (164 × 314, a 24-bit BMP as NSIS takes it): the
# stopwatch on the plates' metal tones.
add_custom_command(OUTPUT ${VIRELTA_WELCOME_BITMAP}
    COMMAND ${VIRELTA_CONVERT} -size 164x314 "gradient:#eef1f4-#7d8690"
            ${PROJECT_SOURCE_DIR}/resources/icon128.png -gravity north -geometry +0+56 -composite
            -type TrueColor BMP3:${VIRELTA_WELCOME_BITMAP}
    # The installer keeps the file's time.
    COMMAND touch -d @${VIRELTA_SOURCE_DATE_EPOCH} ${VIRELTA_WELCOME_BITMAP}
    DEPENDS ${PROJECT_SOURCE_DIR}/resources/icon128.png
    VERBATIM)

# The texts are UTF-8; -WX: a warning is a fault here as in the C++ code.
set(_sign ${PROJECT_SOURCE_DIR}/scripts/sign-windows.sh)
set(_makensis ${VIRELTA_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 -DVIRELTA_DEFINES=${_defines} -DVIRELTA_FILES=${_files})
string(REPLACE ";" "$<SEMICOLON>" _overrides "${VIRELTA_WINEDLLOVERRIDES}")
set(_wine_env WINEPREFIX=${_wineprefix} "WINEDLLOVERRIDES=${_overrides}" WINEDEBUG=-all DISPLAY=
              HOME=${VIRELTA_WINE_HOME} --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME --unset=XDG_CACHE_HOME)
add_custom_command(OUTPUT ${VIRELTA_SETUP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${_stage} ${VIRELTA_UNINSTALLER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VIRELTA_WINE_HOME}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${_stage}
    COMMAND ${CMAKE_COMMAND} -DSTAGE=${_stage} -DOUTPUT=${_files} -P ${PROJECT_SOURCE_DIR}/cmake/InstallerFiles.cmake
    COMMAND ${_makensis} -DVIRELTA_UNINSTALLER_PASS ${_script}
    # It ends as soon as it has written the uninstaller, before it shows a window.
    COMMAND ${CMAKE_COMMAND} -E env ${_wine_env} ${VIRELTA_WINE} ${VIRELTA_UNINSTALLER_MAKER}
    COMMAND ${CMAKE_COMMAND} -E env ${_wine_env} ${VIRELTA_WINESERVER} -w
    # Signed when the publisher gives a certificate (scripts/sign-windows.sh), before it is packed.
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VIRELTA_SOURCE_DATE_EPOCH} ${_sign} ${VIRELTA_UNINSTALLER}
    # The installer keeps each file's time: Uninstall.exe's too is the commit's.
    COMMAND touch -d @${VIRELTA_SOURCE_DATE_EPOCH} ${VIRELTA_UNINSTALLER}
    COMMAND ${_makensis} ${_script}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VIRELTA_SOURCE_DATE_EPOCH} ${_sign} ${VIRELTA_SETUP}
    DEPENDS virelta ${_script} ${_defines} ${VIRELTA_ICO} ${VIRELTA_WELCOME_BITMAP}
            ${PROJECT_SOURCE_DIR}/cmake/InstallerFiles.cmake ${_sign}
            ${PROJECT_SOURCE_DIR}/resources/HELP.Dat
            ${CMAKE_BINARY_DIR}/LICENSE.txt ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt
    COMMENT "Building the installer ${VIRELTA_SETUP_NAME}"
    VERBATIM)
add_custom_target(installer DEPENDS ${VIRELTA_SETUP})
