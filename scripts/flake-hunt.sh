#!/usr/bin/env bash
# Looks for flaky end-to-end tests: runs the end-to-end suites (ctest -L e2e of a Linux build,
# and ctest -L wine of build-windows/ when that build exists) again and again from a clean build,
# optionally under full CPU load and optionally pinned to two cores, then prints each test that
# failed, with its messages, how often, and a summary table. Too long for ./test; see README.
#
#   scripts/flake-hunt.sh [--runs N] [--lanes K] [--load] [--two-cores] [--[no-|only-]wine]
#                         [--debug] [--out DIR]
#
#   --runs N     runs in all (default 5), shared out over the lanes
#   --lanes K    K loops at once, each from its own clean build under DIR (default 1)
#   --load       stress-ng --cpu $(nproc) for the whole hunt, started and ended here
#   --two-cores  every run pinned to cores 0 and 1 (taskset -c 0,1, ctest -j2), as on a
#                two-core machine
#   --wine       the Wine suite too, building build-windows/ when it is not there
#   --no-wine    the Linux suite only, even when build-windows/ exists
#   --only-wine  the Wine suite only (one lane)
#   --debug      Debug builds instead of RelWithDebInfo: slower programs widen every race
#   --out DIR    builds and logs (default build/flake-hunt/<date-time>)
#   --report DIR prints the table of an earlier or running hunt's logs and stops
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/deps.sh

build_lane() {
    local dir="$1"
    rm -rf "$dir"
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$FLAKE_BUILD_TYPE" -DBUILD_TESTING=ON >/dev/null
    cmake --build "$dir" -j"$FLAKE_JOBS" >"$dir.build.log" 2>&1 || { tail -n 30 "$dir.build.log" >&2; return 1; }
}

# One lane: a clean build of its own, then its share of the runs one after the other.
lane() {
    local k="$1" count="$2" first="$3"
    local out="$FLAKE_OUT" windows="$FLAKE_WINDOWS" linux="$FLAKE_LINUX"
    local dir="$out/lane$k/build" i n status
    local pin=() ctest_jobs=()
    if [ "$FLAKE_TWO_CORES" = 1 ]; then
        pin=(taskset -c 0,1)
        ctest_jobs=(-j2)
    fi
    mkdir -p "$out/lane$k"
    build_lane "$dir"
    if [ "$windows" = 1 ] && [ "$k" = 1 ]; then
        # The Wine suite compares the help text with the Linux build's program in build/.
        [ -e build ] || ln -s "$dir" build
        # build_windows builds with as many jobs as nproc counts, which the affinity sets.
        taskset -c "0-$((FLAKE_JOBS - 1))" bash -c '. scripts/deps.sh && . scripts/windows.sh && build_windows' \
            >"$out/lane$k/build-windows.log" 2>&1
    fi
    # The runs start together, once every lane is built and the load is on.
    touch "$out/lane$k/built"
    while [ ! -e "$out/go" ]; do sleep 1; done
    for ((i = 0; i < count; i++)); do
        n=$((first + i))
        if [ "$linux" = 1 ]; then
            status=0
            (cd "$dir" && "${pin[@]}" ctest -L e2e --output-on-failure "${ctest_jobs[@]}" --timeout 300) \
                >"$out/run$n-e2e.log" 2>&1 || status=$?
            echo "$(date +%T) run $n (lane $k) e2e: exit $status" | tee -a "$out/progress"
        fi
        if [ "$windows" = 1 ] && [ "$k" = 1 ]; then
            status=0
            (. scripts/windows.sh && fresh_wine_prefix &&
             cd "$WINDOWS_BUILD" && "${pin[@]}" ctest -L wine --output-on-failure --timeout 600) \
                >"$out/run$n-wine.log" 2>&1 || status=$?
            WINEPREFIX="$PWD/build-windows/wineprefix" /usr/lib/wine/wineserver -k 2>/dev/null || true
            echo "$(date +%T) run $n (lane $k) wine: exit $status" | tee -a "$out/progress"
        fi
    done
}

