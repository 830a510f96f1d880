"""What a desktop user expects, in the real editor on a bare X server: the ruler stands over a document with
indents and marks them where the text's lines start (read off the screen against the text's own character
positions, which AT-SPI gives), dragging its first-line marker moves that paragraph's first line, which a
save then writes; a close prompt opens centred over the main window; and the main window comes back where it
was left after Exit and a new start. Run through e2e_desktop.sh, which provides the X server, the D-Bus
session and the temporary folders; the pictures are left in the folder given."""

import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402

FIRST = ("First paragraph, with a first line one centimetre in, the other lines two centimetres in and three "
         "centimetres kept free on the right, long enough to wrap over several lines.")
SECOND = "Second paragraph, its first line one centimetre in."
# Paragraph 1: left indent 2 cm, first line -1 cm, right indent 3 cm, tab stops at 4 and 6 cm.
# Paragraph 2: first line 1 cm.
RTF = ("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs18"
       "\\pard\\li1134\\fi-567\\ri1701\\tx2268\\tx3402 " + FIRST + "\\par"
       "\\pard\\fi567 " + SECOND + "\\par}")
CM = 1440 / 2.54 / 15  # pixels per centimetre as the document lays text out


def geometry(window):
    out = e2elib.xdotool("getwindowgeometry", window, check=True).stdout
    x, y = map(int, re.search(r"Position: (-?\d+),(-?\d+)", out).groups())
    w, h = map(int, re.search(r"Geometry: (\d+)x(\d+)", out).groups())
    return x, y, w, h


def start_editor(procs, exe, tmp, run, *args):
    log_file = open(os.path.join(tmp, f"editor-{run}.log"), "w")
    editor = procs.start([exe, *args], cwd=os.path.join(tmp, "work"), stdin=subprocess.DEVNULL,
                         stdout=log_file, stderr=subprocess.STDOUT)
    window = wait_for("the main window", lambda: e2elib.find_windows(r"^Quillora$"), 30, alive=editor)[0]
    return editor, window


def accessible(pyatspi, pid, test):
    app = e2elib.application_of(pyatspi, pid)
    if app is None:
        return None
    for node in e2elib.walk(app):
        try:
            if test(node):
                return node
        except Exception:
            continue
    return None


def extents(pyatspi, node):
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return x, y, w, h


def char_x(pyatspi, text_box, offset):
    x, _y, _w, _h = text_box.queryText().getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
    return x


def is_white(p):
    return min(p) >= 245


def marker_on_ruler(shot, x, y):
    """A marker's body at column x of row y: not the strip's white, with white a little to either side."""
    return not is_white(shot.pixel(x, y)) and is_white(shot.pixel(x - 9, y)) and is_white(shot.pixel(x + 9, y))


