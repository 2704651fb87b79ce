#!/usr/bin/python3
"""Prints, one per line, role, name, screen extents (x y width height) and description of every
accessible object of the application named in argv[1], as a screen reader sees them over
AT-SPI. Run with the session bus of the program."""

import sys

import pyatspi


def walk(node, out, depth=0):
    if node is None or depth > 30:
        return
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        extents = "%d %d %d %d" % (box.x, box.y, box.width, box.height)
    except NotImplementedError:
        extents = ""
    description = " ".join((node.description or "").split())
    out.append("%s\t%s\t%s\t%s" % (node.getRoleName(), node.name, extents, description))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), out, depth + 1)


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    out = []
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == sys.argv[1]:
            walk(app, out)
    print("\n".join(out))


if __name__ == "__main__":
    main()