runs=5
lanes=1
load=0
two_cores=0
wine=auto
out=""
report=""
build_type=RelWithDebInfo
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        --lanes) lanes="$2"; shift 2 ;;
        --load) load=1; shift ;;
        --two-cores) two_cores=1; shift ;;
        --wine) wine=yes; shift ;;
        --no-wine) wine=no; shift ;;
        --only-wine) wine=only; lanes=1; shift ;;
        --debug) build_type=Debug; shift ;;
        --out) out="$2"; shift 2 ;;
        --report) report="$2"; shift 2 ;;
        --lane) shift; lane "$@"; exit ;;  # internal: one lane, in a process group of its own
        -h|--help) sed -n '2,19p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
        *) echo "unknown option: $1 (see --help)" >&2; exit 2 ;;
    esac
done

summarise() {
    /usr/bin/python3 scripts/flake_summary.py "$1"
}

if [ -n "$report" ]; then
    summarise "$report"
    exit 0
fi

ensure_packages $BUILD_PACKAGES $HEADLESS_PACKAGES $TEST_PACKAGES $ORCA_PACKAGES $FLAKE_HUNT_PACKAGES
out="${out:-build/flake-hunt/$(date +%Y%m%d-%H%M%S)}"
mkdir -p "$out"
out=$(cd "$out" && pwd)

loadname="none"
[ "$load" = 1 ] && loadname="stress-ng --cpu $(nproc)"
[ "$two_cores" = 1 ] && loadname="$loadname; taskset -c 0,1, ctest -j2"
[ "$lanes" -gt 1 ] && loadname="$loadname; $lanes lanes at once"
[ "$build_type" = Debug ] && loadname="$loadname; Debug builds"
printf '%s\n' "$loadname" >"$out/load"

# The Wine suite shares one prefix and build-windows/, so only the first lane runs it.
windows=0
linux=1
if [ "$wine" = yes ] || [ "$wine" = only ] || { [ "$wine" = auto ] && [ -x build-windows/virelta.exe ]; }; then
    windows=1
    [ "$wine" = only ] && linux=0
fi

stress=""
lane_pids=()
finish() {
    local pid
    for pid in "${lane_pids[@]}"; do
        kill -- -"$pid" 2>/dev/null || true
    done
    if [ -n "$stress" ]; then
        kill -- -"$stress" 2>/dev/null || true
        wait "$stress" 2>/dev/null || true
    fi
}
trap finish EXIT
trap 'exit 130' INT TERM

jobs=$(( 6 / lanes )); [ "$jobs" -ge 2 ] || jobs=2

echo "flake hunt: $runs runs in $lanes lane(s), load: $loadname; logs in $out"
first=1
for ((k = 1; k <= lanes; k++)); do
    count=$(( runs / lanes + (k <= runs % lanes ? 1 : 0) ))
    [ "$count" -gt 0 ] || continue
    FLAKE_OUT="$out" FLAKE_WINDOWS="$windows" FLAKE_LINUX="$linux" FLAKE_JOBS="$jobs" FLAKE_TWO_CORES="$two_cores" FLAKE_BUILD_TYPE="$build_type" \
        setsid "$0" --lane "$k" "$count" "$first" >"$out/lane$k.log" 2>&1 &
    lane_pids+=($!)
    first=$((first + count))
done
# The builds run without the load: it is the tests it is for.
for ((k = 1; k <= ${#lane_pids[@]}; k++)); do
    while [ ! -e "$out/lane$k/built" ]; do
        kill -0 "${lane_pids[k - 1]}" 2>/dev/null || { echo "lane $k stopped: see $out/lane$k.log" >&2; exit 1; }
        sleep 2
    done
done
if [ "$load" = 1 ]; then
    setsid stress-ng --cpu "$(nproc)" --quiet &
    stress=$!
fi
touch "$out/go"
echo "$(date +%T) built; the runs start" | tee -a "$out/progress"
failed_lanes=0
for pid in "${lane_pids[@]}"; do
    wait "$pid" || failed_lanes=$((failed_lanes + 1))
done
lane_pids=()
[ "$failed_lanes" = 0 ] || echo "$failed_lanes lane(s) stopped early: see $out/lane*.log" >&2
summarise "$out"
