#!/usr/bin/env python3
"""The table of a flake hunt (scripts/flake-hunt.sh): reads the ctest logs run<N>-<suite>.log in
the hunt's folder and prints each test that failed, the messages it failed with and how often,
then a table of every test that ran: failures, runs, load."""

import collections
import glob
import os
import re
import sys

# ctest's line for each test: "  3/12 Test  #3: e2e_test_help ......   Passed   12.34 sec"
CTEST_LINE = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (\S+) \.+\s*(\*{0,3})(Passed|Failed|Timeout|Not Run|\w[\w ]*?)\s+[\d.]+ sec")
# unittest's header of a failure: "FAIL: test_x (test_help.HelpTest.test_x) [case]"
UNITTEST_HEADER = re.compile(r"^(FAIL|ERROR): (\w+) \(([\w.]+)\)( \[.*\]| \(.*\))?\s*$")
SEPARATOR = re.compile(r"^(=|-){20,}$")
EXCEPTION = re.compile(r"^([\w.]+(Error|Exception|Failure|Exit|Interrupt|Expired)|Skip\w*)(:|$)")


def failures_in(lines):
    """(name of the test case, first line of its message) of each unittest failure in a log."""
    found = []
    i = 0
    while i < len(lines):
        match = UNITTEST_HEADER.match(lines[i])
        if not match:
            i += 1
            continue
        kind, method, where, subtest = match.groups()
        cls = where.split(".")[-2] if where.count(".") >= 1 else where
        name = "%s.%s%s" % (cls, method, subtest or "")
        i += 1
        body = []
        while i < len(lines) and not (UNITTEST_HEADER.match(lines[i]) or lines[i].startswith("Ran ")):
            body.append(lines[i])
            i += 1
        message = ""
        for j, line in enumerate(body):
            if EXCEPTION.match(line):
                message = line  # the last exception raised is the one unittest reports
                # Some messages go on over a few lines: take the next one or two, briefly.
                for extra in body[j + 1:j + 3]:
                    if extra.strip() and not SEPARATOR.match(extra) and not extra.startswith(" "):
                        message += " / " + extra.strip()
                    else:
                        break
        # The same failure in another lane names that lane's build.
        message = re.sub(r"/[^\s'\"]*/lane\d+/build", "<lane's build>", message)
        found.append((kind, name, (message or "(no message)")[:300]))
    return found


def main():
    folder = sys.argv[1]
    load = ""
    if os.path.exists(os.path.join(folder, "load")):
        with open(os.path.join(folder, "load")) as f:
            load = f.read().strip()
    runs = collections.Counter()       # ctest test -> runs it finished in
    failed = collections.Counter()     # ctest test -> runs it failed in
    cases = collections.defaultdict(collections.Counter)  # ctest test -> (case, message) -> count
    suites = collections.Counter()
    for log in sorted(glob.glob(os.path.join(folder, "run*-*.log"))):
        suite = re.match(r"run\d+-(\w+)\.log", os.path.basename(log)).group(1)
        with open(log, encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
        if not any("tests passed" in line or "tests failed" in line for line in lines):
            continue  # still running
        suites[suite] += 1
        current = None
        block = []

        def close_block():
            if current:
                for kind, name, message in failures_in(block):
                    cases[current][(kind + ": " + name, message)] += 1

        for line in lines:
            match = CTEST_LINE.match(line)
            if match:
                test, _, status = match.group(1), match.group(2), match.group(3)
                runs[test] += 1
                # --output-on-failure prints a failed test's output after its line
                close_block()
                block = []
                current = None
                if status != "Passed" and not status.startswith("Skipped"):
                    failed[test] += 1
                    current = test
                    if status != "Failed":
                        cases[test][("ctest", status)] += 1
                continue
            if current:
                block.append(line)
        close_block()

    if not runs:
        print("no finished run in %s" % folder)
        return 1
    print("== failures (%s)" % ", ".join("%d %s run(s)" % (n, s) for s, n in sorted(suites.items())))
    if not failed:
        print("none")
    for test in sorted(failed, key=lambda t: (-failed[t], t)):
        print("%s: failed in %d of %d runs" % (test, failed[test], runs[test]))
        for (case, message), count in sorted(cases[test].items(), key=lambda kv: -kv[1]):
            print("  %dx %s\n      %s" % (count, case, message))
    print()
    print("== summary (load: %s)" % (load or "not recorded"))
    width = max(len(t) for t in runs)
    print("%-*s  %8s  %4s" % (width, "test", "failures", "runs"))
    for test in sorted(runs):
        print("%-*s  %8d  %4d" % (width, test, failed[test], runs[test]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
