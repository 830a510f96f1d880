"""Printing on a real CUPS queue. A private cupsd (its own configuration, spool and socket in a scratch folder)
gets two raw queues whose backend keeps each job's document as a file: "qlother", the system default, and
"qltest". The real editor, started with that cupsd as its print server, opens a known text of 200 lines;
Print Setup (File > Print Configuration > Print Setup) chooses "qltest" with the keyboard, Ctrl+P prints, and
the PDF that arrives at "qltest" must hold every line, first on the first page and last on the last, with
the text 0.5 inch from the paper's top left edge. Nothing may arrive at the default queue. Run through
e2e_print.sh, which provides the X server, the D-Bus session and the temporary folders."""

import os
import pwd
import grp
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402

LINES = [f"Line {i:04d} of the print test" for i in range(1, 201)]

BACKEND = """#!/bin/sh
# Keeps each job's document as the file that the device URI names.
if [ $# -eq 0 ]; then echo 'file qlpdf "Quillora test" "Quillora test output"'; exit 0; fi
out=${DEVICE_URI#qlpdf:}
if [ $# -ge 6 ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi && mv "$out.part" "$out"
"""


def tool(name):
    path = shutil.which(name) or next((p for p in (f"/usr/sbin/{name}", f"/usr/bin/{name}") if os.access(p, os.X_OK)),
                                      None)
    if path is None:
        raise E2EFailure(f"{name} is not installed (scripts/install-deps: cups-daemon, cups-client, poppler-utils)")
    return path


