# The Windows program, for ./run --windows and ./test: built with MinGW-w64 against a Qt for
# Windows that scripts/build-qt-windows.sh builds once per machine, packed as a zip and an
# installer in build-windows/, and run under Wine. Sourced after scripts/deps.sh.

. scripts/xserver.sh

WINDOWS_BUILD=build-windows
WINE=/usr/lib/wine/wine64
# Wine links the prefix's Desktop and the like into HOME and its menu builder writes into HOME's
# .local: Wine runs here in a home of the build's own (as cmake/Windows.cmake's wine-run does).
WINE_HOME="$PWD/$WINDOWS_BUILD/wine-home"
WINE_OVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"

build_windows() {
    ensure_packages $BUILD_PACKAGES $WINDOWS_PACKAGES
    local qt
    qt=$(QT_WIN_JOBS="${QT_WIN_JOBS:-}" scripts/build-qt-windows.sh | tail -n1)
    use_commit_time
    cmake -S . -B "$WINDOWS_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON \
        -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" -DVIRELTA_QT_WINDOWS="$qt" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
    cmake --build "$WINDOWS_BUILD" -j"$(nproc)"
    cmake --build "$WINDOWS_BUILD" --target zip
    cmake --build "$WINDOWS_BUILD" --target installer
    echo "Windows program: $WINDOWS_BUILD/virelta.exe; packages:"
    ls -l "$WINDOWS_BUILD"/virelta-*-win64.zip "$WINDOWS_BUILD"/virelta-*-win64-setup.exe
}

# A new Wine prefix in the build folder, so no run depends on what an earlier one left.
fresh_wine_prefix() {
    local prefix="${1:-$PWD/$WINDOWS_BUILD/wineprefix}"
    WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    mkdir -p "$WINE_HOME"
    env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME HOME="$WINE_HOME" \
        WINEPREFIX="$prefix" WINEDLLOVERRIDES="$WINE_OVERRIDES" WINEDEBUG=-all DISPLAY= \
        "$WINE" wineboot --init >/dev/null 2>&1
    HOME="$WINE_HOME" WINEPREFIX="$prefix" /usr/lib/wine/wineserver -w
}

# Wine needs an X display for any window, even Qt's hidden ones and the offscreen platform's.
# In a subshell, so that the server's DISPLAY stays with the command.
with_virtual_display() (
    status=0
    start_xserver || exit 1
    "$@" || status=$?
    stop_xserver
    exit $status
)

test_windows() {
    build_windows
    fresh_wine_prefix
    echo "== Windows unit tests under Wine"
    (cd "$WINDOWS_BUILD" && with_virtual_display ctest -L unit --output-on-failure -j"$(nproc)" --timeout 300)
    echo "== Windows end-to-end tests under Wine"
    (cd "$WINDOWS_BUILD" && ctest -L wine --output-on-failure --timeout 600)
    WINEPREFIX="$PWD/$WINDOWS_BUILD/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
}

# ./run keeps its own prefix, and with it the settings of its runs, apart from the tests'.
run_windows() {
    build_windows
    export WINEPREFIX="$PWD/$WINDOWS_BUILD/wineprefix-run"
    [ -d "$WINEPREFIX/drive_c" ] || fresh_wine_prefix "$WINEPREFIX"
    if [ -n "${DISPLAY:-}" ]; then
        exec "$WINDOWS_BUILD/virelta-wine"
    fi
    exec scripts/headless-run.sh "$WINDOWS_BUILD/virelta-wine" "$WINDOWS_BUILD/screenshot.png"
}
