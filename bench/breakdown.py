#!/usr/bin/env python3
"""Where the idle tick's wakeups and instructions go: the measurement behind the breakdown in
bench/README.md (not part of bench/run).

    python3 bench/breakdown.py [--build-dir build] [--seconds 40] [PROGRAM]

Starts PROGRAM (build/virelta by default) on a private Xvfb with openbox, lets it settle,
then follows it for SECONDS twice:

- under strace -f: every time a thread comes back from waiting, by thread and by what woke
  it (a poll that timed out is a timer; one that returned with a descriptor ready is named by
  the descriptor), and the bytes written to the X server per write;
- under callgrind (instrumentation switched on only for the window): the instructions of the
  steps of a tick, inclusive, per call of the step.

Figures depend on nothing but the program and the libraries, not on the load of the machine,
except that a loaded machine may make a tick fall one way or the other of a window's edge.
"""

import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from suite import PrivateDisplay, SuiteBroken  # noqa: E402

SETTLE_SECONDS = 5
# The steps of a tick, as callgrind names them, in the order the tick runs them.
STEPS = [
    ("timer handler (text building and setting)", "FormZorvik::onTimer1Timer()"),
    ("  text building", "UptimeClock::update(unsigned int)"),
    ("  text building", "UptimeClock::caption() const"),
    ("  label text set (QLabel)", "QLabel::setText(QString const&)"),
    ("  label text set (ticker)", "TickerLabel::setTicked(QString const&)"),
    ("  text layout (ticker)", "TickerLabel::layOut(QString const&) const"),
    ("  digits replaced (ticker)", "TickerLabel::withDigits(TickerLabel::Line const&, QString const&) const"),
    ("  digits shown by the server (ticker)", "ServerDigits::show(QString const&, QString const&)"),
    ("    copies to the X server", "ServerCanvas::show(QRect const&, QPoint const&)"),
    ("    flush to the X server", "ServerCanvas::flush()"),
    ("repaint and flush", "QWidgetRepaintManager::paintAndFlush()"),
    ("  painting", "QWidgetPrivate::drawWidget(QPaintDevice*, QRegion const&, QPoint const&, "
                   "QFlags<QWidgetPrivate::DrawWidgetFlag>, QPainter*, QWidgetRepaintManager*)"),
    ("    label painting (QLabel)", "QLabel::paintEvent(QPaintEvent*)"),
    ("    label painting (ticker)", "TickerLabel::paintEvent(QPaintEvent*)"),
    ("    text layout in the paint", "QTextLine::layout_helper(int)"),
    ("    glyphs drawn (layout)", "QTextLine::draw(QPainter*, QPointF const&) const"),
    ("    glyphs drawn (glyph runs)", "QPainter::drawGlyphRun(QPointF const&, QGlyphRun const&)"),
    ("    panel border drawn", "QFrame::drawFrame(QPainter*)"),
    ("  backing-store flush to the X server", "QBackingStore::flush(QRegion const&, QWindow*, QPoint const&)"),
    ("timers activated (all)", "QTimerInfoList::activateTimers()"),
    ("event loop iterations (all)", "g_main_context_iteration"),
]


def cookie_file(folder):
    path = os.path.join(folder, "Xauthority")
    cookie = os.urandom(16)
    with open(path, "wb") as f:
        f.write(b"\xff\xff\x00\x00\x00\x00\x00\x12MIT-MAGIC-COOKIE-1\x00\x10" + cookie)
    return path


def start(program, env, log):
    return subprocess.Popen([program], env=env, stdout=log, stderr=log)


def stop(p):
    p.terminate()
    try:
        p.wait(10)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


def thread_names(pid):
    names = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                names[tid] = f.read().strip()
        except OSError:
            pass
    return names


def descriptors(pid):
    out = {}
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            out[fd] = os.readlink(f"/proc/{pid}/fd/{fd}")
        except OSError:
            pass
    return out


POLL = re.compile(r"^(\d+)\s+\S+\s+(?:poll|ppoll)\((.*?)\) = (\d+)(?: \((.*)\))? <([\d.]+)>")
RESUMED = re.compile(r"^(\d+)\s+\S+\s+<\.\.\. (?:poll|ppoll) resumed>.*?\) = (\d+)(?: \((.*)\))? <([\d.]+)>")
WRITE = re.compile(r"^(\d+)\s+\S+\s+(?:writev|write|sendmsg)\((\d+),.*\) = (\d+)")
# A wait shorter than this is a poll that did not sleep: no wakeup.
SLEPT_SECONDS = 0.001


