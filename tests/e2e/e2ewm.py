"""A small window manager for the end-to-end drivers, so that the editor meets what it meets on a desktop: it
maps a window only when asked to (a MapRequest), a little later, as a real manager that decorates and places
windows does, and it keeps splash windows above the others
(and a window transient for a splash above that splash). It speaks to the X server through the system's
libX11 (ctypes), so it needs nothing beyond what the editor needs.

    python3 e2ewm.py [delay in ms]     (runs until killed; prints "ready" once it manages the screen)
"""

import ctypes
import select
import sys
import time

SUBSTRUCTURE_NOTIFY = 1 << 19
SUBSTRUCTURE_REDIRECT = 1 << 20
MAP_REQUEST = 20
CONFIGURE_REQUEST = 23
# XEvent is a union of 24 longs; the fields below are at their offsets on LP64.
EVENT_SIZE = 192


class WindowChanges(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("sibling", ctypes.c_ulong), ("stack_mode", ctypes.c_int)]


def main():
    delay = (int(sys.argv[1]) if len(sys.argv) > 1 else 150) / 1000.0
    x = ctypes.cdll.LoadLibrary("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XRaiseWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XConfigureWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.POINTER(WindowChanges)]
    x.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x.XPending.argtypes = [ctypes.c_void_p]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XGetTransientForHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)]
    x.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                     ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    # A window that goes away between a request and the answer is no error worth stopping for.
    handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
    ignore = handler_type(lambda _d, _e: 0)
    x.XSetErrorHandler.argtypes = [handler_type]
    x.XSetErrorHandler(ignore)

    dpy = x.XOpenDisplay(None)
    if not dpy:
        print("cannot open the display", flush=True)
        return 1
    root = x.XDefaultRootWindow(dpy)
    x.XSelectInput(dpy, root, SUBSTRUCTURE_REDIRECT | SUBSTRUCTURE_NOTIFY)
    x.XSync(dpy, 0)
    type_atom = x.XInternAtom(dpy, b"_NET_WM_WINDOW_TYPE", 0)
    splash_atom = x.XInternAtom(dpy, b"_NET_WM_WINDOW_TYPE_SPLASH", 0)

    def is_splash(window):
        actual, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if x.XGetWindowProperty(dpy, window, type_atom, 0, 16, 0, 0, ctypes.byref(actual), ctypes.byref(fmt),
                                ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0 or not data:
            return False
        try:
            if fmt.value != 32:
                return False
            atoms = ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))
            return any(atoms[i] == splash_atom for i in range(count.value))
        finally:
            x.XFree(data)

    print("ready", flush=True)
    pending = []  # (time to map, window)
    splashes = []
    over_splashes = []  # windows transient for a splash, kept above it as desktops keep a transient above its owner
    event = ctypes.create_string_buffer(EVENT_SIZE)
    fd = x.XConnectionNumber(dpy)
    while True:
        now = time.monotonic()
        due = [w for t, w in pending if t <= now]
        pending = [(t, w) for t, w in pending if t > now]
        for window in due:
            x.XMapWindow(dpy, window)
            owner = ctypes.c_ulong()
            if is_splash(window):
                splashes.append(window)
            elif x.XGetTransientForHint(dpy, window, ctypes.byref(owner)) and owner.value in splashes:
                over_splashes.append(window)
            for above in splashes + over_splashes:
                x.XRaiseWindow(dpy, above)
        if due:
            x.XFlush(dpy)
        if not x.XPending(dpy):
            timeout = max(0.0, min(t for t, _ in pending) - time.monotonic()) if pending else 1.0
            select.select([fd], [], [], timeout)
            continue
        x.XNextEvent(dpy, event)
        kind = ctypes.c_int.from_buffer(event, 0).value
        if kind == MAP_REQUEST:
            window = ctypes.c_ulong.from_buffer(event, 40).value
            pending.append((time.monotonic() + delay, window))
        elif kind == CONFIGURE_REQUEST:
            window = ctypes.c_ulong.from_buffer(event, 40).value
            changes = WindowChanges(*(ctypes.c_int.from_buffer(event, 48 + 4 * i).value for i in range(5)),
                                    ctypes.c_ulong.from_buffer(event, 72).value,
                                    ctypes.c_int.from_buffer(event, 80).value)
            mask = ctypes.c_ulong.from_buffer(event, 88).value
            x.XConfigureWindow(dpy, window, mask & 0x7F, ctypes.byref(changes))
            x.XFlush(dpy)


if __name__ == "__main__":
    sys.exit(main())
