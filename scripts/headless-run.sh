#!/usr/bin/env bash
# Runs a program on a virtual X server under a window manager, saves a screenshot once its
# window is up, and keeps it running until Ctrl-C, which ends it through its normal shutdown.
set -euo pipefail
program="$1"
screenshot="$2"
. "$(dirname "$0")/xserver.sh"

app=
cleanup() {
    if [ -n "$app" ]; then
        kill -TERM "$app" 2>/dev/null || true
        wait "$app" 2>/dev/null || true
    fi
    stop_xserver
}
trap cleanup EXIT
trap 'exit 0' INT TERM

start_xserver
start_window_manager
setsid "$program" &
app=$!

# Up to 30 s: the Windows program's first start under Wine takes a while.
for _ in $(seq 300); do
    case "$(xwininfo -root -tree 2>/dev/null)" in *'"Form1"'*) break ;; esac
    sleep 0.1
done
sleep 1
import -window root -crop 400x200+0+0 "$screenshot"
echo "The gadget runs on virtual display $DISPLAY; screenshot saved to $screenshot. Ctrl-C ends it."
wait "$app"
