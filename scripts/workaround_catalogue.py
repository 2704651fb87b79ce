#!/usr/bin/env python3
"""Keeps the desktop workarounds' three lists in step: the catalogue's headings
(docs/desktop-workarounds.md), the `desktop-workaround: NAME` tags at the code sites, and the
table in platform/DesktopWorkarounds.cpp with the names' constants in DesktopWorkarounds.h.

Besides that each name is in all of them, it checks that each tagged file asks the table about
its workaround (applies, appliesWhereSeen), that the window managers' names stand in the table
only, and that the catalogue names, for a workaround chosen by a window manager's name, the
names the table gives. Prints every disagreement; exits 1 if there is one.

    python3 scripts/workaround_catalogue.py [SOURCE_ROOT]
"""

import re
import sys
from pathlib import Path

SOURCE_FOLDERS = ("main", "uptime", "menu", "help", "about", "controls", "settings", "app", "platform")
CATALOGUE = "docs/desktop-workarounds.md"
TABLE = "platform/DesktopWorkarounds.cpp"
CONSTANTS = "platform/DesktopWorkarounds.h"

TAG = re.compile(r"desktop-workaround:\s*([a-z0-9][a-z0-9-]*)")
CONSTANT = re.compile(r'inline\s+constexpr\s+char\s+(\w+)\[\]\s*=\s*"([^"]+)"')
ROW = re.compile(r"\{\s*DesktopWorkarounds::(\w+)\s*,\s*Selector::(\w+)\s*,\s*\{([^}]*)\}\s*\}")
HEADING = re.compile(r"^### (\S+)\s*$", re.M)
SECTION = re.compile(r"^## ", re.M)
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
LINE_COMMENT = re.compile(r"//[^\n]*")


def sources(root: Path):
    for folder in SOURCE_FOLDERS:
        for p in sorted((root / folder).rglob("*")):
            if p.suffix in (".h", ".cpp"):
                yield p.relative_to(root).as_posix(), p.read_text(encoding="utf-8")


def catalogue_entries(text: str):
    """Each `### NAME` heading with the text under it, up to the next heading of any level."""
    entries = {}
    matches = list(HEADING.finditer(text))
    for m in matches:
        rest = text[m.end():]
        ends = [x.start() for x in (re.search(r"^#{2,3} ", rest, re.M),) if x]
        entries[m.group(1)] = rest[:ends[0]] if ends else rest
    return entries


def check(root: Path):
    problems = []
    files = dict(sources(root))

    constants = dict(CONSTANT.findall(files[CONSTANTS]))  # constant -> name
    rows = {}  # name -> (selector, [window manager names])
    for constant, selector, wms in ROW.findall(files[TABLE]):
        if constant not in constants:
            problems.append("%s: the table's row %s names no constant of %s" % (TABLE, constant, CONSTANTS))
            continue
        name = constants[constant]
        if name in rows:
            problems.append("%s: %s has two rows" % (TABLE, name))
        rows[name] = (selector, re.findall(r'"([^"]+)"', wms))
        if (selector == "windowManagerName") != bool(rows[name][1]):
            problems.append("%s: %s is chosen by %s but names %s" % (TABLE, name, selector, rows[name][1] or "no window manager"))

    tags = {}  # name -> files
    for path, text in files.items():
        for name in TAG.findall(text):
            tags.setdefault(name, set()).add(path)

    catalogue = (root / CATALOGUE).read_text(encoding="utf-8")
    entries = catalogue_entries(catalogue)

    lists = {"the catalogue's headings (%s)" % CATALOGUE: set(entries),
             "the code's tags": set(tags),
             "the table (%s)" % TABLE: set(rows),
             "the constants (%s)" % CONSTANTS: set(constants.values())}
    every = set().union(*lists.values())
    for name in sorted(every):
        missing = [where for where, names in lists.items() if name not in names]
        if missing:
            problems.append("%s is missing from %s" % (name, ", ".join(missing)))

    # Each site asks the table, never compares names itself.
    by_constant = {n: c for c, n in constants.items()}
    for name, paths in sorted(tags.items()):
        constant = by_constant.get(name)
        if not constant:
            continue
        asks = re.compile(r"\b(applies|appliesHere|appliesWhereSeen)\(([^;]*?)DesktopWorkarounds::%s\b" % constant, re.S)
        if not any(asks.search(files[p]) for p in paths):
            problems.append("%s: the site of %s does not ask the table (applies or appliesWhereSeen)"
                            % (", ".join(sorted(paths)), name))
        found = {m.group(1) for p in paths for m in asks.finditer(files[p])}
        if name in rows and rows[name][0] == "observation" and found and "appliesWhereSeen" not in found:
            problems.append("%s: %s is chosen by observation, but its site asks with a desktop" % (
                ", ".join(sorted(paths)), name))
        if name in rows and rows[name][0] != "observation" and found == {"appliesWhereSeen"}:
            problems.append("%s: %s is chosen by %s, but its site asks as if by observation" % (
                ", ".join(sorted(paths)), name, rows[name][0]))

    # The window managers' names live in the table only.
    wm_names = sorted({wm for _, wms in rows.values() for wm in wms})
    for path, text in files.items():
        if path == TABLE:
            continue
        for literal in LITERAL.findall(LINE_COMMENT.sub("", text)):
            for wm in wm_names:
                if literal == wm or literal.startswith(wm + " "):
                    problems.append('%s: the window manager\'s name "%s" stands outside the table' % (path, literal))

    # The catalogue says which names choose each one.
    for name, (selector, wms) in sorted(rows.items()):
        entry = entries.get(name)
        if entry is None:
            continue
        for wm in wms:
            if "`%s`" % wm not in entry:
                problems.append("%s, %s: the table chooses it by the name `%s`, which its entry does not give"
                                % (CATALOGUE, name, wm))

    # The last run's table speaks of the catalogue's entries.
    run = re.search(r"^\| workaround \|.*?\n((?:\|.*\n)+)", catalogue, re.M)
    if run:
        for line in run.group(1).splitlines()[1:]:
            name = line.strip("|").split("|")[0].strip()
            if name not in entries:
                problems.append("%s: the last run's table names %s, which has no entry" % (CATALOGUE, name))
    return problems


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        return 1
    print("catalogue, tags and table agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
