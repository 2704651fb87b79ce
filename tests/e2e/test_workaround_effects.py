#!/usr/bin/python3
"""Each desktop workaround's effect, on the desktop it answers (--wm=NAME): the checks of
test_desktop.py that the catalogue's last run (docs/desktop-workarounds.md) says fail there
without it, run with every workaround on. The catalogue is read as it stands, by its check
names (the columns of README's table), so a workaround renamed, or one that became a rule
chosen by observation, keeps its checks as long as its row names them; a desktop of ./test that
no row names any more fails, so that its entry goes too. Only the window managers that start in
seconds run here; the rest stay in the desktop matrix (scripts/desktops.sh)."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import desktops  # noqa: E402
import harness  # noqa: E402
from desktop_matrix import CHECKS  # noqa: E402
from test_desktop import DesktopTest  # noqa: E402

CATALOGUE = os.path.join(harness.REPO, "docs", "desktop-workarounds.md")
# How the catalogue's table spells the desktops (tests/e2e/desktops.py's names).
SPELLED = {
    "openbox": "openbox",
    "icewm": "IceWM",
    "fluxbox": "fluxbox",
    "awesome": "awesome",
    "wmaker": "Window Maker",
    "bspwm": "bspwm",
    "i3": "i3",
    "xfwm4": "xfwm4",
    "marco": "marco",
    "jwm": "JWM",
    "kwin": "KWin",
    "mutter": "mutter",
    "mutter-wayland": "mutter on Wayland",
    "kwin-wayland": "kwin_wayland",
    "sway": "sway",
    "weston": "weston",
}
METHOD_OF = {label: method for method, label in CHECKS}


def last_run_rows(text):
    """The rows of the catalogue's last-run table: (workaround, [desktops], what fails without it)."""
    table = re.search(r"^\| workaround \|[^\n]*\n\|[-| ]+\|\n((?:\|[^\n]*\n)+)", text, re.M)
    if not table:
        raise AssertionError("%s has no table of its last run" % CATALOGUE)
    rows = []
    for line in table.group(1).splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) >= 3:
            rows.append((cells[0], [d.strip() for d in cells[1].split(",")], cells[2]))
    return rows


def checks_for(desktop):
    """(workaround, check's test method) for each bold check the catalogue names on the desktop."""
    with open(CATALOGUE, encoding="utf-8") as f:
        rows = last_run_rows(f.read())
    pairs = []
    for workaround, where, without in rows:
        if SPELLED[desktop] not in where:
            continue
        for label in re.findall(r"\*\*(.+?)\*\*", without):
            if label not in METHOD_OF:
                raise AssertionError("%s: %s names the check %r, which test_desktop.py does not have"
                                     % (CATALOGUE, workaround, label))
            pairs.append((workaround, METHOD_OF[label]))
    return pairs


def main():
    harness.program_path()
    desktop = desktops.desktop_name()
    pairs = checks_for(desktop)
    if not pairs:
        print("the catalogue names no workaround's check on %s: its entry in tests/CMakeLists.txt can go" % desktop)
        return 1
    for workaround, method in pairs:
        print("%s on %s: %s" % (workaround, desktop, method))
    # A check two workarounds share runs once.
    suite = unittest.TestSuite(DesktopTest(method) for method in dict.fromkeys(m for _, m in pairs))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() and not result.skipped else 1


if __name__ == "__main__":
    sys.exit(main())
