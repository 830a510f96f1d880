"""Typing in a large document as a user feels it, in the real editor: start it with a 10 MB RTF file of a
word processor's kind and with a 10 MB plain text file, and type 100 keys with xdotool at the start of
the text while the background layout runs, again once it has finished, and in the middle (after a
marker line found with Search > Find). Reports how
long the main window took to be mapped and to answer, the editor's CPU time per key (from
/proc/<pid>/stat, background work included) and the longest time its event loop did not answer the X server's pings meanwhile.
The figures are reported, never judged: the machine may be loaded. The test fails only when the
editor does not start, dies, or the typed keys do not land where they were typed (checked in the file
that Ctrl+S saves).
Run through e2e_typing.sh, which provides the X server, the D-Bus session and the temporary folders."""

import os
import random
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402

MB = 1024 * 1024
KEYS = 100
MARKER = "MIDDLEMARKER"
WORDS = ["the", "quick", "brown", "fox", "jumps", "over", "lazy", "dog", "lorem", "ipsum", "dolor", "sit", "amet",
         "consectetur", "adipiscing", "elit", "sed", "do", "eiusmod", "tempor", "incididunt", "labore", "magna"]


def prose(size, rng):
    """Paragraphs of words, mostly short, every 16th long enough to wrap several times."""
    out, length, paragraph = [], 0, 0
    while length < size:
        paragraph += 1
        target = rng.randint(400, 1200) if paragraph % 16 == 0 else rng.randint(20, 110)
        words, n = [], 0
        while n < target:
            word = rng.choice(WORDS)
            words.append(word)
            n += len(word) + 1
        line = " ".join(words) + "\n"
        out.append(line)
        length += len(line)
    return "".join(out)


def word_processor_rtf(size, rng):
    """An RTF file as office suites write them: a control word salad around every run, revision ids."""
    head = ("{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505\\stshfloch31506"
            "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
            "{\\f37\\fbidi \\fswiss\\fcharset0\\fprq2 Calibri;}}"
            "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}"
            "{\\stylesheet{\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault \\f37\\fs22 \\snext0 Normal;}}"
            "{\\*\\rsidtbl \\rsid1328\\rsid467543}{\\*\\generator Microsoft Word 11.0.0;}\\paperw12240\\paperh15840\n")
    out, length = [head], len(head)
    while length < size:
        runs = []
        for run in range(6):
            style = ("", "\\b\\cf2", "\\i\\ul")[run % 3]
            text = " ".join(rng.choice(WORDS) for _ in range(9))
            runs.append("{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 " + style + "\\insrsid1328\\charrsid467543 " + text + " }")
        paragraph = ("\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\sa160\\sl259\\slmult1\\widctlpar\\wrapdefault\\aspalpha"
                     "\\faauto\\adjustright\\rin0\\lin0\\itap0\\pararsid1328 \\rtlch\\fcs1 \\af31507\\afs22 \\ltrch\\fcs0 "
                     "\\f37\\fs22\\lang1033 " + "".join(runs) + "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1328 \\par }\n")
        out.append(paragraph)
        length += len(paragraph)
    out.append("}")
    return "".join(out)


