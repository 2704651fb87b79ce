# Shared by ./run and ./test: installs the Debian packages that are missing, or, when not
# root, prints the apt-get line that would and stops.

BUILD_PACKAGES="cmake g++ make pkg-config qt6-base-dev libgl-dev libxcb1-dev libsm-dev qt6-qpa-plugins
    qt6-translations-l10n fonts-ipafont-mincho fonts-ipafont-gothic"
HEADLESS_PACKAGES="xvfb openbox x11-utils imagemagick"
# Orca and its speech, for the screen-reader session (tests/e2e/test_orca.py, orca_session.py).
ORCA_PACKAGES="orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng"
# The Windows program: MinGW-w64, what builds Qt for it from Debian's source, Wine, NSIS;
# icoutils packs the program's icon (icotool) and lets the tests read an exe's resources
# (wrestool), ImageMagick turns the largest picture into the 32-bit PNG the icon stores;
# osslsigncode signs the programs (scripts/sign-windows.sh) and openssl makes the test's certificate.
WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix mingw-w64 ninja-build dpkg-dev xz-utils patch wine64 nsis
    icoutils imagemagick zip unzip xvfb openbox osslsigncode openssl"
# xterm: the desktop checks' cover window (tests/e2e/test_desktop.py).
TEST_PACKAGES="xdotool xclip x11-xserver-utils x11-apps python3 dbus dbus-x11 at-spi2-core python3-pyatspi desktop-file-utils dpkg-dev valgrind
    lintian appstream groff-base man-db icewm wmctrl xterm stumpwm sbcl spectrwm lwm twm pekwm blackbox matchbox-window-manager xmonad
    fluxbox awesome wmaker bspwm sxhkd i3 xfwm4 xfce4-panel marco mate-settings-daemon-common jwm mutter"
# The desktops of the desktop matrix (scripts/desktops.sh), beyond the test packages; not ./test's.
# stumpwm needs sbcl, which its packages only recommend; muffin fails without a schema of
# cinnamon-settings-daemon's.
DESKTOP_PACKAGES="openbox icewm xfwm4 xfce4-panel fluxbox mutter kwin-x11 kwin-wayland sway weston xwayland
    i3 awesome wmaker bspwm sxhkd marco mate-settings-daemon-common jwm x11-apps x11-utils xdotool imagemagick dbus passwd util-linux
    twm ctwm lwm fvwm3 pekwm blackbox metacity muffin cinnamon-settings-daemon matchbox-window-manager dwm xmonad
    spectrwm stumpwm sbcl notion"
# The CPU load scripts/flake-hunt.sh can run the end-to-end suites under.
FLAKE_HUNT_PACKAGES="stress-ng"

# How long an install waits for another apt-get or dpkg to finish, in seconds.
APT_LOCK_TIMEOUT=300

# apt-get update, waiting for another one to finish: apt waits for dpkg's lock when told to
# (DPkg::Lock::Timeout), but not for the package lists' lock that update takes. Its message is
# read, so it speaks English whatever the user's language.
apt_update_waiting() {
    local err waited=0
    err=$(mktemp)
    until LC_ALL=C LANGUAGE= apt-get -o DPkg::Lock::Timeout="$APT_LOCK_TIMEOUT" update -qq 2>"$err"; do
        if ! grep -q "Could not get lock" "$err" || [ "$waited" -ge "$APT_LOCK_TIMEOUT" ]; then
            cat "$err" >&2
            rm -f "$err"
            return 1
        fi
        [ "$waited" -gt 0 ] || echo "Waiting for another apt-get to finish" >&2
        sleep 2
        waited=$((waited + 2))
    done
    rm -f "$err"
}

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt_update_waiting || return 1
        apt-get -o DPkg::Lock::Timeout="$APT_LOCK_TIMEOUT" install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null
    else
        echo "These packages are missing. Install them with:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
}

# The time the builds put where a time goes (rcc's resources, strip's PE headers, the packages'
# files): the commit's, so that a commit built again gives the same bytes.
use_commit_time() {
    if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --git-dir >/dev/null 2>&1; then
        SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
        export SOURCE_DATE_EPOCH
    fi
}

configure_and_build() {
    local dir="$1"; shift
    use_commit_time
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j"$(nproc)"
}