def start_cups(procs, root):
    """A cupsd of its own under root; returns the environment that points clients at it."""
    for sub in ("spool", "cache", "state", "log", "out", "conf/ppd", "bin/backend"):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    os.chmod(root, 0o755)
    # The backend runs as the scheduler's unprivileged user.
    os.chmod(os.path.join(root, "out"), 0o777)
    backend = os.path.join(root, "bin", "backend", "qlpdf")
    with open(backend, "w") as f:
        f.write(BACKEND)
    os.chmod(backend, 0o755)
    for sub in ("daemon", "filter", "notifier", "monitor"):
        os.symlink(f"/usr/lib/cups/{sub}", os.path.join(root, "bin", sub))
    sock = os.path.join(root, "cups.sock")
    # cupsd runs jobs as an unprivileged user, and its Group may not be one of its system groups.
    if os.getuid() == 0:
        user, group, system = "lp", "lp", "root"
    else:
        user, group = pwd.getpwuid(os.getuid()).pw_name, grp.getgrgid(os.getgid()).gr_name
        system = group
    with open(os.path.join(root, "conf", "cupsd.conf"), "w") as f:
        f.write(f"Listen {sock}\nLogLevel info\nWebInterface No\nBrowsing No\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
    with open(os.path.join(root, "conf", "cups-files.conf"), "w") as f:
        f.write(f"ServerRoot {root}/conf\nRequestRoot {root}/spool\nCacheDir {root}/cache\nStateDir {root}/state\n"
                f"TempDir {root}/spool\nServerBin {root}/bin\nDataDir /usr/share/cups\n"
                f"AccessLog {root}/log/access_log\nErrorLog {root}/log/error_log\nPageLog {root}/log/page_log\n"
                f"User {user}\nGroup {group}\nSystemGroup {system}\n")
    procs.start([tool("cupsd"), "-f", "-c", f"{root}/conf/cupsd.conf", "-s", f"{root}/conf/cups-files.conf"],
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, CUPS_SERVER=sock)
    wait_for("cupsd", lambda: os.path.exists(sock) and subprocess.run(
        [tool("lpstat"), "-r"], env=env, capture_output=True, text=True).stdout.startswith("scheduler is running"), 20)
    for queue in ("qlother", "qltest"):
        subprocess.run([tool("lpadmin"), "-p", queue, "-E", "-v", f"qlpdf:{root}/out/{queue}.pdf", "-m", "raw"],
                       env=env, check=True, capture_output=True)
    subprocess.run([tool("lpadmin"), "-d", "qlother"], env=env, check=True, capture_output=True)
    return env


def pdf_text(path, page=None):
    args = [tool("pdftotext"), "-layout"]
    if page is not None:
        args += ["-f", str(page), "-l", str(page)]
    return subprocess.run(args + [path, "-"], capture_output=True, text=True, check=True).stdout


def first_word_box(path):
    out = subprocess.run([tool("pdftotext"), "-f", "1", "-l", "1", "-bbox", path, "-"], capture_output=True,
                         text=True, check=True).stdout
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("<word"):
            attrs = dict(part.split("=", 1) for part in line[5:line.index(">")].split())
            return float(attrs["xMin"].strip('"')), float(attrs["yMin"].strip('"'))
    raise E2EFailure("the first page holds no text")


def main(procs):
    exe = os.path.abspath(sys.argv[1])
    tmp = os.environ["E2E_TMP"]
    # The scheduler's user must reach the queue's output folder, which the private E2E_TMP does not allow.
    root = tempfile.mkdtemp(prefix="quillora-cups.")
    try:
        run(procs, exe, tmp, root)
    finally:
        procs.stop_all()
        shutil.rmtree(root, ignore_errors=True)


def run(procs, exe, tmp, root):
    env = start_cups(procs, root)
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=0\n")
    known = os.path.join(tmp, "work", "lines.txt")
    with open(known, "w") as f:
        f.write("\n".join(LINES) + "\n")

    log_file = open(os.path.join(tmp, "editor.log"), "w")
    editor = procs.start([exe, known], cwd=os.path.join(tmp, "work"), stdin=subprocess.DEVNULL, env=env,
                         stdout=log_file, stderr=subprocess.STDOUT)
    title = r"^Quillora( - \[" + known.replace(".", r"\.") + r"\])?$"
    window = wait_for("the main window", lambda: e2elib.find_windows(title), 30, alive=editor)[0]
    e2elib.xdotool("windowfocus", "--sync", window)
    time.sleep(1.0)

    # Print Setup, the printer's name box (Alt+N), the next printer, and the dialog's default button.
    e2elib.xdotool("key", "--clearmodifiers", "alt+f", "t", "t", check=True)
    time.sleep(1.5)
    e2elib.xdotool("key", "--clearmodifiers", "alt+n", check=True)
    time.sleep(0.3)
    e2elib.xdotool("key", "Down", check=True)
    time.sleep(0.3)
    shot = os.path.join(tmp, "print-setup.png")
    e2elib.xwd_to_png(os.path.join(os.environ["E2E_FBDIR"], "Xvfb_screen0"), shot)
    e2elib.xdotool("key", "Return", check=True)
    time.sleep(1.0)

    # Back in the document (no window manager hands the focus back): a click into its text, then Ctrl+P.
    e2elib.xdotool("windowfocus", "--sync", window)
    geometry = e2elib.xdotool("getwindowgeometry", window).stdout
    log(geometry.strip())
    e2elib.xdotool("mousemove", "--window", window, "400", "300", "click", "1", check=True)
    time.sleep(0.3)
    e2elib.xdotool("key", "--clearmodifiers", "ctrl+p", check=True)

    printed = os.path.join(root, "out", "qltest.pdf")
    wait_for("the job at qltest", lambda: os.path.exists(printed), 60, interval=0.5, alive=editor)
    if os.path.exists(os.path.join(root, "out", "qlother.pdf")):
        raise E2EFailure("the job went to the default printer, not the one chosen in Print Setup")
    info = subprocess.run([tool("pdfinfo"), printed], capture_output=True, text=True, check=True).stdout
    pages = int(next(line.split()[1] for line in info.splitlines() if line.startswith("Pages:")))
    size = next(line for line in info.splitlines() if line.startswith("Page size:"))
    log(f"qltest received {pages} pages; {size}")
    # The queue's default paper: A4 or Letter as the locale has it, the same on every page.
    dims = size.split(":", 1)[1].split("pts")[0].split("x")
    width, height = float(dims[0]), float(dims[1])
    if not any(abs(width - w) < 1 and abs(height - h) < 1 for w, h in ((595, 842), (612, 792))):
        raise E2EFailure(f"the job's paper is {size}, neither A4 nor Letter")
    if pages < 2:
        raise E2EFailure(f"200 lines printed on {pages} page(s)")
    words = pdf_text(printed).split()
    text = " ".join(words)
    expected = " ".join(" ".join(LINES).split())
    if text != expected:
        raise E2EFailure(f"the printed text differs from the document: {text[:200]!r}...")
    if LINES[0] not in pdf_text(printed, 1) or LINES[-1] not in pdf_text(printed, pages):
        raise E2EFailure("the first line is not on the first page or the last not on the last")
    x, y = first_word_box(printed)
    log(f"first word at x={x:.1f} pt, y={y:.1f} pt from the paper's top left corner")
    # 720 twips = 36 pt from the paper's edges; a raw queue's printable area is the whole sheet.
    if abs(x - 36) > 2 or abs(y - 36) > 4:
        raise E2EFailure(f"the text starts at ({x:.1f}, {y:.1f}) pt, not 0.5 inch from the edges")


if __name__ == "__main__":
    e2elib.run(main)
