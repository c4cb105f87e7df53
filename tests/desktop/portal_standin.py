#!/usr/bin/env python3
"""A stand-in for the desktop portal's global shortcuts on the session bus, for tests.

It owns org.freedesktop.portal.Desktop and serves org.freedesktop.portal.GlobalShortcuts at
/org/freedesktop/portal/desktop: CreateSession and BindShortcuts answer through the Response
signal of their request objects, and a session's Close ends it. Every call is appended as one
JSON line to the record file. The test drives it through org.tablet.test.PortalControl:
Activate(shortcut) sends Activated on the newest session; Refuse(true) makes BindShortcuts
answer "cancelled".

    portal_standin.py <record file>
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

BUS_NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
SHORTCUTS = "org.freedesktop.portal.GlobalShortcuts"
REQUEST = "org.freedesktop.portal.Request"
SESSION = "org.freedesktop.portal.Session"
CONTROL = "org.tablet.test.PortalControl"


def sender_part(sender):
    return sender.lstrip(":").replace(".", "_")


class Request(dbus.service.Object):
    @dbus.service.signal(REQUEST, signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.path = path
        self.portal = portal

    @dbus.service.method(SESSION, in_signature="", out_signature="")
    def Close(self):
        self.portal.record({"call": "Close", "session": self.path})
        self.portal.sessions.discard(self.path)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, record_path):
        super().__init__(bus, PATH)
        self.bus = bus
        self.record_path = record_path
        self.sessions = set()
        self.newest = None
        self.refuse = False
        self.keep = []

    def record(self, line):
        with open(self.record_path, "a") as out:
            out.write(json.dumps(line) + "\n")

    def answer(self, sender, token, response, results):
        path = "%s/request/%s/%s" % (PATH, sender_part(sender), token)
        request = Request(self.bus, path)
        self.keep.append(request)
        # After the method's reply, as a real portal does.
        GLib.idle_add(lambda: (request.Response(dbus.UInt32(response),
                                                dbus.Dictionary(results, signature="sv")),
                               request.remove_from_connection(), False)[-1])
        return dbus.ObjectPath(path)

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SHORTCUTS and name == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("no such property",
                                            name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(SHORTCUTS, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        token = str(options.get("session_handle_token", "s"))
        session = "%s/session/%s/%s" % (PATH, sender_part(sender), token)
        self.record({"call": "CreateSession", "session": session})
        self.keep.append(Session(self.bus, session, self))
        self.sessions.add(session)
        return self.answer(sender, str(options["handle_token"]), 0, {"session_handle": session})

    @dbus.service.method(SHORTCUTS, in_signature="oa(sa{sv})sa{sv}", out_signature="o",
                         sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        bound = [{"id": str(sid), "description": str(props.get("description", "")),
                  "preferred_trigger": str(props.get("preferred_trigger", ""))}
                 for sid, props in shortcuts]
        self.record({"call": "BindShortcuts", "session": str(session), "shortcuts": bound})
        token = str(options["handle_token"])
        if self.refuse or str(session) not in self.sessions:
            return self.answer(sender, token, 1, {})
        self.newest = str(session)
        results = {"shortcuts": dbus.Array(
            [dbus.Struct((s["id"], dbus.Dictionary({"trigger_description": s["preferred_trigger"]},
                                                   signature="sv"))) for s in bound],
            signature="(sa{sv})")}
        return self.answer(sender, token, 0, results)

    @dbus.service.signal(SHORTCUTS, signature="osta{sv}")
    def Activated(self, session, shortcut, timestamp, options):
        pass

    @dbus.service.method(CONTROL, in_signature="s", out_signature="b")
    def Activate(self, shortcut):
        if self.newest not in self.sessions:
            return False
        self.Activated(dbus.ObjectPath(self.newest), shortcut, dbus.UInt64(0),
                       dbus.Dictionary({}, signature="sv"))
        return True

    @dbus.service.method(CONTROL, in_signature="b", out_signature="")
    def Refuse(self, refuse):
        self.refuse = bool(refuse)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, sys.argv[1])
    name = dbus.service.BusName(BUS_NAME, bus, do_not_queue=True)
    portal.record({"ready": True})
    GLib.MainLoop().run()
    del name


if __name__ == "__main__":
    main()
