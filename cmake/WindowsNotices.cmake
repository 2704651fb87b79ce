# What the Windows packages say of the software of others they ship: LICENSE.txt (ours) and
# THIRD-PARTY-NOTICES.txt beside virelta.exe, in the zip and in the installed folder. The
# licence texts come from the build machine's Debian packages (/usr/share/common-licenses and
# the packages' copyright files), so they are the ones of exactly what was built. The .deb
# links Debian's own Qt and needs none of this.
#   needs the MinGW runtime DLLs' paths _libstdcxx and _libwinpthread (cmake/Windows.cmake)

find_program(VIRELTA_DPKG_QUERY dpkg-query REQUIRED)

# The Debian package that holds FILE, as the list: package, version, source package, source
# version, and where the package names one it was built from besides (Built-Using), that
# source package and its version.
function(virelta_debian_package file out)
    # dpkg knows the path as the package installed it, without the compiler's "..".
    file(REAL_PATH ${file} _path)
    execute_process(COMMAND ${VIRELTA_DPKG_QUERY} --search ${_path}
                    OUTPUT_VARIABLE _found RESULT_VARIABLE _rc OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "No Debian package holds ${_path}, so its licence is unknown")
    endif()
    string(REGEX REPLACE ":.*" "" _package "${_found}")
    execute_process(COMMAND ${VIRELTA_DPKG_QUERY} --show
                            "--showformat=\${Package} \${Version} \${source:Package} \${source:Version}" ${_package}
                    OUTPUT_VARIABLE _description COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${VIRELTA_DPKG_QUERY} --show "--showformat=\${Built-Using}" ${_package}
                    OUTPUT_VARIABLE _built_using COMMAND_ERROR_IS_FATAL ANY)
    string(REPLACE " " ";" _description "${_description}")
    if(_built_using MATCHES "^([^ ,]+) \\(= ([^)]+)\\)")
        list(APPEND _description ${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
    set(${out} ${_description} PARENT_SCOPE)
endfunction()

function(virelta_read_text path out)
    if(NOT EXISTS ${path})
        message(FATAL_ERROR "${path} is missing: the Windows packages' notices need it")
    endif()
    file(READ ${path} _text)
    set(${out} "${_text}" PARENT_SCOPE)
endfunction()

# Qt: version, Debian source and configure options as scripts/build-qt-windows.sh builds it.
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/build-qt-windows.sh --describe
                OUTPUT_VARIABLE _qt_description COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "version ([^\n]+)" _ "${_qt_description}")
set(_qt_version ${CMAKE_MATCH_1})
string(REGEX MATCH "source qt6-base ([^\n]+)" _ "${_qt_description}")
set(_qt_source_version ${CMAKE_MATCH_1})
string(REGEX MATCH "options ([^\n]+)" _ "${_qt_description}")
# One option and its value a line, as one would type them.
string(REGEX REPLACE " -" "\n    -" _qt_options "${CMAKE_MATCH_1}")
set(_qt_options "    ${_qt_options}")
# Debian's copyright file of qt6-base is that of the source the DLLs were built from only when
# the host's Qt is the same version.
virelta_debian_package(/usr/lib/x86_64-linux-gnu/libQt6Core.so.6 _host_qt)
list(GET _host_qt 0 _host_qt_package)
list(GET _host_qt 3 _host_qt_source_version)
if(NOT _host_qt_source_version STREQUAL _qt_source_version)
    message(FATAL_ERROR "The host's qt6-base is ${_host_qt_source_version}, Qt for Windows is built from "
                        "${_qt_source_version}: the copyright file would not be the one of the DLLs")
endif()
virelta_read_text(/usr/share/doc/${_host_qt_package}/copyright _qt_copyright)

# The MinGW-w64 runtime: libstdc++ and libgcc from GCC, winpthreads from MinGW-w64.
virelta_debian_package(${_libstdcxx} _gcc_runtime)
virelta_debian_package(${_libwinpthread} _winpthreads)
list(LENGTH _gcc_runtime _length)
if(_length LESS 6)
    message(FATAL_ERROR "${_gcc_runtime} names no GCC source package it was built from (Built-Using)")
endif()
list(GET _gcc_runtime 0 _gcc_package)
list(GET _gcc_runtime 1 _gcc_version)
list(GET _gcc_runtime 2 _gcc_source)
list(GET _gcc_runtime 3 _gcc_source_version)
list(GET _gcc_runtime 4 _gcc_upstream)
list(GET _gcc_runtime 5 _gcc_upstream_version)
list(GET _winpthreads 0 _winpthreads_package)
list(GET _winpthreads 1 _winpthreads_version)
list(GET _winpthreads 2 _winpthreads_source)
list(GET _winpthreads 3 _winpthreads_source_version)
virelta_read_text(/usr/share/doc/${_gcc_package}/copyright _gcc_copyright)
virelta_read_text(/usr/share/doc/${_winpthreads_package}/copyright _winpthreads_copyright)
virelta_read_text(/usr/share/common-licenses/LGPL-3 _lgpl3)
virelta_read_text(/usr/share/common-licenses/GPL-3 _gpl3)
virelta_read_text(${PROJECT_SOURCE_DIR}/LICENSE _our_licence)

set(_rule "================================================================================")
set(_notices "Software of others in Virelta for Windows
${_rule}

Virelta itself is under the MIT License: see LICENSE.txt. The files below, beside virelta.exe,
are the work of others and come under their own licences, whose texts follow.

 1. Qt ${_qt_version}
 2. The MinGW-w64 runtime: GCC's libstdc++ and libgcc, and winpthreads
 A. GNU Lesser General Public License, version 3
 B. GNU General Public License, version 3
 C. Debian's copyright file of qt6-base ${_qt_source_version}
 D. Debian's copyright file of ${_gcc_source} ${_gcc_source_version} (GCC for MinGW-w64)
 E. Debian's copyright file of ${_winpthreads_source} ${_winpthreads_source_version}


1. Qt ${_qt_version}
${_rule}

Files: Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms\\qwindows.dll,
styles\\qwindowsvistastyle.dll

These are the Qt modules Qt Core, Qt GUI and Qt Widgets, Qt's Windows platform plugin and its
Windows Vista style plugin, from Qt's base module (qtbase), Copyright (C) The Qt Company Ltd.
and other contributors. Qt is used here under the GNU Lesser General Public License, version 3
(LGPL-3.0, text A below), which builds on the GNU General Public License, version 3 (text B).
The libraries Qt builds into these files (among them zlib, PCRE2, libpng, FreeType and
HarfBuzz) carry their own licences, all listed with their texts in Debian's copyright file of
qt6-base (text C).

You may replace these DLLs with your own build of Qt ${_qt_version}, changed or not:
virelta.exe loads them from its own folder at every start, so a file of the same name put in
place of one of them is what it uses. Keep the same version and a compatible configuration
(below).

The source: Debian's source package qt6-base, version ${_qt_source_version} (Qt ${_qt_version}
with Debian's patches), from the Debian archive:

    apt-get source qt6-base=${_qt_source_version}
    https://snapshot.debian.org/package/qt6-base/${_qt_source_version}/

It was configured for 64-bit Windows with MinGW-w64 (posix threads) with these options:

${_qt_options}

and built by the script scripts/build-qt-windows.sh of Virelta's source, which fetches that
source package, applies Debian's patches, configures, builds and installs it.


2. The MinGW-w64 runtime
${_rule}

Files: libstdc++-6.dll, libgcc_s_seh-1.dll

GCC's C++ standard library and its support library, Copyright (C) Free Software Foundation,
Inc., from Debian's package
    ${_gcc_package} ${_gcc_version}
(source package ${_gcc_source} ${_gcc_source_version}, which builds GCC from the source package
${_gcc_upstream} ${_gcc_upstream_version}). They are under the GNU General Public License,
version 3 (text B), with the GCC Runtime Library Exception, version 3.1, which allows programs
compiled with GCC to ship them under terms of their own; the exception's text is in Debian's
copyright file (text D).

Files: libwinpthread-1.dll

winpthreads, the POSIX threads library of the MinGW-w64 project, Copyright (c) 2011-2016
mingw-w64 project, from Debian's package
    ${_winpthreads_package} ${_winpthreads_version}
(source package ${_winpthreads_source} ${_winpthreads_source_version}). It is under the MIT
(Expat) licence, with a few of its files under BSD-style licences or in the public domain;
every text is in Debian's copyright file (text E), from
\"Files: mingw-w64-libraries/winpthreads/*\" on.

The source of both, from the Debian archive:

    apt-get source ${_gcc_source}=${_gcc_source_version} ${_gcc_upstream}=${_gcc_upstream_version}
    apt-get source ${_winpthreads_source}=${_winpthreads_source_version}
    https://snapshot.debian.org/package/${_gcc_source}/${_gcc_source_version}/
    https://snapshot.debian.org/package/${_gcc_upstream}/${_gcc_upstream_version}/
    https://snapshot.debian.org/package/${_winpthreads_source}/${_winpthreads_source_version}/


A. GNU Lesser General Public License, version 3
${_rule}

${_lgpl3}

B. GNU General Public License, version 3
${_rule}

${_gpl3}

C. Debian's copyright file of qt6-base ${_qt_source_version}
${_rule}

${_qt_copyright}

D. Debian's copyright file of ${_gcc_source} ${_gcc_source_version}
${_rule}

${_gcc_copyright}

E. Debian's copyright file of ${_winpthreads_source} ${_winpthreads_source_version}
${_rule}

${_winpthreads_copyright}")

# Windows' Notepad and the like read these as UTF-8 by the byte order mark, with CRLF lines.
function(virelta_write_windows_text path text)
    string(REPLACE "\r\n" "\n" _text "${text}")
    string(REPLACE "\n" "\r\n" _text "${_text}")
    string(ASCII 239 187 191 _bom)
    file(WRITE ${path} "${_bom}${_text}")
endfunction()
virelta_write_windows_text(${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt "${_notices}")
virelta_write_windows_text(${CMAKE_BINARY_DIR}/LICENSE.txt "${_our_licence}")
install(FILES ${CMAKE_BINARY_DIR}/LICENSE.txt ${CMAKE_BINARY_DIR}/THIRD-PARTY-NOTICES.txt DESTINATION .)
