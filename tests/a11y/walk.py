#!/usr/bin/python3
"""Walks the app's accessibility tree over AT-SPI and fails on a visible control without a
name. Every page is visited by activating its page option through AT-SPI, as a screen-reader
user would. Run by check-a11y.sh inside a D-Bus session under Xvfb.

    walk.py <app pid> <seconds to wait for the app> <Lang.json>
"""
import sys
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

import a11ylib  # noqa: E402
from a11ylib import showing  # noqa: E402

# Roles of controls a user operates; each needs a name a screen reader can say.
CONTROLS = {
    Atspi.Role.PUSH_BUTTON, Atspi.Role.TOGGLE_BUTTON, Atspi.Role.CHECK_BOX,
    Atspi.Role.RADIO_BUTTON, Atspi.Role.COMBO_BOX, Atspi.Role.SLIDER, Atspi.Role.SPIN_BUTTON,
    Atspi.Role.PAGE_TAB, Atspi.Role.MENU_ITEM, Atspi.Role.ENTRY, Atspi.Role.PASSWORD_TEXT,
    Atspi.Role.LIST, Atspi.Role.TREE, Atspi.Role.TABLE, Atspi.Role.SCROLL_BAR,
}


def find_app(pid, wait):
    try:
        return a11ylib.find_app(pid, wait)
    except AssertionError:
        return None


def walk(node, path, found, depth=0):
    if node is None or depth > 60:
        return
    # The window changes while it is walked (labels come and go): a node that has gone away
    # between two calls is passed over, and the caller walks again.
    try:
        role = node.get_role()
        name = node.get_name() or ""
        count = node.get_child_count()
        here = f"{path}/{node.get_role_name()}[{name}]"
        if showing(node):
            found.append((node, role, name, here))
    except Exception:
        return
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        walk(child, here, found, depth + 1)


def unnamed(found):
    return [here for _, role, name, here in found if role in CONTROLS and not name.strip()]


def activate(node):
    action = node.get_action_iface() if hasattr(node, "get_action_iface") else node
    if action is None:
        return False
    for i in range(action.get_n_actions()):
        if action.get_action_name(i) in ("Press", "press", "click", "Toggle", "toggle"):
            return action.do_action(i)
    return action.get_n_actions() > 0 and action.do_action(0)


def page_names(lang_json):
    """The left bar's page options as the English interface names them."""
    import json
    table = json.load(open(lang_json, encoding="utf-8"))
    return [table[key]["English"] for key in ("数位笔", "设备", "键盘", "设置")]


def wait_for_node(app, names, wait):
    deadline = time.time() + wait
    while time.time() < deadline:
        found = []
        walk(app, "", found)
        if any(name in names for _, _, name, _ in found):
            return found
        time.sleep(0.3)
    return None


def main():
    pid, wait, lang = int(sys.argv[1]), float(sys.argv[2]), sys.argv[3]
    app = find_app(pid, wait)
    if app is None:
        print("FAIL: the app did not appear on the accessibility bus", file=sys.stderr)
        return 1
    names = page_names(lang)
    found = wait_for_node(app, names, wait)
    if found is None:
        print("FAIL: no device page appeared", file=sys.stderr)
        return 1
    problems = set(unnamed(found))
    checked = set()
    visited = []
    for page in names:
        options = [node for node, role, name, _ in found if name == page and role in CONTROLS]
        if not options or not activate(options[0]):
            continue
        visited.append(page)
        time.sleep(0.8)
        found = []
        walk(app, "", found)
        problems |= set(unnamed(found))
        checked |= {here for _, role, _, here in found if role in CONTROLS}
    print(f"pages visited: {', '.join(visited)}; visible controls checked: {len(checked)}")
    if len(visited) < 2:
        print("FAIL: the pages could not be switched through their options", file=sys.stderr)
        return 1
    if problems:
        print("FAIL: visible controls without a name:", file=sys.stderr)
        for here in sorted(problems):
            print("  " + here, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
