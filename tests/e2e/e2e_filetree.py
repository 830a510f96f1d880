"""The file tree panel as a user works it: the home folder's node is clicked and expanded, a folder in it
is clicked, and a click on a file of the list below opens it in a new document window titled with its
path. Nodes and list entries are found over AT-SPI, as a screen reader finds them, and clicked with the
mouse. Run through e2e_filetree.sh, which provides the X server, the D-Bus session and the temporary folders."""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402

MAIN_TITLE = r"^Quillora( - \[.*\])?$"
CONTENT = "Opened from the file tree 42"
WINDOW_ROLES = {"internal frame", "frame", "window", "dialog", "panel", "filler"}


def node_named(pyatspi, pid, accept, roles=None):
    """The first accessible of the editor whose name accept() takes (and whose role is in roles), or None."""
    app = e2elib.application_of(pyatspi, pid)
    if app is None:
        return None
    for node in e2elib.walk(app):
        name = node.name or ""
        if accept(name) and (roles is None or e2elib.role_name(node) in roles):
            return node
    return None


def showing_extents(pyatspi, node):
    try:
        if not node.getState().contains(pyatspi.STATE_SHOWING):
            return None
        x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except Exception:
        return None
    return (x, y, w, h) if w > 0 and h > 0 else None


def click(pyatspi, pid, what, accept, roles=None, button_clicks=1):
    """Finds a showing accessible by name and clicks the middle of its left part with the mouse."""
    def probe():
        node = node_named(pyatspi, pid, accept, roles)
        return node is not None and showing_extents(pyatspi, node)
    x, y, w, h = wait_for(what, probe, 15, interval=0.3)
    e2elib.xdotool("mousemove", "--sync", str(x + min(w // 2, 30)), str(y + h // 2), check=True)
    e2elib.xdotool("click", "--repeat", str(button_clicks), "--delay", "80", "1", check=True)
    log(f"clicked {what} at {x + min(w // 2, 30)},{y + h // 2}")


def main(procs):
    exe, out_dir = os.path.abspath(sys.argv[1]), sys.argv[2]
    tmp = os.environ["E2E_TMP"]
    home = os.path.realpath(os.environ["HOME"])
    pyatspi = e2elib.atspi()
    e2elib.start_accessibility_bus(procs)

    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=0\n")
    folder = os.path.join(home, "Notes")
    os.makedirs(os.path.join(folder, "old"), exist_ok=True)
    target = os.path.join(folder, "e2e note.txt")
    with open(target, "w") as f:
        f.write(CONTENT + "\n")
    with open(os.path.join(folder, "another.txt"), "w") as f:
        f.write("not this one\n")

    editor_log = open(os.path.join(tmp, "editor.log"), "w")
    editor = procs.start([exe], cwd=os.path.join(tmp, "work"), stdin=subprocess.DEVNULL,
                         stdout=editor_log, stderr=subprocess.STDOUT, env=dict(os.environ, HOME=home))
    try:
        window = wait_for("a window titled 'Quillora'", lambda: e2elib.find_windows(MAIN_TITLE), 30, alive=editor)[0]
        e2elib.xdotool("windowfocus", "--sync", window)

        # The home folder is the tree's second volume; a double click expands it.
        is_home = lambda name: name == home or name.startswith(home + " [")
        click(pyatspi, editor.pid, "the home folder's node", is_home, button_clicks=2)
        click(pyatspi, editor.pid, "the node of the folder Notes", lambda name: name == "Notes")
        click(pyatspi, editor.pid, "'e2e note.txt' in the file list", lambda name: name == "e2e note.txt")

        opened = wait_for("a document window titled with the file's path",
                          lambda: node_named(pyatspi, editor.pid,
                                             lambda name: name in (target, f"Quillora - [{target}]"),
                                             WINDOW_ROLES), 15, interval=0.3, alive=editor)
        log(f"document window '{opened.name}' ({e2elib.role_name(opened)})")

        def text_shown():
            for node in e2elib.walk(opened):
                text = e2elib.text_of(node)
                if text and CONTENT in text:
                    return True
            return False
        wait_for("the file's text in the new window", text_shown, 10, interval=0.3, alive=editor)
        log("the clicked file's text is in the new window")

        time.sleep(0.5)
        os.makedirs(out_dir, exist_ok=True)
        shot = os.path.join(out_dir, "e2e_filetree.png")
        colours = e2elib.xwd_to_png(os.path.join(os.environ["E2E_FBDIR"], "Xvfb_screen0"), shot)
        log(f"screenshot {shot} ({colours} colours sampled)")
        if editor.poll() is not None:
            raise E2EFailure(f"the editor exited with status {editor.returncode}")
    except E2EFailure:
        e2elib.log_editor_output(editor_log, os.path.join(tmp, "editor.log"))
        raise


if __name__ == "__main__":
    e2elib.run(main)
