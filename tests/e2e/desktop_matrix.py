#!/usr/bin/python3
"""Runs test_desktop.py on each desktop of desktops.py (or those named) and prints a desktop ×
check table in Markdown, with what failed or did not apply under it; scripts/desktops.sh
calls it. Usage: desktop_matrix.py --virelta=PATH [--out=FILE] [--without=WORKAROUND]
[--lanes=N] [NAME ...]

--without=NAME (or --without NAME) runs every desktop with that desktop workaround turned off
(VIRELTA_WITHOUT_WORKAROUNDS, docs/desktop-workarounds.md), to show where it is still needed.
--lanes=N runs N desktops at a time (each on an Xvfb of its own; by default half the cores, at
most four); --lanes=1 one after another."""

import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import desktops  # noqa: E402

CHECKS = (
    ("test_place", "place kept"),
    ("test_place_over_sessions", "place over sessions"),
    ("test_holders_hidden", "holders hidden"),
    ("test_on_top", "on top"),
    ("test_pin", "pin"),
    ("test_drag", "drag + save"),
    ("test_menu", "menu"),
    ("test_about", "about box"),
    ("test_question", "question"),
    ("test_help", "help viewer"),
    ("test_no_focus_at_start", "no focus at start"),
    ("test_focus_after_viewer", "focus after viewer"),
    ("test_focus_after_question", "focus after No"),
    ("test_shift_f10", "Shift+F10"),
)
RUN_TIMEOUT = 900
# unittest quotes a skip's reason as repr() does: in "" where it holds a '.
RESULT = re.compile(r"^(test_\w+) \(.*?\) \.\.\. (ok|FAIL|ERROR|skipped (['\"])(.*)\3)$", re.M)
BLOCK = re.compile(r"^(?:FAIL|ERROR): (test_\w+) .*?\n-{20,}\n(.*?)(?=\n={20,}|\n-{20,}\nRan )", re.M | re.S)


def option(name, default=None):
    for i, arg in enumerate(list(sys.argv[1:]), 1):
        if arg.startswith("--%s=" % name):
            sys.argv.remove(arg)
            return arg.split("=", 1)[1]
        if arg == "--" + name and i + 1 < len(sys.argv):
            value = sys.argv[i + 1]
            del sys.argv[i:i + 2]
            return value
    return default


def last_error_line(block):
    lines = [line.strip() for line in block.strip().splitlines() if line.strip()]
    for line in reversed(lines):
        if line.startswith(("AssertionError", "harness.XError", "XError", "subprocess.", "Exception")) or "Error:" in line:
            return line.split(": ", 1)[-1][:300]
    return lines[-1][:300] if lines else "no output"


def run_desktop(name, program, artifacts, without):
    notes = tempfile.NamedTemporaryFile(prefix="virelta-notes-", delete=False)
    notes.close()
    env = dict(os.environ, VIRELTA_DESKTOP_NOTES=notes.name, VIRELTA_ARTIFACTS=os.path.join(artifacts, name))
    if without:
        env["VIRELTA_WITHOUT_WORKAROUNDS"] = without
    os.makedirs(env["VIRELTA_ARTIFACTS"], exist_ok=True)
    started = time.monotonic()
    try:
        proc = subprocess.run([sys.executable, os.path.join(HERE, "test_desktop.py"), "--wm=" + name,
                               "--virelta=" + program], env=env, capture_output=True, text=True, timeout=RUN_TIMEOUT)
        output = proc.stdout + proc.stderr
    except subprocess.TimeoutExpired as e:
        output = (e.stdout or b"").decode() + (e.stderr or b"").decode() + "\nstopped after %d s" % RUN_TIMEOUT
    seconds = time.monotonic() - started
    with open(os.path.join(env["VIRELTA_ARTIFACTS"], "output.txt"), "w") as f:
        f.write(output)
    results = {}
    for test, outcome, _, reason in RESULT.findall(output):
        results[test] = ("skip", reason) if outcome.startswith("skipped") else (
            "ok" if outcome == "ok" else "FAIL", "")
    for test, block in BLOCK.findall(output):
        results[test] = ("FAIL", last_error_line(block))
    if not results:
        startup = re.search(r"setUpClass.*?\n-{20,}\n(.*?)(?:\n-{20,}|\Z)", output, re.S)
        reason = last_error_line(startup.group(1) if startup else output)
        results = {test: ("FAIL", "did not start: " + reason) for test, _ in CHECKS}
    with open(notes.name, encoding="utf-8") as f:
        extra = [line.rstrip("\n").split("\t", 1) for line in f if "\t" in line]
    os.unlink(notes.name)
    return results, extra, seconds


