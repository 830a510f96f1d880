"""Document Properties in the real editor: a known file is opened from the command line, Shift+F3 opens the
dialog, and its word, line and character counts are read over AT-SPI as a screen reader reads them, each
value by the caption that labels it. Run through e2e_docinfo.sh, which provides the X server, the D-Bus
session and the temporary folders."""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402

# Five paragraphs (the last one empty): "one two  three", "four", "", "five six", "".
KNOWN_TEXT = b"one two  three\nfour\n\nfive six\n"
EXPECTED = {"Word Count:": "7", "Number of Lines:": "5", "Characters:": "34"}


def labelled_values(pyatspi, dialog):
    """Each value label of the dialog by the text of the caption that labels it."""
    values = {}
    for node in e2elib.walk(dialog):
        if e2elib.role_name(node) != "label":
            continue
        try:
            relations = node.getRelationSet()
        except Exception:
            continue
        for relation in relations:
            if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                continue
            for i in range(relation.getNTargets()):
                caption = relation.getTarget(i).name or ""
                values[caption] = node.name or ""
    return values


def properties_dialog(pyatspi, pid):
    app = e2elib.application_of(pyatspi, pid)
    if app is None:
        return None
    for node in e2elib.walk(app, max_depth=3):
        if (node.name or "") == "Document Properties" and e2elib.role_name(node) in ("dialog", "frame", "window"):
            return node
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
    known = os.path.join(tmp, "work", "known.txt")
    with open(known, "wb") as f:
        f.write(KNOWN_TEXT)

    log_file = open(os.path.join(tmp, "editor.log"), "w")
    editor = procs.start([exe, known], cwd=os.path.join(tmp, "work"), stdin=subprocess.DEVNULL,
                         stdout=log_file, stderr=subprocess.STDOUT)
    title = r"^Quillora( - \[" + known.replace(".", r"\.") + r"\])?$"
    window = wait_for("the main window", lambda: e2elib.find_windows(title), 30, alive=editor)[0]
    wait_for("the editor over AT-SPI", lambda: e2elib.application_of(pyatspi, editor.pid), 30, interval=0.5,
             alive=editor)
    e2elib.xdotool("windowfocus", "--sync", window)
    time.sleep(0.5)
    e2elib.xdotool("key", "--clearmodifiers", "shift+F3", check=True)
    dialog = wait_for("the Document Properties dialog", lambda: properties_dialog(pyatspi, editor.pid), 20,
                      interval=0.5, alive=editor)
    values = wait_for("the dialog's labelled values",
                      lambda: (lambda v: v if all(k in v for k in EXPECTED) else None)(labelled_values(pyatspi, dialog)),
                      10, interval=0.5, alive=editor)
    log(f"read over AT-SPI: {values}")
    for caption, expected in EXPECTED.items():
        if values.get(caption) != expected:
            raise E2EFailure(f"{caption} reads {values.get(caption)!r}, not {expected!r}")
    if values.get("Location:") != known:
        raise E2EFailure(f"Location: reads {values.get('Location:')!r}, not {known!r}")
    log("counts read as expected")

    shot = os.path.join(tmp, "docinfo.png")
    if e2elib.xwd_to_png(os.path.join(os.environ["E2E_FBDIR"], "Xvfb_screen0"), shot) < 3:
        raise E2EFailure("the screen shows nothing")

    # Escape closes the dialog.
    e2elib.xdotool("key", "Escape", check=True)
    wait_for("the dialog to close", lambda: properties_dialog(pyatspi, editor.pid) is None, 10, interval=0.5,
             alive=editor)


if __name__ == "__main__":
    e2elib.run(main)
