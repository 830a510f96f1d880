"""Helpers for the end-to-end drivers run by with_x_session.sh: start the editor and the accessibility bus,
wait with deadlines, find windows with xdotool, read the editor as a screen reader does (pyatspi), and save
the Xvfb screen as a PNG."""

import os
import signal
import struct
import subprocess
import sys
import time
import zlib


class E2EFailure(Exception):
    pass


def log(text):
    print(text, flush=True)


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

    def stop_all(self):
        for proc in reversed(self.started):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for proc in reversed(self.started):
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
