"""The editor at twice the density: started with QT_SCALE_FACTOR=2 on a large screen, its window takes twice
the pixels, and the toolbar's New button shows the picture drawn from its double-size version (new@2x.png),
not the normal one blown up. The screenshot is kept as e2e_scale2.png to look at.
Run through e2e_scale2.sh, which provides the X server, the D-Bus session and the temporary folders."""

import os
import struct
import subprocess
import sys
import time
import zlib

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402

MAIN_TITLE = r"^Quillora( - \[Document 1\])?$"


def read_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGBA or RGB PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    pos, idat, width, height, channels = 8, b"", 0, 0, 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise E2EFailure(f"{path}: unsupported PNG")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:(x + 1) * channels]) + ((255,) if channels == 3 else ())
                     for x in range(width)])
        prev = line
    return width, height, rows


def over(rows, background):
    """The picture laid over a plain background."""
    return [[tuple((p[i] * p[3] + background[i] * (255 - p[3])) / 255 for i in range(3)) for p in row] for row in rows]


def area_scaled(rows, size):
    """Area-averaged to size x size (for a smaller size)."""
    n, out = len(rows), []
    f = n / size
    for y in range(size):
        line = []
        for x in range(size):
            acc, weight = [0.0, 0.0, 0.0], 0.0
            for sy in range(int(y * f), min(n, int((y + 1) * f + 0.999))):
                wy = min(sy + 1, (y + 1) * f) - max(sy, y * f)
                for sx in range(int(x * f), min(n, int((x + 1) * f + 0.999))):
                    w = wy * (min(sx + 1, (x + 1) * f) - max(sx, x * f))
                    if w > 0:
                        for i in range(3):
                            acc[i] += rows[sy][sx][i] * w
                        weight += w
            line.append(tuple(a / weight for a in acc))
        out.append(line)
    return out


def nearest_scaled(rows, size):
    n = len(rows)
    return [[rows[y * n // size][x * n // size] for x in range(size)] for y in range(size)]


def screen_pixels(shot_rows, x0, y0, size):
    return [[shot_rows[y0 + y][x0 + x] for x in range(size)] for y in range(size)]


def difference(a, b):
    return sum(abs(pa[i] - pb[i]) for ra, rb in zip(a, b) for pa, pb in zip(ra, rb) for i in range(3)) / (
        len(a) * len(a) * 3)


def best_match(shot_rows, reference, cx, cy, reach):
    """The smallest difference of reference placed around centre (cx, cy), within reach pixels."""
    size, best = len(reference), None
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            x0, y0 = cx - size // 2 + dx, cy - size // 2 + dy
            if x0 < 0 or y0 < 0 or y0 + size > len(shot_rows) or x0 + size > len(shot_rows[0]):
                continue
            d = difference(screen_pixels(shot_rows, x0, y0, size), reference)
            best = d if best is None or d < best else best
    return best


def new_button(pyatspi, pid):
    app = e2elib.application_of(pyatspi, pid)
    if app is None:
        return None
    for node in e2elib.walk(app):
        if (node.name or "") == "New" and e2elib.role_name(node) == "push button":
            parent = node.parent
            if parent is not None and e2elib.role_name(parent) == "tool bar":
                return node
    return None


def main(procs):
    exe, icons, out_dir = os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3]
    tmp = os.environ["E2E_TMP"]
    pyatspi = e2elib.atspi()
    e2elib.start_accessibility_bus(procs)
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=0\n")
    log_file = open(os.path.join(tmp, "editor.log"), "w")
    editor = procs.start([exe], cwd=os.path.join(tmp, "work"), stdin=subprocess.DEVNULL, stdout=log_file,
                         stderr=subprocess.STDOUT, env=dict(os.environ, QT_SCALE_FACTOR="2"))
    try:
        window = wait_for("the main window", lambda: e2elib.find_windows(MAIN_TITLE), 30, alive=editor)[0]
        button = wait_for("the New button over AT-SPI", lambda: new_button(pyatspi, editor.pid), 30, interval=0.5,
                          alive=editor)
        geometry = e2elib.xdotool("getwindowgeometry", window).stdout
        log(geometry.strip().replace("\n", "; "))
        width = int(geometry.split("Geometry:")[1].split("x")[0])
        if width < 1500:
            raise E2EFailure(f"the main window is {width} pixels wide: the scale factor did not apply")
        time.sleep(1.0)  # the last paint
        os.makedirs(out_dir, exist_ok=True)
        shot = os.path.join(out_dir, "e2e_scale2.png")
        colours = e2elib.xwd_to_png(os.path.join(os.environ["E2E_FBDIR"], "Xvfb_screen0"), shot)
        log(f"screenshot {shot} ({colours} colours sampled)")

        _, _, shot_rows = read_png(shot)
        x, y, w, h = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        log(f"New button at {x},{y} {w}x{h} as AT-SPI gives it")
        background = shot_rows[y * 2 + 1][x * 2 + 1] if x * 2 < len(shot_rows[0]) else shot_rows[y + 1][x + 1]
        # The button's picture is 16 points, 32 pixels here: the double-size picture scaled down to it, or
        # the normal one blown up.
        size = 32
        _, _, big = read_png(os.path.join(icons, "new@2x.png"))
        _, _, small = read_png(os.path.join(icons, "new.png"))
        sharp = area_scaled(over(big, background[:3]), size)
        blown = [nearest_scaled(over(small, background[:3]), size), area_scaled(over(small, background[:3]), 24)]
        # AT-SPI may give the extents in points or in pixels: both centres are tried.
        centres = [(x * 2 + w, y * 2 + h), (x + w // 2, y + h // 2)]
        d_sharp = min(d for cx, cy in centres if (d := best_match(shot_rows, sharp, cx, cy, 6)) is not None)
        d_blown = min(d for cx, cy in centres if (d := best_match(shot_rows, blown[0], cx, cy, 6)) is not None)
        log(f"difference from the double-size picture {d_sharp:.1f}, from the normal one blown up {d_blown:.1f}")
        if not d_sharp < 0.6 * d_blown:
            raise E2EFailure("the New button's picture is not drawn from its double-size version")
        if editor.poll() is not None:
            raise E2EFailure(f"the editor exited with status {editor.returncode}")
    except E2EFailure:
        e2elib.log_editor_output(log_file, os.path.join(tmp, "editor.log"))
        raise
    finally:
        log_file.close()


if __name__ == "__main__":
    e2elib.run(main)
