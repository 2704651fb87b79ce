#!/usr/bin/env bash
# Builds the packages of one commit twice, each in a fresh clone of its own folder and at its
# own time, and compares them byte for byte: the Windows zip and installer and the Debian
# package. Where Debian's diffoscope is installed, it shows what differs.
#
#   scripts/reproducible.sh [COMMIT]    (default: HEAD; the builds are in build-reproducible/)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
work="$root/build-reproducible"

. scripts/deps.sh
ensure_packages $BUILD_PACKAGES $WINDOWS_PACKAGES dpkg-dev

rm -rf "$work"
mkdir -p "$work"
for run in first second; do
    echo "== $run build of $commit"
    git clone -q --no-checkout "$root" "$work/$run"
    git -C "$work/$run" checkout -q --detach "$commit"
    # Each build takes the commit's time itself, as ./test and ./run do.
    (cd "$work/$run" && unset SOURCE_DATE_EPOCH && . scripts/deps.sh && . scripts/windows.sh &&
     build_windows >"$work/$run.log" 2>&1 &&
     configure_and_build build -DBUILD_TESTING=OFF >>"$work/$run.log" 2>&1 &&
     (cd build && cpack -G DEB -B "$work/$run/deb" >>"$work/$run.log" 2>&1)) ||
        { tail -n 30 "$work/$run.log" >&2; exit 1; }
done

status=0
for package in build-windows/virelta-*-win64.zip build-windows/virelta-*-win64-setup.exe deb/virelta_*.deb; do
    first=$(cd "$work/first" && ls $package)
    if cmp -s "$work/first/$first" "$work/second/$first"; then
        echo "same: $first ($(sha256sum <"$work/first/$first" | cut -c1-16))"
    else
        echo "DIFFERENT: $first" >&2
        status=1
        if command -v diffoscope >/dev/null 2>&1; then
            diffoscope "$work/first/$first" "$work/second/$first" >&2 || true
        else
            cmp -l "$work/first/$first" "$work/second/$first" | head -n 20 >&2 || true
        fi
    fi
done
exit $status
