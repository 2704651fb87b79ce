#!/usr/bin/env python3
"""Finds include circles in the program's sources.

A source and its header count as one unit (uptime/FormZorvik.cpp and .h are "uptime/FormZorvik"),
and so do a header's per-system sources (platform/Stacking_unix.cpp belongs to
platform/Stacking.h). A circle is a set of units that reach each other through their quoted
#include lines. Prints every circle with the includes that close it; exits 1 if there is one.

    python3 scripts/include_circles.py [SOURCE_ROOT]
"""

import re
import sys
from pathlib import Path

FOLDERS = ("app", "controls", "uptime", "settings", "menu", "help", "about", "platform")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SYSTEM_SUFFIX = re.compile(r"_(unix|posix|win)$")


def unit_of(path: str) -> str:
    stem = path.rsplit(".", 1)[0]
    return SYSTEM_SUFFIX.sub("", stem)


def read_graph(root: Path):
    files = sorted(
        p.relative_to(root).as_posix()
        for folder in FOLDERS
        for p in (root / folder).rglob("*")
        if p.suffix in (".h", ".cpp")
    )
    known = set(files)
    edges = {}  # unit -> {unit: [(file, include)]}
    for f in files:
        source = unit_of(f)
        edges.setdefault(source, {})
        for target in INCLUDE.findall((root / f).read_text(encoding="utf-8")):
            if target not in known:
                continue
            other = unit_of(target)
            if other != source:
                edges[source].setdefault(other, []).append((f, target))
    return edges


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
    edges = read_graph(root)
    found = circles(edges)
    for component in found:
        print("include circle: " + " <-> ".join(component))
        members = set(component)
        for unit in component:
            for other, via in sorted(edges[unit].items()):
                if other in members:
                    for f, target in via:
                        print(f"    {f} includes {target}")
    if found:
        return 1
    print(f"no include circle among {len(edges)} units")
    return 0


if __name__ == "__main__":
    sys.exit(main())
