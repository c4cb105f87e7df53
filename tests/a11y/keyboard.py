#!/usr/bin/python3
"""Works the app from the keyboard alone (xdotool key strokes under Xvfb, no pointer event),
from the window's first focus: reach a pen button with Tab, open its editor with Space, choose
another function with the arrow keys, close with Escape and find the change stored and sent;
move a curve point with the arrow keys; toggle a switch with Space; pass the hot key field with
Tab and set a new hot key through it. AT-SPI only watches where the focus is. It prints, for
each page and tab, the Tab stops and what a screen reader announces for each.
Run by check-ways.sh inside a D-Bus session under Xvfb.

    keyboard.py <app pid> <work folder> <Lang.json>
"""
import json
import subprocess
import sys

from a11ylib import Atspi, Files, announce, cmds_since, find, find_app, pump, wait_until


class Focus:
    """The object that has the keyboard focus, as AT-SPI reports it."""

    def __init__(self, app):
        self.node = None
        self.pid = app.get_process_id()
        self.listener = Atspi.EventListener.new(self._on_event)
        self.listener.register("object:state-changed:focused")

    def _on_event(self, event):
        try:
            if event.detail1 == 1 and event.source.get_process_id() == self.pid:
                self.node = event.source
        except Exception:
            pass

    def key(self, *keys):
        """Presses the keys and waits until the focus event of the result has come."""
        before = self.node
        subprocess.run(["xdotool", "key", "--delay", "60", *keys], check=True)
        try:
            wait_until(lambda: self.node is not before, 2, "a focus change")
        except AssertionError:
            pass  # the key did not move the focus
        pump(0.2)
        return self.node

    def name(self):
        try:
            return self.node.get_name() if self.node is not None else ""
        except Exception:
            return ""

    def same(self, other):
        try:
            return other is not None and self.node is not None and (
                self.node.get_name(), self.node.get_role(), self.node.get_index_in_parent(),
                self.node.get_parent().get_name()) == (
                other.get_name(), other.get_role(), other.get_index_in_parent(),
                other.get_parent().get_name())
        except Exception:
            return False


def tab_to(focus, test, what, limit=80, key="Tab"):
    seen = []
    for _ in range(limit):
        try:
            if focus.node is not None and test(focus.node):
                return focus.node
        except Exception:  # a control that went away
            pass
        focus.key(key)
        seen.append(announce(focus.node) if focus.node is not None else "(none)")
    raise AssertionError(f"Tab never reached {what}; the focus went: " + " | ".join(seen[:40]))


def tab_stops(focus, limit=120):
    """From the focused control, Tab until the focus is back: each stop and what it says."""
    start = focus.node
    stops = [announce(start)]
    for _ in range(limit):
        focus.key("Tab")
        if focus.same(start):
            return stops
        stops.append(announce(focus.node))
    raise AssertionError("the focus never came back round: a trap")


def choose_page(focus, name, siblings):
    """Tab to the tab list holding `name` (one Tab stop, on its chosen tab), walk to the tab
    with the arrow keys, and press Space on it."""
    tab_to(focus, lambda n: n.get_role() == Atspi.Role.PAGE_TAB and n.get_name() in siblings,
           f"the tab list of {name}")
    for arrow in ("Down", "Right", "Up", "Left"):
        for _ in range(len(siblings)):
            if focus.name() == name:
                break
            focus.key(arrow)
    if focus.name() != name:
        raise AssertionError(f"the arrow keys never reached {name}")
    focus.key("space")


