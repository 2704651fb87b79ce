# What Windows reads from virelta.exe itself: the icon (Explorer, the Start menu, Alt+Tab, Task
# Manager), the version information of File Properties → Details in Japanese and English, and
# the application manifest. Compiled by MinGW's windres; the installer uses the same icon and
# texts (cmake/WindowsInstaller.cmake).

# The version in every four-part Windows field comes from project(): one number to change.
set(VIRELTA_FILE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
string(REPLACE "." "," VIRELTA_FILE_VERSION_COMMAS ${VIRELTA_FILE_VERSION})
set(VIRELTA_PRODUCT "Virelta for Windows95")
set(VIRELTA_COMPANY_EN "Virelta project")
set(VIRELTA_COMPANY_JA "Virelta プロジェクト")
set(VIRELTA_DESCRIPTION_EN "Virelta uptime display")
set(VIRELTA_DESCRIPTION_JA "Virelta 稼働時間表示")
# As LICENSE and resources/debian/copyright state it; LICENSE.txt beside the program is its text.
set(VIRELTA_COPYRIGHT_EN "Copyright © 2026 Virelta project. MIT License (LICENSE.txt).")
set(VIRELTA_COPYRIGHT_JA "Copyright © 2026 Virelta project. MIT ライセンス (LICENSE.txt)。")

# The icon, from the stopwatch pictures that scripts/make_pictures.py draws: every size Windows
# picks from at 100 to 200 % and in Explorer's views, the largest stored as PNG as Windows
# expects at 256 px, and in 32-bit colour so the soft edges keep their alpha.
find_program(VIRELTA_ICOTOOL icotool REQUIRED)
find_program(VIRELTA_CONVERT convert REQUIRED)
set(VIRELTA_ICON_SIZES 16 20 24 32 40 48 64)
set(_icon_pictures)
foreach(size ${VIRELTA_ICON_SIZES})
    list(APPEND _icon_pictures ${PROJECT_SOURCE_DIR}/resources/icon${size}.png)
endforeach()
set(VIRELTA_ICO ${CMAKE_BINARY_DIR}/virelta.ico)
add_custom_command(OUTPUT ${VIRELTA_ICO}
    # -strip: no time stamps, so the same pictures give the same icon.
    COMMAND ${VIRELTA_CONVERT} ${PROJECT_SOURCE_DIR}/resources/icon256.png -strip
            PNG32:${CMAKE_BINARY_DIR}/icon256-rgba.png
    COMMAND ${VIRELTA_ICOTOOL} --create --bit-depth=32 --output=${VIRELTA_ICO}
            ${_icon_pictures} --raw=${CMAKE_BINARY_DIR}/icon256-rgba.png
    DEPENDS ${_icon_pictures} ${PROJECT_SOURCE_DIR}/resources/icon256.png
    COMMENT "Packing the Windows icon"
    VERBATIM)

set(VIRELTA_MANIFEST ${CMAKE_BINARY_DIR}/virelta.manifest)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/virelta.manifest.in ${VIRELTA_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/windows/virelta.rc.in ${CMAKE_BINARY_DIR}/virelta.rc @ONLY)

enable_language(RC)
target_sources(virelta PRIVATE ${CMAKE_BINARY_DIR}/virelta.rc)
set_source_files_properties(${CMAKE_BINARY_DIR}/virelta.rc PROPERTIES
    OBJECT_DEPENDS "${VIRELTA_ICO};${VIRELTA_MANIFEST}")
