#!/usr/bin/python3
"""Every page of the installer and of the uninstaller, in Japanese and in English, at 100 % and
150 %, read as a person reads them: each text control's text must fit its box in the font the
dialog is made with (so no description stops halfway), no box may stand off its page or under
the branding line, and the uninstaller shows no "Space required: 0.0 KB". Each component's
description is read with the pointer over the component, as it appears. Every page is kept as
a picture (installer-pages-LANG-SCALE-PAGE.png in the artifacts), to be looked at.

The texts and boxes are read by a small Windows program of the tests (fixtures/dialog_texts.cpp)
from the installer's window, as a screen reader would; Wine takes its scale from LogPixels.
"""

import json
import os
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from test_installer import install_folder  # noqa: E402
from wine_harness import SETUP, WINE, WineTestCase, harness, main, wait_until, wine, wine_env  # noqa: E402

DIALOG_TEXTS = os.environ.get("VIRELTA_DIALOG_TEXTS")
NSIS_LANGUAGES = "/usr/share/nsis/Contrib/Language files"
# NSIS's own dialog font where its language file says "-".
NSIS_DEFAULT_FONT = ("MS Shell Dlg", 8)
DPI_KEY = r"HKCU\Control Panel\Desktop"
LANGUAGES = {
    "ja": {"locale": "ja_JP.UTF-8", "nlf": "Japanese.nlf", "setup": "Virelta セットアップ",
           "uninstall": "Virelta アンインストール", "shortcuts": ("スタート メニュー", "サインイン", "デスクトップ")},
    "en": {"locale": "en_US.UTF-8", "nlf": "English.nlf", "setup": "Virelta Setup",
           "uninstall": "Virelta Uninstall", "shortcuts": ("Start menu", "sign-in", "desktop")},
}
SCALES = {100: 96, 150: 144}
# NSIS's dialog items: the components page's tree and description, the branding line.
TREE_ID = 1032
DESCRIPTION_ID = 1043
BRANDING_IDS = (1028, 1256)
# The picture beside Modern UI's first and last page.
SIDE_PICTURE_ID = 1200
# The uninstaller's components page must not claim it takes room.
NO_SPACE_LINE = re.compile(r"\b0\.0\s*[KMG]?B\b")
PAGE_TIMEOUT = 60
BS_TYPEMASK, BS_AUTOCHECKBOX = 0x0F, 0x03
WS_HSCROLL = 0x00100000
# Where the pointer waits, away from every page at every scale.
PARKED = (1, 1)


def dialog_font(nlf):
    """(face, points) of the dialogs in this NSIS language file."""
    with open(os.path.join(NSIS_LANGUAGES, nlf), encoding="utf-8-sig") as f:
        lines = [line.rstrip("\r\n") for line in f]
    at = lines.index("# Font and size - dash (-) means default")
    face, points = lines[at + 1], lines[at + 2]
    return (NSIS_DEFAULT_FONT[0] if face == "-" else face,
            NSIS_DEFAULT_FONT[1] if points == "-" else int(points))


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class Page:
    """What the helper read of the window: its controls, and the page dialog among them."""

    def __init__(self, lines):
        records = [json.loads(line) for line in lines if line.strip()]
        self.window = records[0]
        self.controls = [r for r in records[1:] if r["visible"]]
        top = self.window["hwnd"]
        # The page is the dialog inside the window; its controls are its children.
        pages = [c for c in self.controls if c["class"] == "#32770" and c["parent"] == top]
        self.page = pages[0] if pages else None

    def control(self, control_id):
        found = [c for c in self.controls if c["id"] == control_id]
        return found[0] if found else None

    def texts(self):
        return [c["text"] for c in self.controls if c["text"]]

    def faults(self):
        """Texts that do not fit their boxes, and boxes off their page or under the branding."""
        faults = []
        for c in self.controls:
            if not c["measured"] or not c["text"]:
                continue
            (room_w, room_h), (need_w, need_h) = c["room"], c["needed"]
            if need_w > room_w or need_h > room_h:
                faults.append("%s %d %r needs %d × %d px, its box leaves %d × %d"
                              % (c["class"], c["id"], c["text"], need_w, need_h, room_w, room_h))
        for c in self.controls:
            # A tree view scrolls sideways when a row is wider than it.
            if c["class"] == "SysTreeView32" and c["style"] & WS_HSCROLL:
                faults.append("a component's name is wider than the list %d" % c["id"])
        if self.page:
            branding = [c["rect"] for c in self.controls if c["id"] in BRANDING_IDS and c["text"]]
            for c in self.controls:
                if c["parent"] != self.page["hwnd"]:
                    continue
                if not inside(c["rect"], self.page["rect"]):
                    faults.append("%s %d %r at %s stands off its page %s"
                                  % (c["class"], c["id"], c["text"], c["rect"], self.page["rect"]))
                for rect in branding:
                    if overlap(c["rect"], rect):
                        faults.append("%s %d %r at %s is under the branding line at %s"
                                      % (c["class"], c["id"], c["text"], c["rect"], rect))
        return faults


