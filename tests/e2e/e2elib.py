"""Helpers for the end-to-end drivers run by with_x_session.sh: start the editor and the accessibility bus,
wait with deadlines, find windows with xdotool, read the editor as a screen reader does (pyatspi), and save
the Xvfb screen as a PNG."""

import ctypes
import os
import select
import signal
import struct
import subprocess
import sys
import threading
import time
import zlib


class E2EFailure(Exception):
    pass


def log(text):
    print(text, flush=True)


def log_editor_output(log_file, path):
    """After a failure: the last of what the editor wrote (its log file, flushed first) into the test's log."""
    log_file.flush()
    with open(path, errors="replace") as f:
        tail = f.read()[-3000:]
    if tail.strip():
        log("editor output:\n" + tail)


def wait_for(what, probe, timeout, interval=0.2, alive=None):
    """Calls probe until it returns something true and returns that; fails after timeout seconds, or at
    once when alive (a process) has exited."""
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if alive is not None and alive.poll() is not None:
            raise E2EFailure(f"{what}: the editor exited with status {alive.returncode} first")
        if time.monotonic() >= deadline:
            raise E2EFailure(f"{what}: nothing after {timeout} s")
        time.sleep(interval)


class Processes:
    """Starts child processes in their own process groups and ends them all, children included."""

    def __init__(self):
        self.started = []

    def start(self, args, **kwargs):
        proc = subprocess.Popen(args, start_new_session=True, **kwargs)
        self.started.append(proc)
        return proc

    def stop(self, proc):
        """Ends one started process and its group."""
        self._stop([proc])

    def stop_all(self):
        self._stop(self.started)

    def _stop(self, procs):
        for proc in reversed(procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for proc in reversed(procs):
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass
            # The group may outlive its leader (a bus daemon the launcher started).
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                pass


def start_accessibility_bus(procs):
    """Starts the AT-SPI bus on this D-Bus session and waits until it answers."""
    launcher = next((p for p in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher")
                     if os.access(p, os.X_OK)), None)
    if launcher is None:
        raise E2EFailure("at-spi-bus-launcher is not installed (package at-spi2-core)")
    procs.start([launcher, "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def bus_address():
        # Asking before the launcher owns the name would make D-Bus activate a second launcher.
        owned = subprocess.run(["dbus-send", "--session", "--dest=org.freedesktop.DBus", "--print-reply=literal",
                                "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                               capture_output=True, text=True, timeout=10)
        if "true" not in owned.stdout:
            return False
        r = subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply=literal",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                           capture_output=True, text=True, timeout=10)
        return r.returncode == 0 and r.stdout.strip()
    wait_for("the accessibility bus", bus_address, 15)


def xdotool(*args, check=False):
    r = subprocess.run(["xdotool", *args], capture_output=True, text=True, timeout=20)
    if check and r.returncode != 0:
        raise E2EFailure(f"xdotool {' '.join(args)} failed: {r.stderr.strip()}")
    return r


def find_windows(name_regex):
    """X window ids of mapped windows whose title matches name_regex."""
    r = xdotool("search", "--onlyvisible", "--name", name_regex)
    return [w for w in r.stdout.split() if w.strip()]


def window_name(window_id):
    return xdotool("getwindowname", window_id).stdout.strip()


# --- Responsiveness seen from the X server ------------------------------------------------------------

class _XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XMap(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _XClientMessage), ("xmap", _XMap), ("pad", ctypes.c_long * 24)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("pad", ctypes.c_char * 256)]


_UNMAP_NOTIFY, _MAP_NOTIFY, _CLIENT_MESSAGE = 18, 19, 33
_STRUCTURE_NOTIFY_MASK, _SUBSTRUCTURE_NOTIFY_MASK = 1 << 17, 1 << 19


class XWatch:
    """A connection of its own to the X server that sees top-level windows being mapped (with no window
    manager they are the root window's children) and asks a window's owner for a _NET_WM_PING, which
    the owner answers from its event loop: the time an answer takes is how long that loop was busy."""

    def __init__(self):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XDefaultRootWindow", "XInternAtom"):
            getattr(self.x, name).restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # A window may be gone by the time it is asked about; Xlib's own handler would end the process.
        self._handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda _d, _e: 0)
        self.x.XSetErrorHandler(self._handler)
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise E2EFailure("cannot open the X display")
        self.root = self.x.XDefaultRootWindow(self.display)
        self.protocols = self.x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        self.ping_atom = self.x.XInternAtom(self.display, b"_NET_WM_PING", 0)
        # Maps of top-level windows come with the root's substructure events; Qt sends its answers to a
        # ping with the root's structure events.
        self.x.XSelectInput(self.display, self.root, _SUBSTRUCTURE_NOTIFY_MASK | _STRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.display)
        self.fd = self.x.XConnectionNumber(self.display)
        self.mapped = []  # (monotonic time, window id) of every top-level window mapped
        self.viewable = set()  # top-level windows mapped now
        self.answers = {}  # ping serial -> monotonic time of the answer
        self.serial = 0

    def close(self):
        self.x.XCloseDisplay(self.display)

    def size(self, window):
        attributes = _XWindowAttributes()
        if not self.x.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        return attributes.width, attributes.height

    def pump(self, timeout):
        """Reads what the server sent, waiting up to timeout seconds for the first of it."""
        if not self.x.XPending(self.display):
            ready, _, _ = select.select([self.fd], [], [], timeout)
            if not ready:
                return
        event = _XEvent()
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, ctypes.byref(event))
            now = time.monotonic()
            if event.type == _MAP_NOTIFY:
                self.mapped.append((now, event.xmap.window))
                self.viewable.add(event.xmap.window)
            elif event.type == _UNMAP_NOTIFY:
                self.viewable.discard(event.xmap.window)
            elif (event.type == _CLIENT_MESSAGE and event.xclient.message_type == self.protocols
                  and event.xclient.data[0] == self.ping_atom):
                self.answers[event.xclient.data[1]] = now

    def mark(self):
        """A mark for wait_mapped: the windows mapped so far."""
        self.pump(0)
        return len(self.mapped)

    def wait_mapped(self, accept, timeout, alive=None, since=0):
        """(time, window) of the first top-level window mapped after the mark since for which
        accept(window) holds."""
        deadline = time.monotonic() + timeout
        seen = since
        while True:
            while seen < len(self.mapped):
                when, window = self.mapped[seen]
                seen += 1
                if accept(window):
                    return when, window
            if alive is not None and alive.poll() is not None:
                raise E2EFailure(f"the editor exited with status {alive.returncode} before its window was mapped")
            if time.monotonic() >= deadline:
                raise E2EFailure(f"no window was mapped within {timeout} s")
            self.pump(0.05)

    def ping(self, window, timeout):
        """Seconds until window's owner answers a ping, or None after timeout seconds."""
        self.serial += 1
        serial = self.serial
        event = _XEvent()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.protocols
        event.xclient.format = 32
        event.xclient.data[0] = self.ping_atom
        event.xclient.data[1] = serial
        event.xclient.data[2] = window
        sent = time.monotonic()
        self.x.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.display)
        while serial not in self.answers:
            left = sent + timeout - time.monotonic()
            if left <= 0:
                return None
            self.pump(left)
        return self.answers.pop(serial) - sent


class GapProbe:
    """Pings a window every few milliseconds on a thread of its own and keeps the longest answer: the
    longest time the owner's event loop could not have answered an input event."""

    def __init__(self, window, interval=0.005):
        self.window, self.interval = window, interval
        self.longest = 0.0
        self.pings = 0
        self._stop = threading.Event()
        self._thread = None

    def __enter__(self):
        self._watch = XWatch()
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        return self

    def _run(self):
        while not self._stop.is_set():
            answer = self._watch.ping(self.window, 30)
            if answer is None:
                self.longest = max(self.longest, 30.0)
                return
            self.pings += 1
            self.longest = max(self.longest, answer)
            self._stop.wait(self.interval)

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join(timeout=35)
        self._watch.close()
        return False


def cpu_seconds(pid):
    """User and system CPU time the process has used so far, from /proc/<pid>/stat."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # Fields 14 and 15 (utime, stime) of the whole line; the split above starts at field 3.
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def wait_idle(pid, quiet=0.5, timeout=60):
    """Waits until the process has used less than 4% of a CPU over the last quiet seconds (its
    background work is done; a blinking caret or a clock costs less). Returns the seconds it waited, or
    None after timeout seconds, with how much of a CPU it used over the last quiet seconds then."""
    start = time.monotonic()
    samples = [(start, cpu_seconds(pid))]
    while True:
        time.sleep(0.05)
        now = time.monotonic()
        samples.append((now, cpu_seconds(pid)))
        while len(samples) > 2 and now - samples[1][0] >= quiet:
            samples.pop(0)
        used = (samples[-1][1] - samples[0][1]) / max(now - samples[0][0], 1e-9)
        if now - samples[0][0] >= quiet and used < 0.04:
            return now - start, used
        if now - start > timeout:
            return None, used


# --- AT-SPI -------------------------------------------------------------------------------------------

def atspi():
    try:
        import pyatspi  # noqa: F401 (imported here so a missing module fails the test with a clear line)
    except ImportError as e:
        raise E2EFailure(f"python3 cannot import pyatspi (package python3-pyatspi): {e}")
    import pyatspi
    return pyatspi


def find_application(pyatspi, name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and (app.name or "").lower() == name.lower():
            return app
    return None


def application_of(pyatspi, pid):
    """The accessible application of the process pid, or None while it is not published."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(node, max_depth=40, max_nodes=20000):
    """Every accessible below node, breadth first, bounded so a broken tree cannot hang a test."""
    queue, seen = [(node, 0)], 0
    while queue and seen < max_nodes:
        current, depth = queue.pop(0)
        seen += 1
        yield current
        if depth >= max_depth:
            continue
        try:
            count = current.childCount
        except Exception:
            continue
        for i in range(count):
            try:
                child = current.getChildAtIndex(i)
            except Exception:
                child = None
            if child is not None:
                queue.append((child, depth + 1))


def role_name(node):
    try:
        return node.getRoleName()
    except Exception:
        return "?"


def find_named(pyatspi, pid, name, roles, under=None):
    """The first accessible named name with one of roles (below under, or in the whole application)."""
    root = under if under is not None else application_of(pyatspi, pid)
    if root is None:
        return None
    for node in walk(root):
        if (node.name or "") == name and role_name(node) in roles:
            return node
    return None


PRESS = {"Press", "press", "Click", "click", "activate"}


def act(node, names=PRESS):
    """Runs the first of the node's actions whose name is in names (by default, a press)."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in names:
            action.doAction(i)
            return
    raise E2EFailure(f"'{node.name}' offers none of the actions {sorted(names)}")


def text_of(node):
    """The whole text of an accessible with a Text interface, or None."""
    try:
        text = node.queryText()
    except Exception:
        return None
    return text.getText(0, -1)


# --- Screenshot -----------------------------------------------------------------------------------------

def xwd_to_png(xwd_path, png_path):
    """Writes the XWD image that Xvfb keeps of its screen (-fbdir) as a PNG; returns the number of distinct
    colours in a sample of its pixels, so a caller can tell an empty screen from a drawn one."""
    with open(xwd_path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, version, fmt, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
    if version != 7 or fmt != 2 or bits_per_pixel != 32 or depth != 24:
        raise E2EFailure(f"unexpected XWD image: version {version}, format {fmt}, {bits_per_pixel} bpp")
    offset = header_size + ncolors * 12
    # 32-bit pixels 0x00RRGGBB; LSB first stores them B, G, R, pad.
    b_i, g_i, r_i = (0, 1, 2) if byte_order == 0 else (3, 2, 1)
    rows, colours = [], set()
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * 4]
        rgb = bytearray(width * 3)
        rgb[0::3] = line[r_i::4]
        rgb[1::3] = line[g_i::4]
        rgb[2::3] = line[b_i::4]
        rows.append(b"\x00" + bytes(rgb))
        if y % 8 == 0:
            colours.update(bytes(rgb[x:x + 3]) for x in range(0, len(rgb), 24))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
           chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
    with open(png_path, "wb") as f:
        f.write(png)
    return len(colours)


class Screen:
    """One picture of the Xvfb screen (-fbdir), read for its pixels: pixel(x, y) is (r, g, b)."""

    def __init__(self, xwd_path):
        with open(xwd_path, "rb") as f:
            self.data = f.read()
        fields = struct.unpack(">25I", self.data[:100])
        header_size, version, fmt, depth, self.width, self.height = fields[:6]
        byte_order, bits_per_pixel, self.bytes_per_line, ncolors = fields[7], fields[11], fields[12], fields[19]
        if version != 7 or fmt != 2 or bits_per_pixel != 32 or depth != 24:
            raise E2EFailure(f"unexpected XWD image: version {version}, format {fmt}, {bits_per_pixel} bpp")
        self.offset = header_size + ncolors * 12
        self.order = (2, 1, 0) if byte_order == 0 else (1, 2, 3)

    def pixel(self, x, y):
        i = self.offset + y * self.bytes_per_line + x * 4
        r, g, b = self.order
        return self.data[i + r], self.data[i + g], self.data[i + b]

    def crop_png(self, png_path, x0, y0, w, h, scale=1):
        """Writes the rectangle as a PNG, each pixel scale times in each direction."""
        rows = []
        for y in range(y0, y0 + h):
            line = bytearray()
            for x in range(x0, x0 + w):
                line += bytes(self.pixel(x, y)) * scale
            rows.extend([b"\x00" + bytes(line)] * scale)

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
        with open(png_path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w * scale, h * scale, 8, 2, 0, 0, 0))
                    + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


def screen():
    return Screen(os.path.join(os.environ["E2E_FBDIR"], "Xvfb_screen0"))


def run(main):
    """Runs a driver's main(procs) and turns its outcome into the exit status; ends every started process."""
    procs = Processes()
    status = 1

    signals = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)

    def ignore_signals():
        # A group-wide TERM arrives more than once (timeout passes it on); once is enough to clean up.
        for signum in signals:
            signal.signal(signum, signal.SIG_IGN)

    def stopped(signum, _frame):
        ignore_signals()
        raise E2EFailure(f"stopped by signal {signum}")
    for signum in signals:
        signal.signal(signum, stopped)
    try:
        main(procs)
        log("PASS")
        status = 0
    except E2EFailure as e:
        log(f"FAIL: {e}")
    finally:
        ignore_signals()
        procs.stop_all()
    sys.exit(status)
