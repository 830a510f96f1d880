"""Find and Replace All as a user does them with the keyboard: text typed into Document 1, Ctrl+F with the
search text and Enter selects the first occurrence, F3 the next, Ctrl+R with a replacement and Alt+A
replaces them all. The count message and the document's text are read over AT-SPI as a screen reader would.
Run through e2e_find.sh, which provides the X server, the D-Bus session and the temporary folders."""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402

MAIN_TITLE = r"^Quillora( - \[Document 1\])?$"
TYPED = "one cat, two cats and a Category"
REPLACED = "one dog, two dogs and a dogegory"
COUNT_MESSAGE = "The specified region has been searched. \n3 replacements have been made."


def document_text_box(pyatspi, pid):
    """The document's rich text control: the multi-line editable text named after Document 1."""
    app = e2elib.application_of(pyatspi, pid)
    if app is None:
        return None
    for node in e2elib.walk(app):
        try:
            states = node.getState()
        except Exception:
            continue
        if (states.contains(pyatspi.STATE_EDITABLE) and states.contains(pyatspi.STATE_MULTI_LINE)
                and (node.name or "") == "Document 1" and e2elib.text_of(node) is not None):
            return node
    return None


def selection_of(text_box):
    """(start, end) of the text's first selection, or None."""
    try:
        text = text_box.queryText()
        if text.getNSelections() < 1:
            return None
        return tuple(text.getSelection(0))
    except Exception:
        return None


def message_box(pyatspi, pid, title):
    """The text a message box titled title shows, or None while there is none."""
    app = e2elib.application_of(pyatspi, pid)
    if app is None:
        return None
    for node in e2elib.walk(app):
        if (node.name or "") == title and e2elib.role_name(node) in ("dialog", "frame", "window"):
            return node.description or ""
    return None


def focus_window(title_regex):
    windows = e2elib.find_windows(title_regex)
    if not windows:
        raise E2EFailure(f"no window titled {title_regex}")
    e2elib.xdotool("windowfocus", "--sync", windows[0])
    time.sleep(0.3)
    return windows[0]


def main(procs):
    exe = os.path.abspath(sys.argv[1])
    out_dir = sys.argv[2] if len(sys.argv) > 2 else ""
    tmp = os.environ["E2E_TMP"]
    pyatspi = e2elib.atspi()
    e2elib.start_accessibility_bus(procs)
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=0\n")

    editor_log = open(os.path.join(tmp, "editor.log"), "w")
    editor = procs.start([exe], cwd=os.path.join(tmp, "work"), stdin=subprocess.DEVNULL,
                         stdout=editor_log, stderr=subprocess.STDOUT)
    try:
        main_window = wait_for("a window titled 'Quillora'", lambda: e2elib.find_windows(MAIN_TITLE), 30,
                               alive=editor)[0]
        text_box = wait_for("the text of Document 1 over AT-SPI", lambda: document_text_box(pyatspi, editor.pid),
                            30, interval=0.5, alive=editor)
        e2elib.xdotool("windowfocus", "--sync", main_window)
        time.sleep(0.3)
        e2elib.xdotool("type", "--delay", "15", "--", TYPED, check=True)
        wait_for("the typed text", lambda: e2elib.text_of(text_box) == TYPED, 10, alive=editor)

        # Ctrl+F, the search text, Enter: the first occurrence from the top, though the caret is at the end.
        e2elib.xdotool("key", "--clearmodifiers", "ctrl+f", check=True)
        wait_for("the Find window", lambda: e2elib.find_windows(r"^Find$"), 10, alive=editor)
        focus_window(r"^Find$")
        e2elib.xdotool("type", "--delay", "15", "--", "cat", check=True)
        e2elib.xdotool("key", "Return", check=True)
        wait_for("the first 'cat' selected", lambda: selection_of(text_box) == (4, 7), 10, interval=0.3,
                 alive=editor)
        log("Find selected the first occurrence")
        # The document has the focus again: F3 finds the next one.
        e2elib.xdotool("key", "F3", check=True)
        wait_for("the second 'cat' selected", lambda: selection_of(text_box) == (13, 16), 10, interval=0.3,
                 alive=editor)
        log("F3 selected the next occurrence")

        # Ctrl+R: replace mode; the replacement and Alt+A.
        focus_window(MAIN_TITLE)
        e2elib.xdotool("key", "--clearmodifiers", "ctrl+r", check=True)
        time.sleep(0.5)
        focus_window(r"^Find$")
        e2elib.xdotool("key", "--clearmodifiers", "alt+w", check=True)
        e2elib.xdotool("type", "--delay", "15", "--", "dog", check=True)
        e2elib.xdotool("key", "--clearmodifiers", "alt+a", check=True)
        shown = wait_for("the count message over AT-SPI",
                         lambda: message_box(pyatspi, editor.pid, "Quillora - ReplaceAll"), 15, interval=0.3,
                         alive=editor)
        if shown != COUNT_MESSAGE:
            raise E2EFailure(f"the count message reads {shown!r}, not {COUNT_MESSAGE!r}")
        log(f"message: {shown!r}")
        if out_dir:
            os.makedirs(out_dir, exist_ok=True)
            e2elib.xwd_to_png(os.path.join(os.environ["E2E_FBDIR"], "Xvfb_screen0"),
                              os.path.join(out_dir, "e2e_find.png"))
        focus_window(r"^Quillora - ReplaceAll$")
        e2elib.xdotool("key", "Return", check=True)
        wait_for("the message box closed",
                 lambda: message_box(pyatspi, editor.pid, "Quillora - ReplaceAll") is None, 10, interval=0.3,
                 alive=editor)
        text = e2elib.text_of(text_box)
        if text != REPLACED:
            raise E2EFailure(f"the document reads {text!r}, not {REPLACED!r}")
        log(f"document: {text!r}")
        if editor.poll() is not None:
            raise E2EFailure(f"the editor exited with status {editor.returncode}")
    except E2EFailure:
        e2elib.log_editor_output(editor_log, os.path.join(tmp, "editor.log"))
        raise


if __name__ == "__main__":
    e2elib.run(main)