def trace(program, env, seconds, work):
    log = open(os.path.join(work, "strace-program.log"), "wb")
    p = start(program, env, log)
    try:
        time.sleep(SETTLE_SECONDS)
        names = thread_names(p.pid)
        fds = descriptors(p.pid)
        out = os.path.join(work, "strace.txt")
        subprocess.run(["timeout", str(seconds), "strace", "-f", "-tt", "-T", "-p", str(p.pid), "-o", out],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    finally:
        stop(p)
    wakeups = collections.Counter()
    writes = collections.Counter()
    with open(out, errors="replace") as f:
        for line in f:
            m = POLL.match(line) or RESUMED.match(line)
            if m:
                tid = m.group(1)
                ready, revents, waited = m.group(m.lastindex - 2), m.group(m.lastindex - 1), m.group(m.lastindex)
                if float(waited) < SLEPT_SECONDS:
                    continue
                thread = names.get(tid, "thread " + tid)
                if ready == "0":
                    wakeups[(thread, "timer (poll timed out)")] += 1
                else:
                    for fd in re.findall(r"fd=(\d+), revents", revents or ""):
                        wakeups[(thread, f"fd {fd} ready: {fds.get(fd, '?')}")] += 1
                continue
            m = WRITE.match(line)
            if m:
                writes[(m.group(2), int(m.group(3)))] += 1
    print(f"## Wakeups over {seconds} s (strace -f; waits under {SLEPT_SECONDS * 1000:g} ms do not count)\n")
    print("| thread | woken by | times | per second |\n|---|---|---:|---:|")
    for (thread, why), n in sorted(wakeups.items(), key=lambda kv: -kv[1]):
        print(f"| {thread} | {why} | {n} | {n / seconds:.2f} |")
    print(f"| all | | {sum(wakeups.values())} | {sum(wakeups.values()) / seconds:.2f} |")
    print("\nThreads that never woke are not listed: " + ", ".join(sorted(set(names.values()))) + " were there.\n")
    print("| writes to | bytes | times |\n|---|---:|---:|")
    for (fd, size), n in sorted(writes.items(), key=lambda kv: -kv[1]):
        print(f"| fd {fd} ({fds.get(fd, '?')}) | {size} | {n} |")


def callgrind(program, env, seconds, work):
    out = os.path.join(work, "callgrind.out")
    log = open(os.path.join(work, "callgrind-program.log"), "wb")
    p = subprocess.Popen(["valgrind", "--tool=callgrind", "--instr-atstart=no", f"--callgrind-out-file={out}",
                          program], env=env, stdout=log, stderr=log)
    try:
        # Under valgrind the start is slower.
        time.sleep(SETTLE_SECONDS * 3)
        subprocess.run(["callgrind_control", "-i", "on", str(p.pid)], stdout=subprocess.DEVNULL, check=True)
        time.sleep(seconds)
        subprocess.run(["callgrind_control", "-i", "off", str(p.pid)], stdout=subprocess.DEVNULL, check=True)
    finally:
        stop(p)
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=True).stdout.decode()
    total = int(re.search(r"^([\d,]+) \S* *PROGRAM TOTALS", text, re.M).group(1).replace(",", ""))
    inclusive = {}
    for line in text.splitlines():
        m = re.match(r"^\s*([\d,]+) \([ \d.]+%\)\s+\S*?:(.*?) \[", line)
        if m:
            # The function's own line is its largest; others are code inlined into it.
            inclusive[m.group(2)] = max(inclusive.get(m.group(2), 0), int(m.group(1).replace(",", "")))
    calls = collections.Counter()
    for line in text.splitlines():
        m = re.match(r"^\s*[\d,]+ \([ \d.]+%\)\s+=> \S*?:(.*?) \((\d+)x\)", line)
        if m:
            calls[m.group(1)] += int(m.group(2))
    # The toolkit's own functions have no call counts here (no source to annotate): their
    # instructions are shared out over the ticks that changed the text, which alone repaint.
    # The ticker label sets QLabel's text itself, once per change.
    changes = calls.get("TickerLabel::setTicked(QString const&)", 0) or calls.get("QLabel::setText(QString const&)", 0)
    ticks = calls.get("FormZorvik::onTimer1Timer()", 0)
    print(f"\n## Instructions over {seconds} s (callgrind, inclusive): {total:,} in all, "
          f"{ticks} refreshes of which {changes} changed the text\n")
    print("| step | function | instructions in all | per text change |\n|---|---|---:|---:|")
    for step, function in STEPS:
        if function in inclusive:
            short = function.split("(")[0]
            per = f"{inclusive[function] / changes:,.0f}" if changes else "—"
            print(f"| {step} | `{short}` | {inclusive[function]:,} | {per} |")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build-dir", default="build")
    parser.add_argument("--seconds", type=float, default=40)
    parser.add_argument("program", nargs="?")
    args = parser.parse_args()
    program = os.path.abspath(args.program or os.path.join(args.build_dir, "virelta"))
    for tool in ("strace", "valgrind", "callgrind_control", "Xvfb", "openbox", "dbus-daemon"):
        if not shutil.which(tool):
            print(f"breakdown: {tool} is not installed", file=sys.stderr)
            return 1
    work = tempfile.mkdtemp(prefix="virelta-breakdown-")
    try:
        env = dict(os.environ, XAUTHORITY=cookie_file(work), LANG="C.UTF-8", QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        config = os.path.join(work, "config")
        os.makedirs(config)
        cache = os.path.join(work, "cache")
        os.makedirs(cache)
        env.update(XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=config, XDG_CACHE_HOME=cache)
        # A session bus of its own, as on a desktop (the screen reader's bus is found through it).
        read_end, write_end = os.pipe()
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nosyslog", f"--print-address={write_end}"],
                               pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            env["DBUS_SESSION_BUS_ADDRESS"] = f.readline().strip()
        display = PrivateDisplay(env, open(os.path.join(work, "display.log"), "ab"))
        try:
            trace(program, display.env, args.seconds, work)
            callgrind(program, display.env, args.seconds, work)
        finally:
            display.close()
            stop(bus)
    except SuiteBroken as broken:
        print(f"breakdown: {broken}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
