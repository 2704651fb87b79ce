#!/usr/bin/env python3
"""Finds include circles in the program's sources, and includes between folders that the
table of floors below does not allow.

A source and its header count as one unit (uptime/FormZorvik.cpp and .h are "uptime/FormZorvik"),
and so do a header's per-system sources (platform/x11/Stacking_unix.cpp belongs to
platform/Stacking.h). A circle is a set of units that reach each other through their quoted
#include lines. Prints every circle with the includes that close it, and every include from one
folder into another that FLOORS does not list for it; exits 1 if there is either.

    python3 scripts/include_circles.py [SOURCE_ROOT]
"""

import re
import sys
from pathlib import Path

# The folders from the top down, each with the folders its files may include. A folder leans
# only on folders below it, so the picture reads top to bottom and a change low down is the
# only kind that can reach far. The program's entry builds the main window and is the top, in a
# room of its own.
FLOORS = {
    "main": {"uptime", "menu", "help", "about", "controls", "settings", "app", "platform"},
    "uptime": {"menu", "help", "about", "controls", "settings", "app", "platform"},
    "menu": {"controls", "settings", "app", "platform"},
    "help": {"controls", "settings", "app", "platform"},
    "about": {"controls", "settings", "app", "platform"},
    "controls": {"app", "platform"},
    "settings": {"app", "platform"},
    # What every window shares below the controls: twips, colours, 16-bit numbers, the title,
    # the stored-place rule, the command line.
    "app": {"platform"},
    # platform/'s top holds the interfaces and what is the same everywhere; each system's own
    # code stands in a room below it, which the interfaces never include, nor one system another.
    "platform": set(),
    "platform/x11": {"platform"},
    "platform/posix": {"platform"},
    "platform/win": {"platform"},
}
# Arrows that stand against the table for now, each a (from, to) pair of folders; the check
# fails once none of the includes draws it any more, so that the exception goes with it.
FOR_NOW = set()
FOLDERS = tuple(f for f in FLOORS if "/" not in f)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SYSTEM_SUFFIX = re.compile(r"_(unix|posix|win)$")
SYSTEM_ROOM = re.compile(r"^platform/(x11|posix|win)/(?=[^/]+_(unix|posix|win)$)")


def unit_of(path: str) -> str:
    """platform/x11/Stacking_unix.cpp is the unit platform/Stacking, with its interface."""
    stem = path.rsplit(".", 1)[0]
    return SYSTEM_SUFFIX.sub("", SYSTEM_ROOM.sub("platform/", stem))


def place_of(path: str) -> str:
    """The row of FLOORS a file's includes are checked against: its room, the deepest listed."""
    folder = path.rsplit("/", 1)[0]
    while folder not in FLOORS and "/" in folder:
        folder = folder.rsplit("/", 1)[0]
    return folder


def read_graph(root: Path):
    files = sorted(
        p.relative_to(root).as_posix()
        for folder in FOLDERS
        for p in (root / folder).rglob("*")
        if p.suffix in (".h", ".cpp")
    )
    known = set(files)
    edges = {}  # unit -> {unit: [(file, include)]}
    arrows = {}  # (place, folder) -> [(file, include)], between different folders
    for f in files:
        source = unit_of(f)
        edges.setdefault(source, {})
        for target in INCLUDE.findall((root / f).read_text(encoding="utf-8")):
            if target not in known:
                # A file of the tree in a folder the table does not know yet must not slip by.
                if "/" in target and (root / target).is_file():
                    arrows.setdefault((place_of(f), target.split("/", 1)[0]), []).append((f, target))
                continue
            other = unit_of(target)
            if other != source:
                edges[source].setdefault(other, []).append((f, target))
            if place_of(f) != place_of(target):
                arrows.setdefault((place_of(f), place_of(target)), []).append((f, target))
    return edges, arrows


def wrong_arrows(arrows):
    """The arrows FLOORS does not allow, and the pairs of FOR_NOW that no include draws."""
    wrong = {pair: via for pair, via in arrows.items()
             if pair not in FOR_NOW and pair[1] not in FLOORS.get(pair[0], ())}
    return wrong, sorted(FOR_NOW - set(arrows))


def circles(edges):
    """Strongly connected components of more than one unit (Tarjan, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, {})))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))
    return found


def main() -> int:
    root = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent
    edges, arrows = read_graph(root)
    found = circles(edges)
    for component in found:
        print("include circle: " + " <-> ".join(component))
        members = set(component)
        for unit in component:
            for other, via in sorted(edges[unit].items()):
                if other in members:
                    for f, target in via:
                        print(f"    {f} includes {target}")
    wrong, stale = wrong_arrows(arrows)
    for (place, folder), via in sorted(wrong.items()):
        if folder not in FLOORS:
            print(f"{folder}/ is not in the table of floors: give it a row in {Path(__file__).name}")
        else:
            print(f"{place} may not include {folder}/ (it may include: "
                  f"{', '.join(sorted(FLOORS[place])) or 'nothing outside itself'})")
        for f, target in via:
            print(f"    {f} includes {target}")
    for place, folder in stale:
        print(f"{place} no longer includes {folder}/: take the pair out of FOR_NOW")
    if found or wrong or stale:
        return 1
    print(f"no include circle among {len(edges)} units, and every include between folders "
          f"goes down the table of floors")
    return 0


if __name__ == "__main__":
    sys.exit(main())