def default_lanes():
    # Most of a desktop's run is waiting for what the screen shows, so lanes cost little CPU;
    # more than four on a busy machine slows each check towards its timeouts.
    return max(1, min(4, (os.cpu_count() or 2) // 2))


def main():
    program = os.path.abspath(option("virelta", os.path.join(os.path.dirname(os.path.dirname(HERE)), "build",
                                                              "virelta")))
    out = option("out")
    without = option("without")
    lanes = int(option("lanes", default_lanes()))
    if lanes < 1:
        raise SystemExit("--lanes wants 1 or more")
    names = sys.argv[1:] or [name for name, desktop in desktops.DESKTOPS.items() if desktop.in_matrix]
    for name in names:
        if name not in desktops.DESKTOPS:
            raise SystemExit("unknown desktop %r; known: %s" % (name, ", ".join(desktops.DESKTOPS)))
    lanes = min(lanes, len(names))
    commit = subprocess.run(["git", "-C", HERE, "log", "-1", "--format=%h"], capture_output=True,
                            text=True).stdout.strip() or "unknown"
    dirty = subprocess.run(["git", "-C", HERE, "status", "--porcelain", "--untracked-files=no"],
                           capture_output=True, text=True).stdout.strip()
    artifacts = os.path.join(os.path.dirname(program), "desktop-artifacts")
    started = time.monotonic()
    done = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=lanes) as pool:
        running = {pool.submit(run_desktop, name, program, artifacts, without): name for name in names}
        print("running on %s, %d at a time ..." % (", ".join(names), lanes), file=sys.stderr, flush=True)
        for future in concurrent.futures.as_completed(running):
            name = running[future]
            done[name] = future.result()
            print("  %s: %d s (%d of %d)" % (name, round(done[name][2]), len(done), len(names)), file=sys.stderr,
                  flush=True)
    rows, footnotes = [], []
    for name in names:
        results, extra, seconds = done[name]
        cells, why = [], []
        for test, _ in CHECKS:
            outcome, reason = results.get(test, ("FAIL", "did not run"))
            mark = {"ok": "ok", "skip": "–", "FAIL": "**FAIL**"}[outcome]
            notes_here = [text for t, text in extra if t == test]
            if outcome == "skip":
                documented = desktops.DESKTOPS[name].why.get(test)
                why.append("%s: %s%s" % (dict(CHECKS)[test], reason, " — " + documented if documented else ""))
                reason = ""
            if reason or notes_here:
                footnotes.append("%s, %s: %s" % (desktops.DESKTOPS[name].label, dict(CHECKS)[test],
                                                   "; ".join(([reason] if reason else []) + notes_here)))
                mark += " [%d]" % len(footnotes)
            cells.append(mark)
        rows.append("| %s | %s | %s | %d s |" % (desktops.DESKTOPS[name].label, " | ".join(cells),
                                                 "; ".join(why).replace("|", "\\|"), round(seconds)))
    total = time.monotonic() - started
    lines = ["Last run: commit %s%s, %s, %d desktops in %d min %02d s, %s%s." % (
                 commit, " with uncommitted changes" if dirty else "", time.strftime("%Y-%m-%d"), len(names),
                 total // 60, total % 60, "%d at a time" % lanes if lanes > 1 else "one after another",
                 ", without the workaround %s" % without if without else ""), "",
             "| desktop | " + " | ".join(label for _, label in CHECKS) + " | why – | time |",
             "|---|" + "---|" * (len(CHECKS) + 2)] + rows
    if footnotes:
        lines += [""] + ["%d. %s" % (i, text) for i, text in enumerate(footnotes, 1)]
    table = "\n".join(lines) + "\n"
    print(table)
    if out:
        with open(out, "w", encoding="utf-8") as f:
            f.write(table)
    return 0


if __name__ == "__main__":
    sys.exit(main())
