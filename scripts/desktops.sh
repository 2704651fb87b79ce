#!/bin/bash
# The desktop matrix: installs the desktops (Debian's packages), builds the program, and runs the
# first things a new user tries (tests/e2e/test_desktop.py) on each desktop, X11 window managers
# directly and Wayland compositors nested in Xvfb, then prints a desktop × check table, also
# kept in build/desktops.md. Not part of ./test: it needs many packages and several minutes.
#
#   scripts/desktops.sh                 # every desktop
#   scripts/desktops.sh sway weston     # only these (names: see tests/e2e/desktops.py)
#   scripts/desktops.sh --without fluxbox-focuses-new-windows fluxbox openbox
#                                       # with one workaround off (docs/desktop-workarounds.md)
#   scripts/desktops.sh --lanes 2       # two desktops at a time (default: four, or half the
#                                       # cores where fewer), each on its own Xvfb
#
# Run as root: it installs packages, and runs sway as a throwaway user it makes and removes.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

if [ "$(id -u)" -ne 0 ]; then
    echo "desktops.sh runs as root: it installs the desktops and makes a user for sway." >&2
    exit 1
fi
ensure_packages $BUILD_PACKAGES $HEADLESS_PACKAGES $TEST_PACKAGES $DESKTOP_PACKAGES
configure_and_build build >/dev/null
python3 tests/e2e/desktop_matrix.py --virelta=build/virelta --out=build/desktops.md "$@"
