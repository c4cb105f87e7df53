"""What the accessibility and keyboard tests share: finding the app on the AT-SPI bus, walking
its tree, reading the settings files and the driver simulator's record, and waiting on a
condition with a deadline."""
import json
import os
import time

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

POLL = 0.15


def wait_until(condition, seconds, what):
    """Polls `condition` until it returns something true or the deadline passes."""
    deadline = time.time() + seconds
    while True:
        got = condition()
        if got:
            return got
        if time.time() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        pump(POLL)


def pump(seconds):
    """Lets AT-SPI events arrive for a while (the GLib loop delivers them)."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def find_app(pid, wait):
    def look():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            try:
                if app is not None and app.get_process_id() == pid and app.get_child_count() > 0:
                    return app
            except Exception:  # an application that went away meanwhile
                pass
        return None
    return wait_until(look, wait, "the app on the accessibility bus")


def states(node):
    try:
        return node.get_state_set()
    except Exception:
        return None


def showing(node):
    s = states(node)
    return s is not None and s.contains(Atspi.StateType.SHOWING) and s.contains(Atspi.StateType.VISIBLE)


def walk(node, found=None, depth=0):
    """Every showing node under `node` as (node, role, name), in tree order."""
    if found is None:
        found = []
    if node is None or depth > 60:
        return found
    try:
        role = node.get_role()
        name = node.get_name() or ""
        count = node.get_child_count()
    except Exception:
        return found
    if depth > 0 and not showing(node):
        return found
    found.append((node, role, name))
    # A node that has gone away since its parent was read (the window changes while it is
    # walked) is passed over.
    for i in range(count):
        try:
            child = node.get_child_at_index(i)
        except Exception:
            continue
        walk(child, found, depth + 1)
    return found


def find(app, role, name=None, starts=None):
    for node, r, n in walk(app):
        if r == role and (name is None or n == name) and (starts is None or n.startswith(starts)):
            return node
    return None


def checked(node):
    s = states(node)
    return s is not None and (s.contains(Atspi.StateType.CHECKED) or s.contains(Atspi.StateType.SELECTED))


def sensitive(node):
    s = states(node)
    return s is not None and s.contains(Atspi.StateType.SENSITIVE)


def do_action(node):
    """The action a screen reader's activate sends: the first one."""
    action = node.get_action_iface()
    if action is None or action.get_n_actions() == 0:
        raise AssertionError(f"{node.get_role_name()} '{node.get_name()}' has no action")
    return action.do_action(0)


def announce(node):
    """Roughly what a screen reader says for a control: name, role, state, value."""
    try:
        parts = [node.get_name() or "(no name)", node.get_role_name()]
        s = states(node)
        if s is not None and s.contains(Atspi.StateType.CHECKABLE):
            parts.append("checked" if s.contains(Atspi.StateType.CHECKED) else "not checked")
        if node.get_role() == Atspi.Role.PAGE_TAB and s is not None:
            parts.append("selected" if s.contains(Atspi.StateType.SELECTED) else "")
        value = node.get_value_iface()
        if value is not None:
            parts.append(f"value {value.get_current_value():g}")
        text = node.get_text_iface()
        if text is not None and node.get_role() in (Atspi.Role.ENTRY, Atspi.Role.TEXT):
            parts.append(repr(text.get_text(0, -1)))
        return ", ".join(p for p in parts if p)
    except Exception as error:  # a control that went away
        return f"(gone: {error})"


class Files:
    """The settings files of the app and the driver simulator's record."""

    def __init__(self, work):
        self.data = os.path.join(work, "cfg", "Veltra", "data")
        self.record = os.path.join(work, "record.jsonl")
        self.autostart = os.path.join(work, "cfg", "autostart")

    def doc(self):
        return self._json(os.path.join(self.data, "EKeySetting.dt"))

    def settings(self):
        return self._json(os.path.join(self.data, "Setting.json"))

    def _json(self, path):
        try:
            with open(path, encoding="utf-8") as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    def records(self):
        try:
            with open(self.record, encoding="utf-8") as f:
                return [json.loads(line) for line in f if line.strip()]
        except (OSError, ValueError):
            return []

    def state(self):
        autostart = sorted(os.listdir(self.autostart)) if os.path.isdir(self.autostart) else []
        return (json.dumps(self.doc(), sort_keys=True), json.dumps(self.settings(), sort_keys=True),
                tuple(autostart), len(self.records()))

    def settle(self, seconds=20):
        """Waits until the files and the record stay the same over two polls in a row."""
        last = [None, 0.0]

        def still():
            now = self.state()
            if now != last[0]:
                last[0], last[1] = now, time.time()
            return time.time() - last[1] >= 0.6
        pump(0.2)
        wait_until(still, seconds, "the settings and the driver record to settle")


# What the app sends on its own clock, whatever the user does: the driver link's periodic
# registration and the battery question.
PERIODIC = {2, 17}


def cmds_since(files, start):
    """The command numbers the driver received since the `start`th record, in order, without
    the periodic ones."""
    return [r.get("cmd") for r in files.records()[start:] if r.get("cmd") not in PERIODIC]
