"""The splash is seen. The editor starts with a large file named on the command line, so that its first
start-up step (which loads that file) takes a while, once on the bare X server and once under a window
manager that maps a window a little after the window asks, as desktop managers do (e2ewm.py). The screen
itself is read, not the accessibility bus: while the step runs the splash must be on it, painted (the blue
bar and strip, the white face, the step's name in yellow on the strip), and when the splash goes the main
window must already be drawn where it stood. Run through e2e_splash.sh, which provides the X server, the
D-Bus session and the temporary folders; the pictures are left in the folder given."""

import os
import random
import signal
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402

SPLASH_SIZE = (420, 250)
BLUE = (0, 0, 160)
WHITE = (255, 255, 255)


def splash_origin(shot):
    # Centred on the screen, which has no panels.
    return (shot.width - SPLASH_SIZE[0]) // 2, (shot.height - SPLASH_SIZE[1]) // 2


def splash_state(shot):
    """'painted' when the splash's blue bar, white face and yellow status text are all on the screen,
    'absent' when none of its blue is, 'unpainted' otherwise."""
    sx, sy = splash_origin(shot)
    bar = [shot.pixel(sx + x, sy + y) for y in range(20, 200, 15) for x in (4, 16, 30)]
    face = [shot.pixel(sx + x, sy + y) for y in (190, 200, 210) for x in range(60, 400, 30)]
    strip = [shot.pixel(sx + x, sy + y) for y in range(228, 246, 2) for x in range(40, 200, 2)]
    blue = sum(p == BLUE for p in bar)
    if blue == 0:
        return "absent"
    yellow = any(r > 180 and g > 180 and b < 110 for r, g, b in strip)
    if blue == len(bar) and all(p == WHITE for p in face) and yellow:
        return "painted"
    return "unpainted"


def drawn_where_the_splash_was(shot):
    """Whether something other than the black of an empty or unpainted screen covers the splash's place."""
    sx, sy = splash_origin(shot)
    samples = [shot.pixel(sx + x, sy + y) for y in range(10, SPLASH_SIZE[1], 20) for x in range(10, SPLASH_SIZE[0], 20)]
    return sum(p != (0, 0, 0) for p in samples) > len(samples) * 0.9


def stop(proc):
    if proc.poll() is None:
        try:
            os.killpg(proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait(timeout=5)


def start_up(procs, exe, tmp, big, out_dir, label):
    """Starts the editor on big and watches the screen until the splash has gone; returns the picture of the
    painted splash."""
    editor_log = open(os.path.join(tmp, f"editor-{label}.log"), "w")
    editor = procs.start([exe, big], cwd=os.path.join(tmp, "work"), stdin=subprocess.DEVNULL,
                         stdout=editor_log, stderr=subprocess.STDOUT)
    try:
        started = time.monotonic()
        painted_at = None
        unpainted = 0
        shot_path = os.path.join(out_dir, f"e2e_splash_{label}.png")
        while True:
            if editor.poll() is not None:
                raise E2EFailure(f"{label}: the editor exited with status {editor.returncode}")
            if time.monotonic() - started > 60:
                raise E2EFailure(f"{label}: the splash did not come and go within 60 s")
            shot = e2elib.screen()
            state = splash_state(shot)
            if state == "painted" and painted_at is None:
                painted_at = time.monotonic() - started
                sx, sy = splash_origin(shot)
                shot.crop_png(shot_path, sx - 20, sy - 20, SPLASH_SIZE[0] + 40, SPLASH_SIZE[1] + 40)
                log(f"{label}: the splash is painted {painted_at:.2f} s after the start: {shot_path}")
            elif state == "unpainted":
                unpainted += 1
            elif state == "absent" and painted_at is not None:
                if not drawn_where_the_splash_was(shot):
                    raise E2EFailure(f"{label}: the splash went before the main window was drawn")
                log(f"{label}: the splash went {time.monotonic() - started:.2f} s after the start, over a drawn "
                    "main window")
                return
            elif state == "absent" and drawn_where_the_splash_was(shot):
                raise E2EFailure(f"{label}: the main window came without the splash ever being painted "
                                 f"({unpainted} pictures of an unpainted splash)")
            time.sleep(0.02)
    except E2EFailure:
        e2elib.log_editor_output(editor_log, os.path.join(tmp, f"editor-{label}.log"))
        raise
    finally:
        stop(editor)


def main(procs):
    exe, out_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    tmp = os.environ["E2E_TMP"]
    os.makedirs(out_dir, exist_ok=True)
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=0\n")

    # Some 20 MB of prose: reading it into Document 1 is the first step's long part.
    big = os.path.join(tmp, "work", "large.txt")
    words = "the quick brown fox jumps over the lazy dog lorem ipsum dolor sit amet".split()
    rng = random.Random(7)
    with open(big, "w") as f:
        for _ in range(250000):
            f.write(" ".join(rng.choice(words) for _ in range(14)) + "\n")

    start_up(procs, exe, tmp, big, out_dir, "bare")

    wm = procs.start([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "e2ewm.py"), "150"],
                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    ready = wm.stdout.readline().strip()
    if ready != "ready":
        raise E2EFailure(f"the window manager did not start: {ready!r}")
    start_up(procs, exe, tmp, big, out_dir, "window-manager")


if __name__ == "__main__":
    e2elib.run(main)
