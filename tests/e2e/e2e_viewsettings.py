"""A view setting survives a restart: View > Status Bar hides the status bar and stores the choice; after
File > Exit and a new start the status bar is still hidden. Read over AT-SPI as a screen reader would.
Run through e2e_viewsettings.sh, which provides the X server, the D-Bus session and the temporary folders."""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402

MAIN_TITLE = r"^Quillora( - \[Document 1\])?$"


def status_bar_showing(pyatspi, pid):
    """True or False once the editor's widgets are published; None before."""
    app = e2elib.application_of(pyatspi, pid)
    if app is None:
        return None
    document_seen = False
    for node in e2elib.walk(app):
        name = node.name or ""
        if name == "Document 1":
            document_seen = True
        if name == "Status bar":
            try:
                return node.getState().contains(pyatspi.STATE_SHOWING)
            except Exception:
                return None
    # A hidden status bar may not be published at all.
    return False if document_seen else None


def start_editor(procs, exe, tmp, run):
    log_file = open(os.path.join(tmp, f"editor-{run}.log"), "w")
    editor = procs.start([exe], cwd=os.path.join(tmp, "work"), stdin=subprocess.DEVNULL,
                         stdout=log_file, stderr=subprocess.STDOUT)
    windows = wait_for("a window titled 'Quillora'", lambda: e2elib.find_windows(MAIN_TITLE), 30, alive=editor)
    return editor, windows[0]


def stored_status_bar():
    path = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora", "registry.ini")
    try:
        with open(path, errors="replace") as f:
            for line in f:
                if line.lower().replace("%20", " ").startswith("status bar="):
                    return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return None


def main(procs):
    exe = os.path.abspath(sys.argv[1])
    tmp = os.environ["E2E_TMP"]
    pyatspi = e2elib.atspi()
    e2elib.start_accessibility_bus(procs)
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=0\n")

    editor, window = start_editor(procs, exe, tmp, 1)
    wait_for("the status bar showing", lambda: status_bar_showing(pyatspi, editor.pid) is True, 30,
             interval=0.5, alive=editor)
    e2elib.xdotool("windowfocus", "--sync", window)
    time.sleep(0.3)
    # View opens with its first item, Status Bar, highlighted.
    e2elib.xdotool("key", "--clearmodifiers", "alt+v", check=True)
    time.sleep(0.5)
    e2elib.xdotool("key", "Return", check=True)
    wait_for("the status bar hidden", lambda: status_bar_showing(pyatspi, editor.pid) is False, 10,
             interval=0.5, alive=editor)
    if stored_status_bar() != "False":
        raise E2EFailure(f"the store holds {stored_status_bar()!r} for the status bar, not 'False'")
    log("status bar hidden and stored")

    # File > Exit.
    e2elib.xdotool("key", "--clearmodifiers", "alt+f", check=True)
    time.sleep(0.5)
    e2elib.xdotool("key", "x", check=True)
    wait_for("the editor to exit", lambda: editor.poll() is not None, 15)

    editor, window = start_editor(procs, exe, tmp, 2)
    time.sleep(1.0)
    showing = wait_for("the restarted editor over AT-SPI",
                       lambda: (lambda s: (s,) if s is not None else None)(status_bar_showing(pyatspi, editor.pid)),
                       30, interval=0.5, alive=editor)[0]
    if showing:
        raise E2EFailure("the status bar is shown again after a restart")
    log("status bar still hidden after a restart")


if __name__ == "__main__":
    e2elib.run(main)
