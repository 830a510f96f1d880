"""An option survives a restart: Tools > Options, the View page, the Ruler box unticked, OK; the ruler hides and
the choice is stored. After File > Exit and a new start the ruler is still hidden and the Options dialog shows
the box unticked. The dialog is driven and read over AT-SPI, as a screen reader would.
Run through e2e_options.sh, which provides the X server, the D-Bus session and the temporary folders."""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402

MAIN_TITLE = r"^Quillora( - \[Document 1\])?$"


def options_dialog(pyatspi, pid):
    return e2elib.find_named(pyatspi, pid, "Options", {"dialog", "frame", "window"})


def showing(pyatspi, node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def ruler_showing(pyatspi, pid):
    """True or False once the main window is published; None before."""
    app = e2elib.application_of(pyatspi, pid)
    if app is None:
        return None
    document_seen = False
    for node in e2elib.walk(app):
        name, role = node.name or "", e2elib.role_name(node)
        if name == "Document 1":
            document_seen = True
        if name == "Ruler" and role in ("tool bar", "panel", "filler"):
            return showing(pyatspi, node)
    return False if document_seen else None


def stored_ruler():
    path = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora", "registry.ini")
    try:
        with open(path, errors="replace") as f:
            for line in f:
                if line.lower().startswith("ruler="):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return None


def start_editor(procs, exe, tmp, run):
    log_file = open(os.path.join(tmp, f"editor-{run}.log"), "w")
    editor = procs.start([exe], cwd=os.path.join(tmp, "work"), stdin=subprocess.DEVNULL,
                         stdout=log_file, stderr=subprocess.STDOUT)
    windows = wait_for("a window titled 'Quillora'", lambda: e2elib.find_windows(MAIN_TITLE), 30, alive=editor)
    return editor, windows[0]


def open_options(pyatspi, editor, window):
    e2elib.xdotool("windowfocus", "--sync", window)
    time.sleep(0.3)
    # Tools holds one item, Options..., reached by its access key.
    e2elib.xdotool("key", "--clearmodifiers", "alt+t", check=True)
    time.sleep(0.5)
    e2elib.xdotool("key", "o", check=True)
    dialog = wait_for("the Options dialog", lambda: options_dialog(pyatspi, editor.pid), 15, interval=0.5,
                      alive=editor)
    tab = wait_for("the View tab", lambda: e2elib.find_named(pyatspi, editor.pid, "View", {"page tab"}, dialog), 10,
                   interval=0.5, alive=editor)
    e2elib.act(tab, {"Press", "press", "Click", "click", "Switch"})
    box = wait_for("the Ruler box on the View page",
                   lambda: (lambda b: b if b is not None and showing(pyatspi, b) else None)(
                       e2elib.find_named(pyatspi, editor.pid, "Ruler", {"check box"}, dialog)), 10, interval=0.5, alive=editor)
    return dialog, box


def checked(pyatspi, node):
    return node.getState().contains(pyatspi.STATE_CHECKED)


def main(procs):
    exe = os.path.abspath(sys.argv[1])
    tmp = os.environ["E2E_TMP"]
    pyatspi = e2elib.atspi()
    e2elib.start_accessibility_bus(procs)
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    # A user who turned the tip of the day off: both copies of the choice say so, so OK in Options keeps it off.
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=0\n")
    with open(os.path.join(settings, "registry.ini"), "w") as f:
        f.write("[HKEY_LOCAL_MACHINE\\Software\\Quillora\\Settings]\nShow Tips at Startup=0\n")

    editor, window = start_editor(procs, exe, tmp, 1)
    wait_for("the ruler showing", lambda: ruler_showing(pyatspi, editor.pid) is True, 30, interval=0.5,
             alive=editor)
    dialog, box = open_options(pyatspi, editor, window)
    if not checked(pyatspi, box):
        raise E2EFailure("the Ruler box is unticked although the ruler is shown")
    e2elib.act(box, {"Toggle", "toggle", "Press", "press", "Click", "click"})
    wait_for("the Ruler box unticked", lambda: not checked(pyatspi, box), 10, interval=0.3, alive=editor)
    ok = e2elib.find_named(pyatspi, editor.pid, "OK", {"push button"}, dialog)
    if ok is None:
        raise E2EFailure("the Options dialog has no OK button")
    e2elib.act(ok)
    wait_for("the Options dialog closed", lambda: options_dialog(pyatspi, editor.pid) is None, 10, interval=0.5,
             alive=editor)
    wait_for("the ruler hidden", lambda: ruler_showing(pyatspi, editor.pid) is False, 10, interval=0.5,
             alive=editor)
    if stored_ruler() != "False":
        raise E2EFailure(f"the store holds {stored_ruler()!r} for the ruler, not 'False'")
    log("ruler unticked in Options, hidden and stored")

    # File > Exit.
    e2elib.xdotool("windowfocus", "--sync", window)
    e2elib.xdotool("key", "--clearmodifiers", "alt+f", check=True)
    time.sleep(0.5)
    e2elib.xdotool("key", "x", check=True)
    wait_for("the editor to exit", lambda: editor.poll() is not None, 15)

    editor, window = start_editor(procs, exe, tmp, 2)
    # The ruler exists shown until start-up applies the stored settings.
    wait_for("the ruler still hidden after a restart", lambda: ruler_showing(pyatspi, editor.pid) is False, 30,
             interval=0.5, alive=editor)
    _, box = open_options(pyatspi, editor, window)
    if checked(pyatspi, box):
        raise E2EFailure("after a restart the Options dialog shows the Ruler box ticked")
    log("after a restart the ruler is still hidden and the Options dialog reads it so")


if __name__ == "__main__":
    e2elib.run(main)