def main():
    pid, work, lang = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    table = json.load(open(lang, encoding="utf-8"))
    english = lambda source: table[source]["English"]  # noqa: E731
    files = Files(work)
    app = find_app(pid, 90)
    wait_until(lambda: find(app, Atspi.Role.PAGE_TAB, english("数位笔")), 90, "the pen page")
    focus = Focus(app)
    files.settle()
    problems = []

    # Without a window manager nobody hands the window the keyboard: give it the X focus (a
    # window manager would), then start from the window's own first focus.
    windows = []
    for search in (["--pid", str(pid)], ["--class", "TabletSettings"]):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", *search],
                               capture_output=True, text=True, timeout=30)
        windows = found.stdout.split()
        if windows:
            break
    for window in windows[:1]:
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False, timeout=30)
    focus.key("Tab")
    if focus.node is None:
        print("FAIL: Tab moves no focus in the window", file=sys.stderr)
        return 1

    # A pen button: Space opens the editor on its function, Down picks the next, Escape stores.
    button = tab_to(focus, lambda n: (n.get_name() or "").startswith(english("笔按键")), "a pen button")
    was = button.get_name()
    start = len(files.records())
    doc = files.doc()
    focus.key("space")
    in_editor = focus.node
    if in_editor is None or in_editor.get_role() != Atspi.Role.RADIO_BUTTON:
        problems.append(f"the editor did not take the focus onto a function ({announce(in_editor)})")
    on = focus.name()
    focus.key("Down")
    if focus.name() == on:  # the last function of its list
        focus.key("Up")
    chosen = focus.name()
    focus.key("Escape")
    files.settle()
    if files.doc() == doc:
        problems.append("the function chosen with the keys was not stored")
    if 4 not in cmds_since(files, start):
        problems.append("no command 4 after the editor closed")
    if not focus.name().startswith(english("笔按键")):
        problems.append(f"the focus did not come back to the key ({announce(focus.node)})")
    print(f"pen button: '{was}' -> chose '{chosen}' -> '{focus.name()}'")

    # The curve: the arrow keys move the first point; the release stores it.
    curve_name = english("压感系数设置")
    tab_to(focus, lambda n: n.get_name() == curve_name and n.get_role() != Atspi.Role.LABEL,
           "the pressure curve")
    before = (files.doc() or {}).copy()
    start = len(files.records())
    focus.key("Right", "Right", "shift+Up")
    files.settle()
    if files.doc() == before or 4 not in cmds_since(files, start):
        problems.append("the curve point moved by keys was not stored and sent")

    # A switch: Space toggles it, stored and sent.
    mouse_mode = english("鼠标模式")
    tab_to(focus, lambda n: n.get_name() == mouse_mode, mouse_mode)
    doc = files.doc()
    start = len(files.records())
    focus.key("space")
    files.settle()
    if files.doc() == doc or 4 not in cmds_since(files, start):
        problems.append("Space on the switch did not store and send it")
    focus.key("space")
    files.settle()

    # The settings page: Tab passes the hot key field; Space there starts a capture.
    pages = {english(k) for k in ("数位笔", "设备", "设置")}
    device_tabs = {english(k) for k in ("快捷键", "工作区域")}
    system_tabs = {english(k) for k in ("通用", "备份", "该设备", "关于")}
    choose_page(focus, english("设置"), pages)
    field_name = english("打开驱动界面")
    field = tab_to(focus, lambda n: n.get_name() == field_name and n.get_role() != Atspi.Role.LABEL,
                   "the hot key field")
    focus.key("Tab")
    if focus.same(field):
        problems.append("Tab does not leave the hot key field: a keyboard trap")
    focus.key("shift+Tab")
    if not focus.same(field):
        problems.append("Shift+Tab does not come back to the hot key field")
    hot_key = (files.settings() or {}).get("HotKey")
    focus.key("space")
    subprocess.run(["xdotool", "key", "ctrl+alt+j"], check=True)
    files.settle()
    stored = (files.settings() or {}).get("HotKey")
    if stored == hot_key or not stored or stored.get("Key") != ord("J"):
        problems.append(f"the hot key set from the keyboard was not stored ({stored})")
    focus.key("Tab")
    if focus.same(field):
        problems.append("Tab after a new hot key does not leave the field")

    # The Tab stops of every page and tab, and what each says.
    views = [(english("数位笔"), None), (english("设备"), english("快捷键")),
             (english("设备"), english("工作区域"))] + [
        (english("设置"), english(t)) for t in ("通用", "备份", "该设备", "关于")]
    for page, tab in views:
        choose_page(focus, page, pages)
        if tab is not None:
            choose_page(focus, tab, device_tabs | system_tabs)
        stops = tab_stops(focus)
        print(f"\n== {page}{' / ' + tab if tab else ''}: {len(stops)} Tab stops")
        for i, stop in enumerate(stops, 1):
            print(f"  {i:2}. {stop}")

    if problems:
        print("FAIL:", file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
