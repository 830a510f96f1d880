"""The Debian package as a user gets it: `cpack -G DEB` in the build folder makes quillora_<version>_amd64.deb,
whose dependencies must name the Qt libraries (from the binary) and the run-time packages Qt loads; its files
are unpacked with `dpkg -x` into a scratch root; the desktop entry and the AppStream metadata there must pass
their validators; and the unpacked copy, started from the scratch root, must show the tip of the day from its
own Tips.tip (so it finds its data relative to itself). Run through e2e_package.sh, which provides the X
server, the D-Bus session and the temporary folders."""

import glob
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib  # noqa: E402
from e2elib import E2EFailure, log, wait_for  # noqa: E402

EXPECTED_FILES = [
    "usr/bin/quillora",
    "usr/share/quillora/Tips.tip",
    "usr/share/quillora/Doc.ico",
    "usr/share/quillora/Quillora.qch",
    "usr/share/applications/quillora.desktop",
    "usr/share/metainfo/io.github.quillora.Quillora.metainfo.xml",
    "usr/share/icons/hicolor/scalable/apps/quillora.svg",
] + [f"usr/share/icons/hicolor/{s}x{s}/apps/quillora.png" for s in (16, 22, 24, 32, 48, 64, 128, 256)]


def need(name):
    path = shutil.which(name)
    if path is None:
        raise E2EFailure(f"{name} is not installed (scripts/install-deps)")
    return path


def run(args, **kwargs):
    r = subprocess.run(args, capture_output=True, text=True, timeout=600, **kwargs)
    if r.returncode != 0:
        raise E2EFailure(f"{' '.join(args)} failed ({r.returncode}):\n{r.stdout[-2000:]}\n{r.stderr[-2000:]}")
    return r.stdout


def tips_of(path):
    with open(path, "rb") as f:
        return [t.decode("cp1252").strip() for t in f.read().split(b"\r") if t.strip()]


def tip_shown(pyatspi, pid, tips):
    app = e2elib.application_of(pyatspi, pid)
    if app is None:
        return None
    for node in e2elib.walk(app, max_depth=12):
        if e2elib.role_name(node) == "label" and (node.name or "").strip() in tips:
            return node.name
    return None


def main(procs):
    build = os.path.abspath(sys.argv[1])
    tmp = os.environ["E2E_TMP"]
    out = os.path.join(tmp, "pkg")
    run([need("cpack"), "-G", "DEB", "-B", out, "--config", os.path.join(build, "CPackConfig.cmake")], cwd=build)
    debs = glob.glob(os.path.join(out, "quillora_*_amd64.deb"))
    if len(debs) != 1:
        raise E2EFailure(f"expected one quillora_<version>_amd64.deb in {out}, found {os.listdir(out)}")
    deb = debs[0]
    log(f"built {os.path.basename(deb)}, {os.path.getsize(deb) // 1024} KiB")
    depends = run([need("dpkg-deb"), "-f", deb, "Depends"])
    log(f"Depends: {depends.strip()}")
    for package in ("libqt6widgets6", "libqt6printsupport6", "qt6-qpa-plugins", "libqt6svg6", "hicolor-icon-theme"):
        if package not in depends:
            raise E2EFailure(f"the package does not depend on {package}")

    root = os.path.join(tmp, "root")
    run([need("dpkg"), "-x", deb, root])
    # Every translation the build compiled beside the program is installed with the data.
    built = os.path.join(build, "src", "translations")
    translations = sorted(n for n in os.listdir(built) if n.endswith(".qm")) if os.path.isdir(built) else []
    expected = EXPECTED_FILES + [f"usr/share/quillora/translations/{n}" for n in translations]
    missing = [f for f in expected if not os.path.isfile(os.path.join(root, f))]
    if missing:
        raise E2EFailure(f"the package lacks {missing}")
    run([need("desktop-file-validate"), os.path.join(root, "usr/share/applications/quillora.desktop")])
    run([need("appstreamcli"), "validate", "--no-net",
         os.path.join(root, "usr/share/metainfo/io.github.quillora.Quillora.metainfo.xml")])
    log("file list, desktop entry and AppStream metadata as expected")

    # The unpacked copy starts with the tip of the day, which it can only fill from its own Tips.tip.
    pyatspi = e2elib.atspi()
    e2elib.start_accessibility_bus(procs)
    settings = os.path.join(os.environ["XDG_CONFIG_HOME"], "Quillora")
    os.makedirs(settings, exist_ok=True)
    with open(os.path.join(settings, "Quillora.conf"), "w") as f:
        f.write("[Startup]\nLoadTips=1\n")
    tips = tips_of(os.path.join(root, "usr/share/quillora/Tips.tip"))
    log_file = open(os.path.join(tmp, "editor.log"), "w")
    exe = os.path.join(root, "usr/bin/quillora")
    editor = procs.start([exe], cwd=os.path.join(tmp, "work"), stdin=subprocess.DEVNULL, stdout=log_file,
                         stderr=subprocess.STDOUT)
    wait_for("the tip window", lambda: e2elib.find_windows("^Tip of the Day$"), 30, alive=editor)
    shown = wait_for("a tip from the package's Tips.tip", lambda: tip_shown(pyatspi, editor.pid, tips), 20,
                     interval=0.5, alive=editor)
    log(f"the unpacked copy shows: {shown[:60]!r}...")
    e2elib.xdotool("key", "Return", check=True)
    wait_for("the main window", lambda: e2elib.find_windows("^Quillora"), 20, alive=editor)


if __name__ == "__main__":
    e2elib.run(main)
