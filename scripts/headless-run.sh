#!/usr/bin/env bash
# Runs a program on a virtual X server under a window manager, saves a screenshot once its
# window is up, and keeps it running until Ctrl-C, which ends it through its normal shutdown.
set -euo pipefail
program="$1"
screenshot="$2"

numberfile=$(mktemp)
setsid Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$numberfile" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -s "$numberfile" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n1 "$numberfile")"
rm -f "$numberfile"
setsid openbox >/dev/null 2>&1 &
wm=$!
# A window mapped before the window manager is up is taken over half-way; wait for it.
for _ in $(seq 100); do
    case "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" in *'window id'*) break ;; esac
    sleep 0.1
done

setsid "$program" &
app=$!
cleanup() {
    kill -TERM "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    kill "$wm" "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 0' INT TERM

# Up to 30 s: the Windows program's first start under Wine takes a while.
for _ in $(seq 300); do
    case "$(xwininfo -root -tree 2>/dev/null)" in *'"Form1"'*) break ;; esac
    sleep 0.1
done
sleep 1
import -window root -crop 400x200+0+0 "$screenshot"
echo "The gadget runs on virtual display $DISPLAY; screenshot saved to $screenshot. Ctrl-C ends it."
wait "$app"