def main(procs):
    exe, out_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    tmp = os.environ["E2E_TMP"]
    os.makedirs(out_dir, exist_ok=True)
    pyatspi = e2elib.atspi()
    e2elib.start_accessibility_bus(procs)
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=0\n")
    path = os.path.join(tmp, "work", "indents.rtf")
    with open(path, "w") as f:
        f.write(RTF)

    editor, window = start_editor(procs, exe, tmp, 1, path)
    x, y, w, h = geometry(window)
    log(f"main window at {x},{y} {w}x{h}")
    if (w, h) == (900, 650) or w < 1024 * 0.7:
        raise E2EFailure(f"the main window does not use the screen: {w}x{h}")

    def text_box_probe(node):
        states = node.getState()
        return (states.contains(pyatspi.STATE_EDITABLE) and states.contains(pyatspi.STATE_MULTI_LINE)
                and FIRST[:20] in (e2elib.text_of(node) or ""))
    text_box = wait_for("the document's text over AT-SPI", lambda: accessible(pyatspi, editor.pid, text_box_probe),
                        30, interval=0.5, alive=editor)
    ruler = wait_for("the ruler over AT-SPI", lambda: accessible(
        pyatspi, editor.pid, lambda n: n.name == "Ruler" and e2elib.role_name(n) != "tool bar"), 10, alive=editor)
    rx, ry, rw, rh = extents(pyatspi, ruler)
    tx, ty, tw, th = extents(pyatspi, text_box)
    log(f"ruler at {rx},{ry} {rw}x{rh}; text at {tx},{ty} {tw}x{th}")
    e2elib.xdotool("windowfocus", "--sync", window)
    time.sleep(0.5)

    # The caret is in paragraph 1: its first line starts 1 cm from the text's edge, the others 2 cm.
    first_line = char_x(pyatspi, text_box, 0)
    zero = first_line - round(CM)
    shot = e2elib.screen()
    shot.crop_png(os.path.join(out_dir, "e2e_desktop_ruler.png"), tx - 10, ry - 4, min(tw + 20, shot.width - tx + 10),
                  ty - ry + 120)
    for name, mx, my in (("first-line", first_line, ry + 5), ("left", zero + round(2 * CM), ry + 15)):
        if not any(marker_on_ruler(shot, mx + d, my) for d in (-1, 0, 1)):
            raise E2EFailure(f"no {name} marker on the ruler at x {mx} (text starts at {first_line})")
    log(f"the ruler's first-line and left markers stand at {first_line} and {zero + round(2 * CM)}")

    # Into paragraph 2, whose first line is 1 cm in; its marker dragged 2 cm further.
    second = len(FIRST) + 1
    second_x = char_x(pyatspi, text_box, second)
    _cx, cy, _cw, ch = text_box.queryText().getCharacterExtents(second, pyatspi.DESKTOP_COORDS)
    e2elib.xdotool("mousemove", "--sync", str(second_x + 2), str(cy + ch // 2), "click", "1", check=True)
    time.sleep(0.3)
    grip = (second_x, ry + 5)
    e2elib.xdotool("mousemove", "--sync", str(grip[0]), str(grip[1]), "mousedown", "1", check=True)
    for step in (20, 50, round(2 * CM)):
        e2elib.xdotool("mousemove", "--sync", str(grip[0] + step), str(grip[1]), check=True)
        time.sleep(0.1)
    e2elib.xdotool("mouseup", "1", check=True)
    moved = wait_for("paragraph 2 to start 2 cm further in",
                     lambda: abs(char_x(pyatspi, text_box, second) - second_x - 2 * CM) <= 2, 10, alive=editor)
    time.sleep(0.3)
    shot = e2elib.screen()
    shot.crop_png(os.path.join(out_dir, "e2e_desktop_ruler_dragged.png"), tx - 10, ry - 30,
                  min(tw + 20, shot.width - tx + 10), ty - ry + 150)
    log(f"dragged: paragraph 2 now starts at {char_x(pyatspi, text_box, second)} ({moved})")
    e2elib.xdotool("key", "ctrl+s", check=True)

    def saved():
        with open(path, "rb") as f:
            data = f.read()
        return b"\\fi1701" in data and data
    wait_for("the save to write the new first-line indent (\\fi1701)", saved, 10, alive=editor)
    log("the save wrote the dragged indent")

    # A close prompt opens centred over the main window.
    e2elib.xdotool("type", "x", check=True)
    e2elib.xdotool("key", "ctrl+w", check=True)
    box = wait_for("the close prompt", lambda: [b for b in e2elib.find_windows(r"^Quillora$") if b != window], 10,
                   alive=editor)[0]
    bx, by, bw, bh = geometry(box)
    x, y, w, h = geometry(window)
    off = (bx + bw / 2 - (x + w / 2), by + bh / 2 - (y + h / 2))
    log(f"the close prompt at {bx},{by} {bw}x{bh}, {off} from the main window's centre")
    if abs(off[0]) > 2 or abs(off[1]) > 2:
        raise E2EFailure(f"the close prompt is not centred over the main window: {off}")
    e2elib.xdotool("key", "alt+c", check=True)
    wait_for("the prompt to close", lambda: box not in e2elib.find_windows(r"^Quillora$"), 10, alive=editor)

    # Moved and resized, the main window comes back there after Exit and a new start.
    e2elib.xdotool("windowmove", "--sync", window, "60", "40", check=True)
    e2elib.xdotool("windowsize", "--sync", window, "800", "600", check=True)
    time.sleep(1.5)
    e2elib.xdotool("windowfocus", "--sync", window)
    e2elib.xdotool("key", "ctrl+q", check=True)
    time.sleep(0.5)
    e2elib.xdotool("key", "alt+n", check=True)
    wait_for("the editor to exit", lambda: editor.poll() is not None, 15)
    editor, window = start_editor(procs, exe, tmp, 2)
    placed = geometry(window)
    log(f"after a new start the main window is at {placed}")
    if placed != (60, 40, 800, 600):
        raise E2EFailure(f"the main window came back at {placed}, not at 60,40 800x600")


if __name__ == "__main__":
    e2elib.run(main)