class Editor:
    """The real editor started on a file, without accessibility (as most users run it)."""

    def __init__(self, procs, watch, exe, path, tmp, label):
        self.procs = procs
        env = {k: v for k, v in os.environ.items() if k not in ("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "QT_ACCESSIBILITY")}
        self.log = open(os.path.join(tmp, f"editor-{label}.log"), "w")
        since = watch.mark()
        started = time.monotonic()
        self.proc = procs.start([exe, path], cwd=os.path.join(tmp, "work"), env=env, stdin=subprocess.DEVNULL,
                                stdout=self.log, stderr=subprocess.STDOUT)

        def main_window(window):
            # The splash is the first window mapped, and smaller.
            size = watch.size(window)
            return size is not None and size[0] >= 500 and size[1] >= 400
        mapped, self.window = watch.wait_mapped(main_window, 60, alive=self.proc, since=since)
        answer = watch.ping(self.window, 60)
        if answer is None:
            raise E2EFailure(f"{label}: the main window did not answer within 60 s of being mapped")
        log(f"{label}: '{e2elib.window_name(str(self.window))}' mapped after {mapped - started:.3f} s, answering after "
            f"{mapped + answer - started:.3f} s, CPU {e2elib.cpu_seconds(self.proc.pid):.2f} s by then")

    def wait_loaded(self, timeout=60):
        """Waits until the file's load has ended. The window answers while a large file loads; a load that
        takes a while shows its application-modal progress, and keys typed meanwhile are the progress
        window's (a blocked window gets none), so typing waits for the progress to come and go, or not to
        come within a second and a half."""
        started = time.monotonic()
        seen = False
        while time.monotonic() - started < timeout:
            self.alive()
            shown = bool(e2elib.find_windows(r"^Quillora - Open$"))
            if shown:
                seen = True
            elif seen or time.monotonic() - started > 1.5:
                return
            time.sleep(0.05)
        raise E2EFailure(f"the load's progress was still shown after {timeout} s")

    def alive(self):
        if self.proc.poll() is not None:
            raise E2EFailure(f"the editor exited with status {self.proc.returncode}")

    def stop(self):
        self.procs.stop(self.proc)
        self.log.close()


def report_idle(editor, what):
    """Waits for the editor's background work to end and reports when it did, or that it did not."""
    waited, used = e2elib.wait_idle(editor.proc.pid, timeout=20)
    editor.alive()
    if waited is None:
        log(f"{what}: still working after 20 s ({100 * used:.0f}% of a CPU)")
    else:
        log(f"{what}: done {waited:.1f} s later, CPU {e2elib.cpu_seconds(editor.proc.pid):.2f} s in all")


def type_keys(watch, editor, what):
    """Types KEYS times 'x' and reports the CPU per key and the longest gap until all were handled."""
    pid = editor.proc.pid
    with e2elib.GapProbe(editor.window) as probe:
        cpu = e2elib.cpu_seconds(pid)
        started = time.monotonic()
        e2elib.xdotool("type", "--delay", "120", "--", "x" * KEYS, check=True)
        # The ping queues behind the keys: its answer comes once every key has been handled.
        if watch.ping(editor.window, 120) is None:
            raise E2EFailure(f"{what}: the editor did not answer within 120 s of the last key")
        took = time.monotonic() - started
        used = e2elib.cpu_seconds(pid) - cpu
    editor.alive()
    log(f"{what}: {used / KEYS * 1000:.1f} ms CPU per key, longest gap {probe.longest * 1000:.0f} ms "
        f"({probe.pings} pings), {took:.2f} s for {KEYS} keys typed 60 ms apart")


def quiet_settings():
    """Settings that start the editor without the tip of the day."""
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=0\n")


def go_to_marker(watch, editor):
    """Search > Find the marker line; the document has the focus again with the marker selected, and Right
    leaves the caret after it."""
    e2elib.xdotool("key", "--clearmodifiers", "ctrl+f", check=True)
    find = wait_for("the Find window", lambda: e2elib.find_windows(r"^Find$"), 10, alive=editor.proc)[0]
    e2elib.xdotool("windowfocus", "--sync", find, check=True)
    e2elib.xdotool("type", "--delay", "20", "--", MARKER, check=True)
    e2elib.xdotool("key", "Return", check=True)
    if watch.ping(editor.window, 60) is None:
        raise E2EFailure("the editor did not answer within 60 s of Find")
    e2elib.xdotool("windowfocus", "--sync", str(editor.window))
    e2elib.xdotool("key", "Right", check=True)


def save(watch, editor, path):
    """Ctrl+S, and the bytes of the saved file once the editor answers again."""
    before = os.stat(path).st_mtime_ns
    e2elib.xdotool("key", "ctrl+s", check=True)
    wait_for("the saved file", lambda: os.stat(path).st_mtime_ns != before, 60, alive=editor.proc)
    if watch.ping(editor.window, 120) is None:
        raise E2EFailure("the editor did not answer within 120 s of the save")
    with open(path, "rb") as f:
        return f.read()


def main(procs):
    exe = os.path.abspath(sys.argv[1])
    tmp = os.environ["E2E_TMP"]
    quiet_settings()

    rng = random.Random(18)
    text = prose(10 * MB, rng)
    half = text.index("\n", len(text) // 2) + 1
    text = text[:half] + MARKER + "\n" + text[half:]
    text_path = os.path.join(tmp, "large.txt")
    with open(text_path, "w") as f:
        f.write(text)
    rtf_path = os.path.join(tmp, "large.rtf")
    with open(rtf_path, "w") as f:
        f.write(word_processor_rtf(10 * MB, rng))
    log(f"files: {len(text) / MB:.1f} MB of plain text in {text.count(chr(10))} lines, "
        f"{os.path.getsize(rtf_path) / MB:.1f} MB of RTF")

    watch = e2elib.XWatch()
    try:
        rtf_editor = Editor(procs, watch, exe, rtf_path, tmp, "10 MB RTF")
        report_idle(rtf_editor, "10 MB RTF: background layout")
        rtf_editor.alive()
        rtf_editor.stop()

        editor = Editor(procs, watch, exe, text_path, tmp, "10 MB text")
        editor.wait_loaded()
        e2elib.xdotool("windowfocus", "--sync", str(editor.window))
        type_keys(watch, editor, "keys at the start, background layout running")
        report_idle(editor, "background layout after the keys")
        type_keys(watch, editor, "keys at the start, laid out")

        go_to_marker(watch, editor)  # in the middle of the text
        report_idle(editor, "after Find")
        type_keys(watch, editor, "keys in the middle, laid out")

        saved = save(watch, editor, text_path).decode()
        if not saved.startswith("x" * (2 * KEYS)) or saved.startswith("x" * (2 * KEYS + 1)):
            leading = len(saved) - len(saved.lstrip("x"))
            raise E2EFailure(f"the text starts with {leading} typed keys, not {2 * KEYS} "
                             f"({len(saved) - len(text)} characters more than loaded in all): {saved[:80]!r}")
        middle = saved.find(MARKER + "x" * KEYS + "\n")
        if middle < 0 or len(saved) != len(text) + 3 * KEYS:
            runs = [m.span() for m in re.finditer("x{3,}", saved)]
            raise E2EFailure(f"the keys typed in the middle are not in the saved file ({len(saved) - len(text)} "
                             f"characters more than loaded; runs of x at {runs[:10]})")
        log(f"the saved file holds the keys at the start and at {100 * middle / len(saved):.0f}% of the text")
        editor.stop()
    finally:
        watch.close()


if __name__ == "__main__":
    e2elib.run(main)
