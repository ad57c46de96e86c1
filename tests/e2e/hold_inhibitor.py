"""Holds an inhibitor on the session bus's org.freedesktop.ScreenSaver, as a film player does
while it plays: prints the cookie, releases it on a line "release", and leaves the bus at the
end of its input. Runs under /usr/bin/python3, which sees Debian's python3-gi."""

import sys

from gi.repository import Gio, GLib

NAME = "org.freedesktop.ScreenSaver"


def call(bus, method, args, reply):
    return bus.call_sync(NAME, "/org/freedesktop/ScreenSaver", NAME, method, args,
                         GLib.VariantType(reply) if reply else None, Gio.DBusCallFlags.NONE, 5000, None)


bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
(cookie,) = call(bus, "Inhibit", GLib.Variant("(ss)", ("hold_inhibitor", "playing a film")), "(u)").unpack()
print(cookie, flush=True)
for line in sys.stdin:
    if line.strip() == "release":
        call(bus, "UnInhibit", GLib.Variant("(u)", (cookie,)), None)
        print("released", flush=True)
