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

# The code of others that Qt builds into the DLLs we ship, by the Id of its entry in Qt's
# qt_attribution.json files (which scripts/build-qt-windows.sh keeps beside the build, with the
# licence files they name). tests/wine/test_notices.py holds this list against what the build
# put into the DLLs.
set(VIRELTA_QT_COMPONENTS_Core
    blake2 doubleconversion easing md4 md5 pcre2 pcre2-sljit rfc6234 sha1 sha3_endian sha3_keccak
    siphash tinycbor unicode-character-database unicode-cldr zlib)
set(VIRELTA_QT_COMPONENTS_Gui
    aglfn freetype freetype-zlib freetype-bdf freetype-pcf grayraster harfbuzz-ng
    icc-sRGB-color-profile libpng md4c smooth-scaling-algorithm webgradients xserverhelper)
set(_attributions ${VIRELTA_QT_PREFIX}/attributions/source)
if(NOT EXISTS ${_attributions})
    message(FATAL_ERROR "${_attributions} is missing: rebuild Qt with scripts/build-qt-windows.sh")
endif()
# Every entry of every attribution file: _attribution_<Id> is "file;index".
file(GLOB_RECURSE _attribution_files ${_attributions}/*qt_attribution.json)
list(SORT _attribution_files)
foreach(_file ${_attribution_files})
    file(READ ${_file} _json)
    string(JSON _type TYPE "${_json}")
    if(_type STREQUAL "ARRAY")
        string(JSON _count LENGTH "${_json}")
        math(EXPR _last "${_count} - 1")
        foreach(_index RANGE ${_last})
            string(JSON _id GET "${_json}" ${_index} Id)
            set(_attribution_${_id} ${_file} ${_index})
        endforeach()
    else()
        string(JSON _id GET "${_json}" Id)
        set(_attribution_${_id} ${_file} -1)
    endif()
endforeach()

# virelta_attribution(ID FIELD OUT): FIELD of the entry ID, empty when it has none.
function(virelta_attribution id field out)
    if(NOT DEFINED _attribution_${id})
        message(FATAL_ERROR "No qt_attribution.json of the Qt build has an entry ${id}")
    endif()
    list(GET _attribution_${id} 0 _file)
    list(GET _attribution_${id} 1 _index)
    file(READ ${_file} _json)
    if(_index EQUAL -1)
        string(JSON _value ERROR_VARIABLE _error GET "${_json}" ${field})
    else()
        string(JSON _value ERROR_VARIABLE _error GET "${_json}" ${_index} ${field})
    endif()
    if(_error)
        set(_value "")
    endif()
    set(${out} "${_value}" PARENT_SCOPE)
endfunction()

# The list of licence files an entry names, relative to the attributions' folder.
function(virelta_attribution_licence_files id out)
    list(GET _attribution_${id} 0 _file)
    get_filename_component(_dir ${_file} DIRECTORY)
    virelta_attribution(${id} LicenseFile _one)
    virelta_attribution(${id} LicenseFiles _many)
    set(_names)
    if(_one)
        list(APPEND _names ${_one})
    endif()
    if(_many)
        string(JSON _count LENGTH "${_many}")
        math(EXPR _last "${_count} - 1")
        foreach(_index RANGE ${_last})
            string(JSON _name GET "${_many}" ${_index})
            list(APPEND _names ${_name})
        endforeach()
    endif()
    set(_paths)
    foreach(_name ${_names})
        get_filename_component(_path ${_dir}/${_name} ABSOLUTE)
        file(RELATIVE_PATH _path ${_attributions} ${_path})
        list(APPEND _paths ${_path})
    endforeach()
    set(${out} ${_paths} PARENT_SCOPE)
endfunction()

# Section 2's entries, and appendix G's texts, each licence file once.
set(_component_notices "")
set(_licence_files)
foreach(_dll Core Gui)
    foreach(_id ${VIRELTA_QT_COMPONENTS_${_dll}})
        virelta_attribution(${_id} Name _name)
        virelta_attribution(${_id} License _licence)
        virelta_attribution(${_id} LicenseId _licence_id)
        virelta_attribution(${_id} Copyright _copyright)
        virelta_attribution_licence_files(${_id} _files)
        string(REPLACE "\n" "\n        " _copyright "${_copyright}")
        set(_texts)
        foreach(_path ${_files})
            if(NOT EXISTS ${_attributions}/${_path})
                message(FATAL_ERROR "${_attributions}/${_path}, the licence of ${_id}, is missing")
            endif()
            list(APPEND _licence_files ${_path})
            list(APPEND _texts "${_path}")
        endforeach()
        if(_texts)
            list(JOIN _texts ", " _texts)
            set(_texts "its text in G: ${_texts}")
        else()
            set(_texts "no licence text")
        endif()
        if(_licence_id)
            set(_licence "${_licence} (${_licence_id})")
        endif()
        string(APPEND _component_notices "
 ${_name} [${_id}]
    in Qt6${_dll}.dll; ${_licence}; ${_texts}
        ${_copyright}
")
    endforeach()
endforeach()
# FreeType's licence files point to docs/FTL.TXT, the licence itself.
list(APPEND _licence_files src/3rdparty/freetype/docs/FTL.TXT)
list(REMOVE_DUPLICATES _licence_files)
set(_licence_texts "")
foreach(_path ${_licence_files})
    virelta_read_text(${_attributions}/${_path} _text)
    string(APPEND _licence_texts "--- G: ${_path}\n\n${_text}\n\n")
endforeach()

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

# NSIS, whose code runs as the setup program and as Uninstall.exe: the package of the stub that
# resources/windows/installer.nsi's compressor and character set take.
find_file(VIRELTA_NSIS_STUB lzma-x86-unicode PATHS /usr/share/nsis/Stubs NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
virelta_debian_package(${VIRELTA_NSIS_STUB} _nsis)
list(GET _nsis 0 _nsis_package)
list(GET _nsis 1 _nsis_version)
list(GET _nsis 2 _nsis_source)
list(GET _nsis 3 _nsis_source_version)
virelta_read_text(/usr/share/doc/${_nsis_package}/copyright _nsis_copyright)

# Where Virelta's own source is published: the release gives the address.
set(VIRELTA_SOURCE_URL "<the address where this release's source is published>" CACHE STRING
    "Where the source of this release of Virelta is published, for the notices")

# snapshot.debian.org names versions with "+" written as %2B.
string(REPLACE "+" "%2B" _qt_snapshot_version "${_qt_source_version}")
string(REPLACE "+" "%2B" _gcc_snapshot_version "${_gcc_source_version}")
string(REPLACE "+" "%2B" _gcc_upstream_snapshot_version "${_gcc_upstream_version}")
string(REPLACE "+" "%2B" _winpthreads_snapshot_version "${_winpthreads_source_version}")
string(REPLACE "+" "%2B" _nsis_snapshot_version "${_nsis_source_version}")

set(_rule "================================================================================")
set(_notices "Software of others in Virelta for Windows
${_rule}

Virelta itself is under the MIT License: see LICENSE.txt. Its source, with the script that
builds these files, is published at
    ${VIRELTA_SOURCE_URL}
The files below, beside virelta.exe, and the code named in sections 2 to 4 are the work of
others and come under their own licences, whose texts follow.

 1. Qt ${_qt_version}
 2. The code of others built into the Qt DLLs
 3. The MinGW-w64 runtime: GCC's libstdc++ and libgcc, winpthreads, and the MinGW-w64 C runtime
 4. NSIS, in the setup program and in Uninstall.exe
 A. GNU Lesser General Public License, version 3
 B. GNU General Public License, version 3
 C. Debian's copyright file of qt6-base ${_qt_source_version}
 D. Debian's copyright file of ${_gcc_source} ${_gcc_source_version} (GCC for MinGW-w64)
 E. Debian's copyright file of ${_winpthreads_source} ${_winpthreads_source_version}
 F. Debian's copyright file of ${_nsis_source} ${_nsis_source_version}
 G. The licence texts of section 2, from Qt's source


1. Qt ${_qt_version}
${_rule}

Files: Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll, platforms\\qwindows.dll,
styles\\qwindowsvistastyle.dll

These are the Qt modules Qt Core, Qt GUI and Qt Widgets, Qt's Windows platform plugin and its
Windows Vista style plugin, from Qt's base module (qtbase), Copyright (C) The Qt Company Ltd.
and other contributors. Qt is used here under the GNU Lesser General Public License, version 3
(LGPL-3.0, text A below), which builds on the GNU General Public License, version 3 (text B).
Debian's copyright file of qt6-base (text C) gives the copyright and licence of every file of
qtbase. The code of others that Qt builds into these files is listed in section 2, each with
its copyright lines and its licence, whose text is in G.

virelta.exe itself holds Qt's entry point for Windows programs (src/entrypoint/
qtentrypoint_win.cpp, linked in from Qt6EntryPoint), Copyright (C) 2019 The Qt Company Ltd.,
under the BSD 3-clause licence, whose text is in Debian's copyright file (text C, \"License:
BSD-3-clause\").

You may replace these DLLs with your own build of Qt ${_qt_version}, changed or not:
virelta.exe loads them from its own folder at every start, so a file of the same name put in
place of one of them is what it uses. Keep the same version and a compatible configuration
(below).

The source: exactly Debian's source package qt6-base, version ${_qt_source_version} (Qt
${_qt_version} with Debian's patches, which dpkg-source applies on unpacking), from the Debian
archive:

    apt-get source qt6-base=${_qt_source_version}
    https://snapshot.debian.org/package/qt6-base/${_qt_snapshot_version}/

It was configured for 64-bit Windows with MinGW-w64 (posix threads) with these options:

${_qt_options}

and built by the script scripts/build-qt-windows.sh of Virelta's source (above), which fetches
that source package, configures, builds and installs it. Nothing of Virelta looks up MIME types,
so Qt was configured without its copy of the freedesktop.org MIME database
(-no-feature-mimetype-database) and Qt6Core.dll holds none of it.


2. The code of others built into the Qt DLLs
${_rule}

Each entry: its name [its Id in Qt's qt_attribution.json files], the DLL it is built into, its
licence, and its copyright lines as its authors wrote them.
${_component_notices}
FreeType: this software is based in part on the work of the FreeType Team. Portions of this
software are copyright (C) The FreeType Project (https://freetype.org). All rights reserved.
Qt6Gui.dll holds FreeType and Qt's anti-aliasing rasterizer from FreeType (qgrayraster.c), both
used under the FreeType License (G: src/3rdparty/freetype/docs/FTL.TXT).


3. The MinGW-w64 runtime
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

Built into virelta.exe and into every DLL here: the MinGW-w64 C runtime

The start-up code and the C library additions of the MinGW-w64 project (crt2.o, dllcrt2.o,
libmingw32, libmingwex and the import libraries), which the linker puts into every program and
DLL it makes, Copyright (c) 2009-2016 the mingw-w64 project, from the same package. They are
under the Zope Public License, version 2.1 (ZPL-2.1), some of their files in the public domain;
their floating-point conversion code (gdtoa) is Copyright (C) 1997-2001 Lucent Technologies,
under the Lucent licence, and in part Copyright (C) 2004, 2005 David M. Gay and 1998, 2000
Lucent Technologies, under David M. Gay's licence. Every text is in Debian's
copyright file (text E): \"Files: *\" (ZPL-2.1), \"Files: mingw-w64-crt/*\" and
\"Files: mingw-w64-crt/gdtoa/*\" on.

The source of all of them, from the Debian archive:

    apt-get source ${_gcc_source}=${_gcc_source_version} ${_gcc_upstream}=${_gcc_upstream_version}
    apt-get source ${_winpthreads_source}=${_winpthreads_source_version}
    https://snapshot.debian.org/package/${_gcc_source}/${_gcc_snapshot_version}/
    https://snapshot.debian.org/package/${_gcc_upstream}/${_gcc_upstream_snapshot_version}/
    https://snapshot.debian.org/package/${_winpthreads_source}/${_winpthreads_snapshot_version}/


4. NSIS
${_rule}

The setup program (virelta-*-setup.exe) and Uninstall.exe are made with NSIS, the Nullsoft
Scriptable Install System, from Debian's package ${_nsis_package} ${_nsis_version} (source
package ${_nsis_source} ${_nsis_source_version}): its installer code runs in both, with its
System plug-in and its LZMA decompressor. NSIS is Copyright (C) 1999-2021 Nullsoft and
Contributors and others, under the zlib/libpng licence; the LZMA decompressor is
Copyright (C) 1999-2006 Igor Pavlov, under the Common Public License with the LZMA SDK's
exception for programs that use it unchanged; the System plug-in's call code is Copyright (C)
1999-2001 Simon Tatham and James Aylett, under the MIT licence. Every text is in Debian's
copyright file (text F). The source:

    apt-get source ${_nsis_source}=${_nsis_source_version}
    https://snapshot.debian.org/package/${_nsis_source}/${_nsis_snapshot_version}/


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

${_winpthreads_copyright}

F. Debian's copyright file of ${_nsis_source} ${_nsis_source_version}
${_rule}

${_nsis_copyright}

G. The licence texts of section 2, from Qt's source
${_rule}

Each as the file of Qt's source (qtbase) that holds it.

${_licence_texts}")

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
