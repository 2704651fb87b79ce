#!/usr/bin/env bash
# Builds Qt's base module for 64-bit Windows with MinGW-w64, from Debian's own qt6-base source
# (the version of the host tools) with Debian's patches applied. The result goes into a cache
# outside the checkout, keyed by version and options, so a machine builds it once. Prints the
# install prefix as the last line of its output. Callers at the same time take turns
# (scripts/cached-build.sh): one builds, the others wait and use its build.
#   QT_WIN_JOBS   parallel jobs for the build (default: cores - 2, at least 2)
#   --describe    prints the Qt version, the Debian source package and the configure options,
#                 for the notices that ship with the Windows packages, and builds nothing
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

qt_version=6.4.2
debian_version=6.4.2+dfsg-10
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

# A gadget needs widgets, the Windows platform plugin, the offscreen plugin for unit tests
# and testlib; everything else is off to keep the one-time build short. Nothing of ours looks
# up MIME types, so the copy of the freedesktop.org MIME database stays out of Qt6Core.dll.
options=(
    -xplatform win32-g++ -qt-host-path /usr -release -shared
    -opengl no -nomake examples -nomake tests -no-dbus
    -no-feature-sql -no-feature-network -no-feature-tabletevent -no-feature-direct2d1_1
    -no-feature-concurrent -no-feature-xml -no-feature-printsupport
    -no-feature-jpeg -no-feature-gif -no-feature-graphicsview
    -no-feature-textodfwriter -no-feature-textmarkdownwriter
    -qt-zlib -qt-pcre -qt-libpng -qt-freetype -qt-harfbuzz
    -no-feature-mimetype-database
)
# Passed on to CMake: no link time in the DLLs' headers, so a rebuild gives the same bytes.
cmake_options=(
    -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp
    -DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-insert-timestamp
)
if [ "${1:-}" = "--describe" ]; then
    echo "version $qt_version"
    echo "source qt6-base $debian_version"
    echo "options ${options[*]}"
    exit 0
fi

# Keyed by what decides the binaries: the source, the options and the compilers.
key=$( { echo "$debian_version"; printf '%s\n' "${options[@]}" "${cmake_options[@]}"
         x86_64-w64-mingw32-g++-posix --version | head -n1; } | sha256sum | cut -c1-12)
cache="${XDG_CACHE_HOME:-$HOME/.cache}/virelta"
prefix="$cache/qt-$qt_version-$key"
jobs=${QT_WIN_JOBS:-$(( $(nproc) > 4 ? $(nproc) - 2 : 2 ))}
work="$cache/work-$key"

# What the notices (cmake/WindowsNotices.cmake) and their test (tests/wine/test_notices.py) read,
# kept beside the build as the source and build folders go: every qt_attribution.json of the
# source with its licence texts, the configure summary, and every file of the source that went
# into what we ship (the inputs of the shipped DLLs and the headers their objects included).
shipped_targets=(Core Gui Widgets QWindowsIntegrationPlugin QWindowsVistaStylePlugin)
record_attributions() {
    local out="$prefix/attributions"
    mkdir -p "$out/source"
    # Each attribution file with the licence files it names (LicenseFile, LicenseFiles), and
    # the FreeType License, which FreeType's licence file names.
    (cd "$src"
     find . -name qt_attribution.json | LC_ALL=C sort | while read -r json; do
         cp --parents "$json" "$out/source"
         # Some name no licence file (md4, md5, sha1: public domain), where grep finds nothing.
         sed -n 's/.*"LicenseFiles\{0,1\}": *\(.*\)/\1/p' "$json" | { grep -o '"[^"]*"' || true; } | tr -d '"' |
             while read -r name; do
                 name=$(realpath -m --relative-to=. "$(dirname "$json")/$name")
                 [ ! -f "$name" ] || cp --parents "$name" "$out/source"
             done
     done
     cp --parents src/3rdparty/freetype/docs/FTL.TXT "$out/source")
    cp "$work/build/config.summary" "$out/"
    (cd "$work/build"
     ninja -t inputs "${shipped_targets[@]}" > "$work/inputs"
     grep -E '\.(obj|o)$' "$work/inputs" | xargs ninja -t deps | grep '^ ' > "$work/deps" || true
     cat "$work/inputs" "$work/deps" | sed 's/^ *//' | xargs realpath -m --relative-to="$src" |
         grep -v '^\.\./' | sort -u > "$out/shipped-files.txt")
    [ -s "$out/shipped-files.txt" ] || { echo "no shipped files recorded" >&2; exit 1; }
}

build_qt() {
    rm -rf "$work"
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/sources"

    # A private sources list, so the machine's own apt configuration stays as it is.
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
        > "$work/apt/sources/bookworm-src.list"
    apt_private=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt/sources"
                 -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
                 -o APT::Sandbox::User="$(id -un)")
    echo "== fetching qt6-base $debian_version source" >&2
    apt-get "${apt_private[@]}" update -qq >&2
    # dpkg-source unpacks the original tarball and applies debian/patches/series in order.
    (cd "$work" && apt-get "${apt_private[@]}" source -qq "qt6-base=$debian_version" >&2)
    src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
    [ -n "$src" ] && [ -f "$src/debian/patches/series" ] || { echo "qt6-base source not unpacked" >&2; exit 1; }
    # dpkg-source records what it applied in .pc; without it, apply the series here.
    if [ ! -d "$src/.pc" ]; then
        while read -r patch; do
            case "$patch" in ''|'#'*) continue ;; esac
            (cd "$src" && patch -p1 -s < "debian/patches/$patch")
        done < "$src/debian/patches/series"
    fi

    echo "== configuring Qt $qt_version for MinGW-w64 ($jobs jobs)" >&2
    mkdir -p "$work/build"
    (cd "$work/build" && "$src/configure" -prefix "$prefix" "${options[@]}" -- \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "${cmake_options[@]}" >"$work/configure.log" 2>&1) ||
        { tail -n 40 "$work/configure.log" >&2; exit 1; }
    echo "== building Qt" >&2
    TIMEFORMAT="%0R s wall, %0U s user, %0S s system with $jobs jobs"
    { time (cd "$work/build" && cmake --build . --parallel "$jobs" >"$work/build.log" 2>&1) ; } 2>"$work/build-time" ||
        { tail -n 40 "$work/build.log" >&2; exit 1; }
    (cd "$work/build" && cmake --install . >"$work/install.log" 2>&1) || { tail -n 40 "$work/install.log" >&2; exit 1; }
    record_attributions
    cp "$work/build-time" "$prefix/.build-time"
    rm -rf "$work"
    echo "== Qt for Windows is in $prefix" >&2
}

. "$root/scripts/cached-build.sh"
cached_build "$prefix" build_qt
