# A private X server for the scripts that need one: Xvfb on a display number it picks itself,
# and a window manager on it when asked. Sourced; needs xvfb, and openbox and x11-utils for
# the window manager. Only what it started is ended, by its id: others may run X servers on
# this machine too.

XSERVER_PIDS=()

# start_xserver [XVFB_ARGUMENT...]: Xvfb on 1280 × 800 × 24, its output to $XSERVER_LOG
# (nowhere unless set); exports DISPLAY once it takes clients.
start_xserver() {
    local numberfile _
    numberfile=$(mktemp)
    # -noreset: by default the server resets when its last client leaves, and a client that
    # connects during the reset fails. setsid: a Ctrl-C meant for the script's program must
    # not end the server under it.
    setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset "$@" 3>"$numberfile" \
        >"${XSERVER_LOG:-/dev/null}" 2>&1 &
    XSERVER_PIDS+=($!)
    for _ in $(seq 100); do
        [ -s "$numberfile" ] && break
        sleep 0.1
    done
    if [ ! -s "$numberfile" ]; then
        rm -f "$numberfile"
        echo "Xvfb did not start${XSERVER_LOG:+: see $XSERVER_LOG}" >&2
        return 1
    fi
    export DISPLAY=":$(head -n1 "$numberfile")"
    rm -f "$numberfile"
    # The clients must reach this server, not a Wayland compositor the script was started from.
    unset WAYLAND_DISPLAY
}

# start_window_manager: openbox on DISPLAY, its output to $WM_LOG (nowhere unless set) and its
# cache (where it keeps a log too) in $WM_CACHE (the user's unless set); returns once it manages
# the screen, as a window mapped before that is taken over half-way.
start_window_manager() {
    local _
    XDG_CACHE_HOME="${WM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}}" \
        setsid openbox --sm-disable >"${WM_LOG:-/dev/null}" 2>&1 &
    XSERVER_PIDS+=($!)
    for _ in $(seq 100); do
        case "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" in *'window id'*) return 0 ;; esac
        sleep 0.1
    done
    echo "openbox did not start on $DISPLAY${WM_LOG:+: see $WM_LOG}" >&2
    return 1
}

# stop_xserver: ends the window manager and the server started here, and waits for them.
stop_xserver() {
    local pid
    for pid in "${XSERVER_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${XSERVER_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    XSERVER_PIDS=()
}
