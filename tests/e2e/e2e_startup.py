"""Start-up seen from outside: the real executable shows its main window "Quillora" holding Document 1 (read
over AT-SPI as a screen reader would), typed keys land in that document, and the screen shows it.
Run through e2e_startup.sh, which provides the X server, the D-Bus session and the temporary folders."""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402

MAIN_TITLE = r"^Quillora( - \[Document 1\])?$"
TYPED = "Typed by the start-up test 123"
# Menu entries of the window list also carry the document's name; only a window counts here.
WINDOW_ROLES = {"internal frame", "frame", "window", "dialog", "panel", "filler"}


def find_document_1(pyatspi, pid):
    """(window accessible, description) of Document 1, or None while it is not there yet."""
    app = e2elib.application_of(pyatspi, pid)
    if app is None:
        return None
    for node in e2elib.walk(app):
        name, role = node.name or "", e2elib.role_name(node)
        if name == "Document 1" and role in WINDOW_ROLES:
            return node, f"{role} named 'Document 1'"
        if name == "Quillora - [Document 1]" and role in ("frame", "window"):
            return node, f"{role} named 'Quillora - [Document 1]' (document maximized)"
    return None


def document_text_box(pyatspi, window):
    """The multi-line editable text below window: the document's rich text control."""
    for node in e2elib.walk(window):
        try:
            states = node.getState()
        except Exception:
            continue
        if (states.contains(pyatspi.STATE_EDITABLE) and states.contains(pyatspi.STATE_MULTI_LINE)
                and e2elib.text_of(node) is not None):
            return node
    return None


def status_panel(pyatspi, pid, role):
    """The accessible name of the status bar panel described as role, or None."""
    app = e2elib.application_of(pyatspi, pid)
    if app is None:
        return None
    for node in e2elib.walk(app):
        try:
            if (node.description or "") == role:
                return node.name or ""
        except Exception:
            continue
    return None


def click_into(pyatspi, node):
    try:
        x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        return False
    if w <= 0 or h <= 0:
        return False
    e2elib.xdotool("mousemove", "--sync", str(x + min(w // 2, 40)), str(y + min(h // 2, 20)), check=True)
    e2elib.xdotool("click", "1", check=True)
    return True


def main(procs):
    exe, out_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    tmp = os.environ["E2E_TMP"]
    pyatspi = e2elib.atspi()
    e2elib.start_accessibility_bus(procs)

    # A first start may open the tip of the day modally, which would take the typed keys; this test is
    # about the document window, so the per-user setting asks for no tips.
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=0\n")

    editor_log = open(os.path.join(tmp, "editor.log"), "w")
    editor = procs.start([exe], cwd=os.path.join(tmp, "work"), stdin=subprocess.DEVNULL,
                         stdout=editor_log, stderr=subprocess.STDOUT)
    try:
        windows = wait_for("a window titled 'Quillora'", lambda: e2elib.find_windows(MAIN_TITLE), 30,
                           alive=editor)
        main_window = windows[0]
        log(f"main window {main_window}: '{e2elib.window_name(main_window)}'")

        document, how = wait_for("Document 1 over AT-SPI", lambda: find_document_1(pyatspi, editor.pid), 30,
                                 interval=0.5, alive=editor)
        log(f"found {how}")

        text_box = wait_for("the text of Document 1 over AT-SPI",
                            lambda: document_text_box(pyatspi, document), 10, interval=0.5, alive=editor)
        before = e2elib.text_of(text_box)
        if before:
            raise E2EFailure(f"Document 1 is not empty at start: {before[:60]!r}")

        e2elib.xdotool("windowfocus", "--sync", main_window)
        click_into(pyatspi, text_box)
        e2elib.xdotool("type", "--delay", "15", "--", TYPED, check=True)
        wait_for("the typed text in Document 1", lambda: TYPED in (e2elib.text_of(text_box) or ""), 10,
                 alive=editor)
        log("typed text arrived in Document 1")

        # The status bar's panels speak their text: two more lines make the line count read "3".
        e2elib.xdotool("key", "--delay", "30", "Return", "Return", check=True)
        wait_for("the status bar's line count '3' over AT-SPI",
                 lambda: status_panel(pyatspi, editor.pid, "Total lines") == "3", 10, interval=0.3, alive=editor)
        log("the status bar reads the line count to a screen reader")

        time.sleep(0.5)  # let the last keys be painted before the picture is taken
        os.makedirs(out_dir, exist_ok=True)
        shot = os.path.join(out_dir, "e2e_startup.png")
        colours = e2elib.xwd_to_png(os.path.join(os.environ["E2E_FBDIR"], "Xvfb_screen0"), shot)
        log(f"screenshot {shot} ({colours} colours sampled)")
        if colours < 8:
            raise E2EFailure("the screenshot is nearly uniform: the editor drew nothing")
        if editor.poll() is not None:
            raise E2EFailure(f"the editor exited with status {editor.returncode}")
    except E2EFailure:
        e2elib.log_editor_output(editor_log, os.path.join(tmp, "editor.log"))
        raise


if __name__ == "__main__":
    e2elib.run(main)
