"""A file of millions of short lines as a user meets it, in the real editor: start it with 50 MB of lines
of 2 to 17 characters (mixed line ends at the end of the file), wait until the load's progress has gone,
type 100 keys at the start and 100 after a marker line in the middle (found with Search > Find), save
with Ctrl+S and compare the file with the loaded one and the keys. Figures are reported, never judged;
the test fails when the editor does not start, dies, or the saved file differs from what was typed.
Run through e2e_lines.sh, which provides the X server, the D-Bus session and the temporary folders."""

import os
import random
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402
from e2e_typing import KEYS, MARKER, WORDS, Editor, report_idle, type_keys  # noqa: E402

MB = 1024 * 1024


def short_lines(size, rng):
    out, length = [], 0
    while length < size:
        n = rng.randint(2, 17)
        line = " ".join(rng.choice(WORDS) for _ in range(4))[:n] + "\n"
        out.append(line)
        length += len(line)
    return out


def main(procs):
    exe = os.path.abspath(sys.argv[1])
    tmp = os.environ["E2E_TMP"]
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=0\n")

    lines = short_lines(50 * MB, random.Random(18))
    half = len(lines) // 2
    lines[half:half] = [MARKER + "\n"]
    # The last lines mix their ends, which the save must give back.
    tail = "".join(f"end {i}" + ("\r\n", "\n", "\r")[i % 3] for i in range(30))
    data = ("".join(lines) + tail).encode()
    path = os.path.join(tmp, "lines.txt")
    with open(path, "wb") as f:
        f.write(data)
    breaks = data.count(b"\n")
    log(f"file: {len(data) / MB:.1f} MB in {breaks} lines")

    watch = e2elib.XWatch()
    try:
        started = time.monotonic()
        editor = Editor(procs, watch, exe, path, tmp, "50 MB of lines")
        editor.wait_loaded(120)
        log(f"editable after {time.monotonic() - started:.2f} s, CPU {e2elib.cpu_seconds(editor.proc.pid):.2f} s by then")
        e2elib.xdotool("windowfocus", "--sync", str(editor.window))
        type_keys(watch, editor, "keys at the start")
        e2elib.xdotool("key", "--clearmodifiers", "ctrl+f", check=True)
        find = wait_for("the Find window", lambda: e2elib.find_windows(r"^Find$"), 10, alive=editor.proc)[0]
        e2elib.xdotool("windowfocus", "--sync", find, check=True)
        e2elib.xdotool("type", "--delay", "20", "--", MARKER, check=True)
        e2elib.xdotool("key", "Return", check=True)
        if watch.ping(editor.window, 60) is None:
            raise E2EFailure("the editor did not answer within 60 s of Find")
        e2elib.xdotool("windowfocus", "--sync", str(editor.window))
        e2elib.xdotool("key", "Right", check=True)
        type_keys(watch, editor, "keys in the middle")
        report_idle(editor, "background work after the keys")

        before = os.stat(path).st_mtime_ns
        e2elib.xdotool("key", "ctrl+s", check=True)
        wait_for("the saved file", lambda: os.stat(path).st_mtime_ns != before, 60, alive=editor.proc)
        if watch.ping(editor.window, 120) is None:
            raise E2EFailure("the editor did not answer within 120 s of the save")
        with open(path, "rb") as f:
            saved = f.read()
        cut = data.index(MARKER.encode()) + len(MARKER)
        expected = b"x" * KEYS + data[:cut] + b"x" * KEYS + data[cut:]
        if saved != expected:
            at = next((i for i, (a, b) in enumerate(zip(saved, expected)) if a != b), min(len(saved), len(expected)))
            raise E2EFailure(f"the saved file differs from the loaded one with the keys at byte {at} of {len(expected)}: "
                             f"{saved[max(0, at - 20):at + 20]!r} for {expected[max(0, at - 20):at + 20]!r}")
        log("the saved file is the loaded one with the keys typed at the start and in the middle")
        editor.stop()
    finally:
        watch.close()


if __name__ == "__main__":
    e2elib.run(main)
