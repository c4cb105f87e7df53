#!/usr/bin/python3
"""Works the app through the accessibility bus alone, as a screen-reader or switch-device user
does, and holds every outcome against a mouse click's: each page and tab is chosen by its
action; each option and switch is toggled by its action and by a click (xdotool) in turn, and
the settings files and the driver's commands must come out the same either way; a key editor
is opened by its action, given another function and closed; an option of the settings page is
toggled. Run by check-ways.sh inside a D-Bus session under Xvfb.

    ways.py <app pid> <work folder> <Lang.json>
"""
import json
import subprocess
import sys

from a11ylib import (Atspi, Files, announce, checked, cmds_since, do_action, find, find_app,
                     sensitive, walk, wait_until)


def english(table, source):
    return table[source]["English"]


def click(node):
    """A real left click at the middle of the control."""
    box = node.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    # A check box may be stretched wider than its box and text: aim at the box.
    x = box.x + min(8, box.width // 2) if node.get_role() == Atspi.Role.CHECK_BOX else \
        box.x + box.width // 2
    y = box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def outcome(files, operate):
    """What one operation leaves: the files and the commands the driver received."""
    files.settle()
    start = len(files.records())
    operate()
    files.settle()
    doc, settings, autostart, _ = files.state()
    return {"doc": doc, "settings": settings, "autostart": autostart,
            "cmds": cmds_since(files, start)}


def same_either_way(app, files, role, name, problems):
    """Action then click, click then action: each pair must leave the same outcome."""
    node = lambda: find(app, role, name)  # noqa: E731 (the tree changes as pages rebuild)
    first = node()
    if first is None or not sensitive(first):
        return False
    was = checked(first)
    by_action = outcome(files, lambda: do_action(node()))
    if checked(node()) == was:
        problems.append(f"{name}: the action did not change what it shows")
    back_by_click = outcome(files, lambda: click(node()))
    by_click = outcome(files, lambda: click(node()))
    back_by_action = outcome(files, lambda: do_action(node()))
    if checked(node()) != was:
        problems.append(f"{name}: not back where it began")
    for what, a, m in (("on", by_action, by_click), ("off", back_by_action, back_by_click)):
        for key in ("doc", "settings", "autostart", "cmds"):
            if a[key] != m[key]:
                problems.append(f"{name} ({what}): {key} differs: action {str(a[key])[:300]} "
                                f"click {str(m[key])[:300]}")
    if by_action["doc"] == back_by_action["doc"] and by_action["settings"] == back_by_action[
            "settings"] and by_action["autostart"] == back_by_action["autostart"]:
        problems.append(f"{name}: toggling changed nothing that is stored")
    print(f"  {name}: action and click agree" if not [p for p in problems if p.startswith(name)]
          else f"  {name}: DIFFERS")
    return True


def options_here(app):
    return [n for _, r, n in walk(app) if r == Atspi.Role.CHECK_BOX and n]


def choose(app, name, what="page tab"):
    node = wait_until(lambda: find(app, Atspi.Role.PAGE_TAB, name), 20, f"the {what} '{name}'")
    do_action(node)
    wait_until(lambda: checked(find(app, Atspi.Role.PAGE_TAB, name)), 20, f"'{name}' chosen")


def edit_a_pen_key(app, files, table, problems):
    key = wait_until(lambda: find(app, Atspi.Role.PUSH_BUTTON, starts=english(table, "笔按键")),
                     20, "a pen button")
    before_name = key.get_name()
    before = files.doc()
    do_action(key)
    mouse = english(table, "鼠标按键")
    page = wait_until(lambda: find(app, Atspi.Role.RADIO_BUTTON, mouse), 20, "the key editor")
    do_action(page)
    wanted = english(table, "鼠标中键")
    if before_name.endswith(wanted):
        wanted = english(table, "鼠标右键")
    do_action(wait_until(lambda: find(app, Atspi.Role.RADIO_BUTTON, wanted), 20, wanted))
    start = len(files.records())
    closes = [n for n, r, name in walk(app)
              if r == Atspi.Role.PUSH_BUTTON and name == english(table, "关闭")]
    # The editor's close button is the one that came with it (the window has its own).
    do_action(closes[-1])
    wait_until(lambda: find(app, Atspi.Role.RADIO_BUTTON, mouse) is None, 20, "the editor to close")
    files.settle()
    after = files.doc()
    if after == before:
        problems.append("the key editor's change was not stored")
    if 4 not in cmds_since(files, start):
        problems.append("the key editor's change sent no command 4")
    renamed = find(app, Atspi.Role.PUSH_BUTTON, starts=english(table, "笔按键"))
    print(f"  pen key: '{before_name}' -> '{renamed.get_name() if renamed else '?'}'")


def main():
    pid, work, lang = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    table = json.load(open(lang, encoding="utf-8"))
    files = Files(work)
    app = find_app(pid, 90)
    problems = []
    pages = [english(table, k) for k in ("数位笔", "设备", "设置")]
    wait_until(lambda: find(app, Atspi.Role.PAGE_TAB, pages[0]), 90, "the pen page option")

    if find(app, Atspi.Role.FRAME) is None:
        problems.append("the main window is not announced as a frame")

    tabs = {
        english(table, "设备"): [english(table, "工作区域"), english(table, "快捷键")],
        english(table, "设置"): [english(table, k) for k in ("备份", "该设备", "关于", "通用")],
    }
    for page in pages:
        print(f"page {page}")
        choose(app, page)
        done = set()
        for tab in [None] + tabs.get(page, []):
            if tab is not None:
                choose(app, tab, "tab")
                print(f" tab {tab}")
            for name in options_here(app):
                if name not in done:
                    done.add(name)
                    same_either_way(app, files, Atspi.Role.CHECK_BOX, name, problems)
        if page == pages[0]:
            edit_a_pen_key(app, files, table, problems)

    if problems:
        print("FAIL:", file=sys.stderr)
        for p in problems:
            print("  " + p, file=sys.stderr)
        return 1
    print("every way in agrees")
    return 0


if __name__ == "__main__":
    sys.exit(main())
