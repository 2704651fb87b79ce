#!/usr/bin/python3
"""How large a HELP.Dat the help viewer can open: time to the first paint and peak memory of
bench_help for files of many shapes (short lines, ordinary lines, one long line), on a private
Xvfb. The numbers behind the viewer's file-size and line-count limits.

    bench/help_bound.py [--build-dir DIR] [--timeout S] [LINE_BYTES:LINES ...]

Each case is a file of LINES lines of LINE_BYTES bytes each, LF included. Without cases the
default set runs (several minutes). Prints one row a case: bytes, lines, ms to painted (or
"timeout"/"hidden") and peak resident memory in MB."""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

# The end-to-end tests' fixture starts the X server here too.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import harness  # noqa: E402

DEFAULT_CASES = [
    (5, 100_000), (5, 200_000), (5, 500_000), (5, 1_000_000), (5, 2_000_000),
    (80, 100_000), (80, 200_000), (80, 500_000), (80, 1_000_000),
    (1_000_000, 10), (10_000_000, 1), (20_000_000, 1), (50_000_000, 1), (100_000_000, 1),
]


def parse_case(text):
    width, count = text.split(":")
    return int(width), int(count)


def write_file(path, width, count):
    line = (b"x" * (width - 1)) + b"\n"
    chunk_lines = max(1, (1 << 22) // width)
    with open(path, "wb") as f:
        left = count
        while left > 0:
            n = min(left, chunk_lines)
            f.write(line * n)
            left -= n


def measure(program, folder, display, timeout):
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    with tempfile.TemporaryFile() as out:
        child = subprocess.Popen([program, folder], env=env, stdout=out, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + timeout
        try:
            pid, status, usage = wait_for(child, deadline)
        except BaseException:
            child.kill()
            child.wait()
            raise
        if not pid:
            return "timeout", None
        child.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        words = out.read().decode().split()
    peak_mb = usage.ru_maxrss / 1024
    if len(words) == 4 and words[0] == "shown":
        return f"{float(words[3]):.0f}", peak_mb
    return (words[0] if words else f"exit {child.returncode}"), peak_mb


def wait_for(child, deadline):
    while True:
        # wait4 gives this child's own peak memory, not the largest of all children so far.
        pid, status, usage = os.wait4(child.pid, os.WNOHANG)
        if pid:
            return pid, status, usage
        if time.monotonic() > deadline:
            child.kill()
            os.wait4(child.pid, 0)
            return 0, 0, None
        time.sleep(0.05)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--timeout", type=float, default=120)
    parser.add_argument("cases", nargs="*", type=parse_case)
    args = parser.parse_args()
    program = os.path.join(args.build_dir, "bench", "bench_help")
    if not os.access(program, os.X_OK):
        raise SystemExit(f"help_bound: build {program} first")

    # A kill of the script still ends its X server and the child being measured.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    try:
        xvfb, display = harness.start_xvfb(["-screen", "0", "1920x1080x24"])
    except harness.XError as error:
        raise SystemExit(f"help_bound: {error}")
    try:
        print("| line bytes | lines | MB | ms to painted | peak RSS MB |")
        print("|---:|---:|---:|---:|---:|")
        for width, count in args.cases or DEFAULT_CASES:
            with tempfile.TemporaryDirectory() as folder:
                write_file(os.path.join(folder, "HELP.Dat"), width, count)
                ms, rss = measure(program, folder, display, args.timeout)
            rss_text = f"{rss:.0f}" if rss is not None else "-"
            print(f"| {width} | {count} | {width * count / 1e6:.1f} | {ms} | {rss_text} |", flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
    return 0


if __name__ == "__main__":
    sys.exit(main())
