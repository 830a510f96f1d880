"""Crash recovery seen from outside: text typed into Document 1 of the real editor reaches the journal in
~/.local/state/Quillora/recovery once the (shortened) idle time has passed; the editor is killed with
SIGKILL; the next start asks once whether to restore, the answer Yes is given over AT-SPI, and the restored
document reads back the typed text as a screen reader reads it.
Run through e2e_recovery.sh, which provides the X server, the D-Bus session and the temporary folders."""

import glob
import os
import signal
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402
from e2e_startup import click_into, document_text_box  # noqa: E402

MAIN_TITLE = r"^Quillora( - \[Document [0-9]+\])?$"
TYPED = "Kept through a crash 4711"
WINDOW_ROLES = {"internal frame", "frame", "window", "dialog", "panel", "filler"}


def entries(folder):
    return sorted(glob.glob(os.path.join(folder, "*.entry")))


def journal_holds(folder, text):
    for path in entries(folder):
        with open(path, "rb") as f:
            if text.encode() in f.read():
                return path
    return None


def start_editor(procs, exe, tmp, run):
    log_file = open(os.path.join(tmp, f"editor-{run}.log"), "w")
    env = dict(os.environ, QUILLORA_RECOVERY_IDLE_MS="500")
    editor = procs.start([exe], cwd=os.path.join(tmp, "work"), stdin=subprocess.DEVNULL, stdout=log_file,
                         stderr=subprocess.STDOUT, env=env)
    return editor, log_file


def document_text(pyatspi, pid, caption):
    window = e2elib.find_named(pyatspi, pid, caption, WINDOW_ROLES)
    if window is None:
        return None
    box = document_text_box(pyatspi, window)
    return None if box is None else (box, e2elib.text_of(box))


def main(procs):
    exe = os.path.abspath(sys.argv[1])
    tmp = os.environ["E2E_TMP"]
    pyatspi = e2elib.atspi()
    e2elib.start_accessibility_bus(procs)
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=0\n")
    # No XDG_STATE_HOME in the session: the journal lives under the home folder, as on most desktops.
    folder = os.path.join(os.environ["HOME"], ".local", "state", "Quillora", "recovery")

    editor, log_file = start_editor(procs, exe, tmp, 1)
    try:
        main_window = wait_for("the main window", lambda: e2elib.find_windows(MAIN_TITLE), 30, alive=editor)[0]
        box, text = wait_for("Document 1 over AT-SPI", lambda: document_text(pyatspi, editor.pid, "Document 1"),
                             30, interval=0.5, alive=editor)
        e2elib.xdotool("windowfocus", "--sync", main_window)
        click_into(pyatspi, box)
        e2elib.xdotool("type", "--delay", "15", "--", TYPED, check=True)
        wait_for("the typed text in Document 1", lambda: TYPED in (e2elib.text_of(box) or ""), 10, alive=editor)
        entry = wait_for("the typed text in the journal", lambda: journal_holds(folder, TYPED), 20, interval=0.2,
                         alive=editor)
        log(f"journal entry {os.path.basename(entry)}")
        if f"-{editor.pid}-" not in os.path.basename(entry):
            raise E2EFailure(f"the entry is not named after the editor's process {editor.pid}")

        os.kill(editor.pid, signal.SIGKILL)
        editor.wait(timeout=10)
        log("editor killed with SIGKILL")
        if not journal_holds(folder, TYPED):
            raise E2EFailure("the journal entry is gone after the crash")
    finally:
        log_file.close()

    editor, log_file = start_editor(procs, exe, tmp, 2)
    try:
        question = wait_for("the question 'Quillora - Recovery'",
                            lambda: e2elib.find_named(pyatspi, editor.pid, "Quillora - Recovery", {"dialog", "frame", "window"}),
                            30, interval=0.5, alive=editor)
        asked = question.description or ""
        log(f"asked: {asked!r}")
        if "Document 1" not in asked:
            raise E2EFailure("the question does not name the document")
        yes = wait_for("the Yes button", lambda: e2elib.find_named(pyatspi, editor.pid, "Yes", {"push button"}, question), 10,
                       alive=editor)
        e2elib.act(yes)
        # Document 1 is the new start's own window; the restored one takes the next number.
        _, restored = wait_for("the restored document's text over AT-SPI",
                               lambda: (lambda r: r if r and r[1] == TYPED else None)(
                                   document_text(pyatspi, editor.pid, "Document 2")),
                               20, interval=0.5, alive=editor)
        log(f"restored document reads {restored!r}")
        _, fresh = document_text(pyatspi, editor.pid, "Document 1")
        if fresh:
            raise E2EFailure(f"Document 1 of the new start is not empty: {fresh!r}")
        # The restored window owns the entry now, under the new process's name.
        owned = wait_for("the entry taken over by the new editor",
                         lambda: [p for p in entries(folder) if f"-{editor.pid}-" in os.path.basename(p)], 10)
        log(f"entry now {os.path.basename(owned[0])}")
        if editor.poll() is not None:
            raise E2EFailure(f"the editor exited with status {editor.returncode}")
    except E2EFailure:
        log_file.flush()
        for run in (1, 2):
            with open(os.path.join(tmp, f"editor-{run}.log"), errors="replace") as f:
                tail = f.read()[-2000:]
            if tail.strip():
                log(f"editor {run} output:\n" + tail)
        raise
    finally:
        log_file.close()


if __name__ == "__main__":
    e2elib.run(main)