class InstallerPagesTest(WineTestCase):

    @classmethod
    def setUpClass(cls):
        if not SETUP or not os.path.isfile(SETUP):
            raise unittest.SkipTest("the installer is not built")
        if not DIALOG_TEXTS or not os.path.isfile(DIALOG_TEXTS):
            raise unittest.SkipTest("fixtures/dialog_texts.exe is not built")
        super().setUpClass()

    def setUp(self):
        super().setUp()
        self.addCleanup(self.set_scale, 100)
        self.addCleanup(self.forget_install)

    def forget_install(self):
        wine(self.display.env, "taskkill", "/F", "/IM", "virelta.exe", check=False)
        subprocess.run(["rm", "-rf", install_folder()], check=True)

    def set_scale(self, percent):
        wine(self.display.env, "reg", "add", DPI_KEY, "/v", "LogPixels", "/t", "REG_DWORD",
             "/d", str(SCALES[percent]), "/f")

    def start(self, program, language):
        # Not where the window will come: a window that opens under the pointer takes it for
        # pointing at what is there.
        self.display.move_pointer(*PARKED)
        proc = harness._spawn([WINE, program], env=self.language_env(language), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(self.end, proc)
        return proc

    @staticmethod
    def end(proc):
        if proc.poll() is None:
            proc.kill()
            proc.wait(timeout=10)
        harness._children.discard(proc)

    def x_window(self, title):
        """The X window of that title. Its UTF-8 title is read: the Latin-1 one Wine also sets
        has question marks for what Latin-1 lacks where the host has no Japanese locale."""
        for wid in self.display.search("--name", "^Virelta "):
            name = self.display.prop(wid, "_NET_WM_NAME") or ""
            if name.startswith('"%s' % title):
                return wid
        return None

    def language_env(self, language):
        # The locale decides which font Wine puts in place of the one a dialog asks for.
        env = wine_env(self.display.env)
        env.update(LANG=language["locale"], LC_ALL=language["locale"])
        return env

    def read(self, title, font, language):
        out = subprocess.run([WINE, DIALOG_TEXTS, title.encode().hex(), font[0].encode().hex(), str(font[1])],
                             env=self.language_env(language), capture_output=True, timeout=60)
        if out.returncode != 0:
            return None
        return Page(out.stdout.decode("utf-8").splitlines())

    def settled(self, wid, title, font, shot, unlike=None, want=lambda page: True):
        """The page once its picture stands still and it is not the page `unlike` (a picture),
        with what the helper reads of it. The picture is kept as an artifact."""
        path = self.artifact(shot)
        last = [None]

        def still():
            image = self.display.screenshot(path, wid=wid)
            same = last[0] is not None and image.data == last[0].data
            last[0] = image
            if not same or image.is_flat() or (unlike is not None and image.data == unlike.data):
                return None
            page = self.read(title, font, self.language)
            if not page or not want(page):
                return None
            # The whole title, as the window's frame shows it: nothing after it.
            self.titles[shot] = self.display.prop(wid, "_NET_WM_NAME")
            return image, page
        return wait_until(still, timeout=PAGE_TIMEOUT, interval=0.2, message="the page did not settle: see " + path)

    def hover_components(self, wid, title, font, name, faults, descriptions):
        """Points at each component in turn and reads its description as it appears."""
        _, page = self.settled(wid, title, font, name + ".png")
        faults += page.faults()
        tree = page.control(TREE_ID)
        self.assertIsNotNone(tree, "no component list on " + name)
        x0, y0 = page.window["origin"]
        shown = page.control(DESCRIPTION_ID)["text"]
        # Last row first: NSIS counts the first as pointed at already until another has been.
        for row in reversed(range(tree["items"])):
            x = x0 + tree["rect"][0] + tree["rect"][2] // 2
            y = y0 + tree["rect"][1] + tree["item_height"] * row + tree["item_height"] // 2
            self.display.move_pointer(x, y)
            before = shown
            _, page = self.settled(wid, title, font, "%s-%d.png" % (name, row + 1),
                                   want=lambda p: p.control(DESCRIPTION_ID)["text"] != before)
            shown = page.control(DESCRIPTION_ID)["text"]
            descriptions.append(shown)
            faults += ["%s, component %d: %s" % (name, row + 1, f) for f in page.faults()]
        self.display.move_pointer(*PARKED)
        return page

    def pages(self, language_name, percent):
        language = self.language = LANGUAGES[language_name]
        font = dialog_font(language["nlf"])
        self.set_scale(percent)
        prefix = "installer-pages-%s-%d-" % (language_name, percent)
        faults, descriptions = [], []
        self.titles = {}

        def check(name, page):
            faults.extend("%s: %s" % (name, f) for f in page.faults())

        title = language["setup"]
        self.start(SETUP, language)
        wid = wait_until(lambda: self.x_window(title), timeout=30, message="no window titled %r" % title)
        self.settled_geometry(wid)
        image, page = self.settled(wid, title, font, prefix + "1-welcome.png")
        self.assertEqual(page.window["dpi"], SCALES[percent], "Wine did not take the scale")
        check("welcome", page)
        x0, y0 = page.window["origin"]
        self.display.click(x0 + 40, y0 + 100)  # on the side picture: the window has the keyboard
        self.display.keys("Return")
        page = self.hover_components(wid, title, font, prefix + "2-components", faults, descriptions)
        image, _ = self.settled(wid, title, font, prefix + "2-components.png")
        self.display.keys("Return")
        image, page = self.settled(wid, title, font, prefix + "3-folder.png", unlike=image)
        check("folder", page)
        self.display.keys("Return")
        # The progress page moves on to the last one by itself once the files are in, and its
        # lines change as they go: it is kept as a picture when it is caught, not checked.
        progress = self.artifact(prefix + "4-progress.png")
        if os.path.exists(progress):
            os.remove(progress)

        def at_last_page():
            page = self.read(title, font, self.language)
            if page and page.control(SIDE_PICTURE_ID) is not None:
                return True
            if page and not os.path.exists(progress) and any(c["class"] == "msctls_progress32" for c in page.controls):
                self.display.screenshot(progress, wid=wid)
            return False
        wait_until(at_last_page, timeout=PAGE_TIMEOUT, interval=0.05, message="the install did not end")
        # The last page: its side picture is back, as on the first.
        _, page = self.settled(wid, title, font, prefix + "5-finish.png",
                               want=lambda p: p.control(SIDE_PICTURE_ID) is not None)
        check("finish", page)
        # "Start Virelta" off: the program is not wanted here.
        start = [c for c in page.controls if c["class"] == "Button" and c["parent"] == page.page["hwnd"]
                 and c["style"] & BS_TYPEMASK == BS_AUTOCHECKBOX]
        self.assertEqual(len(start), 1, "no \"Start Virelta\" on the last page")
        x, y, w, h = start[0]["rect"]
        self.display.click(x0 + x + h // 2, y0 + y + h // 2)
        self.display.keys("Return")
        wait_until(lambda: self.x_window(title) is None, timeout=30, message="the installer did not end")

        title = language["uninstall"]
        self.start(os.path.join(install_folder(), "Uninstall.exe"), language)
        wid = wait_until(lambda: self.x_window(title), timeout=30, message="no window titled %r" % title)
        self.settled_geometry(wid)
        page = self.hover_components(wid, title, font, prefix + "6-uninstall-components", faults, descriptions)
        image, page = self.settled(wid, title, font, prefix + "6-uninstall-components.png")
        # Ticking "Remove my settings" counts the sizes again: still no line of them.
        tree = page.control(TREE_ID)
        x0, y0 = page.window["origin"]
        self.display.click(x0 + tree["rect"][0] + tree["item_height"] // 2,
                           y0 + tree["rect"][1] + tree["item_height"] * 3 // 2)
        image, ticked = self.settled(wid, title, font, prefix + "6-uninstall-components-ticked.png", unlike=image)
        self.display.move_pointer(*PARKED)
        for shown in (page, ticked):
            spaces = [t for t in shown.texts() if NO_SPACE_LINE.search(t)]
            if spaces:
                faults.append("uninstall components: %r" % spaces)
        self.display.keys("Return")
        _, page = self.settled(wid, title, font, prefix + "7-uninstall-done.png", unlike=image,
                               want=lambda p: not os.path.exists(install_folder()))
        check("uninstall done", page)
        self.display.keys("Return")
        wait_until(lambda: self.x_window(title) is None, timeout=30, message="the uninstaller did not end")

        wrong_titles = {shot: name for shot, name in self.titles.items()
                        if name not in ('"%s"' % language["setup"], '"%s"' % language["uninstall"])}
        self.assertEqual(wrong_titles, {}, "pages whose window title is not the program's")
        self.assertEqual(faults, [], "\n".join(faults))
        self.assertEqual(len(descriptions), 5, descriptions)  # three components, two to uninstall
        # The uninstaller's program part names each shortcut it removes, the optional ones too.
        uninstall_program = descriptions[-1]
        for word in language["shortcuts"]:
            self.assertIn(word, uninstall_program)

    def test_japanese_at_100(self):
        self.pages("ja", 100)

    def test_japanese_at_150(self):
        self.pages("ja", 150)

    def test_english_at_100(self):
        self.pages("en", 100)

    def test_english_at_150(self):
        self.pages("en", 150)


if __name__ == "__main__":
    main()
