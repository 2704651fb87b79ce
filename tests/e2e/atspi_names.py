#!/usr/bin/python3
"""What a screen reader reads of the application named in argv[1] over AT-SPI. Run with the
session bus of the program.

    atspi_names.py APP
        role, name, screen extents (x y width height), states, actions and description of
        every object, one per line, tab-separated
    atspi_names.py APP --lines NAME
        for the text object named NAME: the first line of each text line, its extents
        (x y width height) and the line's text, as a screen review reads them
    atspi_names.py APP --do NAME ACTION
        performs ACTION on the object named NAME"""

import sys

import pyatspi


def extents(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return "%d %d %d %d" % (box.x, box.y, box.width, box.height)
    except NotImplementedError:
        return ""


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def states(node):
    return sorted(pyatspi.stateToString(s) for s in node.getState().getStates())


def walk(node, visit, depth=0):
    if node is None or depth > 30:
        return
    visit(node)
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), visit, depth + 1)


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == name:
            yield app


def find(app_name, name):
    found = []
    for app in application(app_name):
        walk(app, lambda node: found.append(node) if node.name == name else None)
    if not found:
        sys.exit("no object named %r" % name)
    return found[0]


def print_lines(node):
    text = node.queryText()
    offset = 0
    while offset < text.characterCount:
        line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        if end <= start:
            break
        box = text.getCharacterExtents(start, pyatspi.DESKTOP_COORDS)
        print("%d\t%d %d %d %d\t%s" % (start, box[0], box[1], box[2], box[3], line.rstrip("\n")))
        offset = end


def main():
    if len(sys.argv) == 4 and sys.argv[2] == "--lines":
        print_lines(find(sys.argv[1], sys.argv[3]))
        return
    if len(sys.argv) == 5 and sys.argv[2] == "--do":
        node = find(sys.argv[1], sys.argv[3])
        action = node.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if sys.argv[4] not in names:
            sys.exit("%r has the actions %s" % (sys.argv[3], names))
        action.doAction(names.index(sys.argv[4]))
        return
    out = []
    for app in application(sys.argv[1]):
        walk(app, lambda node: out.append("\t".join((node.getRoleName(), node.name, extents(node),
                                                     ",".join(states(node)), ",".join(actions(node)),
                                                     " ".join((node.description or "").split())))))
    print("\n".join(out))


if __name__ == "__main__":
    main()
