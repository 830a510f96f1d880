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
from e2elib import E2EFailure, log  # noqa: E402
from e2e_typing import KEYS, MARKER, WORDS, Editor, go_to_marker, quiet_settings, report_idle, save, type_keys  # noqa: E402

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
    quiet_settings()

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
        go_to_marker(watch, editor)
        type_keys(watch, editor, "keys in the middle")
        report_idle(editor, "background work after the keys")

        saved = save(watch, editor, path)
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
