#!/usr/bin/python3
"""Closes an X window as a window manager's close button does.

A window manager asks a window that takes part in the WM_DELETE_WINDOW
protocol to close itself with that client message, and kills the client
only when the window does not take part. This sends the message, or fails
when the window does not say it takes it, since the program would then
have no close of its own.
Usage: close_window.py WINDOW_ID (DISPLAY names the X server)
"""

import sys

from Xlib import X, display, protocol


def main():
    if len(sys.argv) != 2:
        print("usage: close_window.py WINDOW_ID", file=sys.stderr)
        return 2
    screen = display.Display()
    window = screen.create_resource_object("window", int(sys.argv[1], 0))
    delete = screen.intern_atom("WM_DELETE_WINDOW")
    if delete not in (window.get_wm_protocols() or []):
        print(f"window {sys.argv[1]} does not take WM_DELETE_WINDOW", file=sys.stderr)
        return 1
    message = protocol.event.ClientMessage(
        window=window,
        client_type=screen.intern_atom("WM_PROTOCOLS"),
        data=(32, [delete, X.CurrentTime, 0, 0, 0]),
    )
    window.send_event(message, event_mask=X.NoEventMask)
    screen.sync()
    return 0


if __name__ == "__main__":
    sys.exit(main())
