#!/bin/sh
# End-to-end: the splash is on the screen, painted, while the start-up steps run, on the bare X server and
# under a window manager, until the main window is drawn.
#   e2e_splash.sh path/to/quillora [folder for the pictures]
# Exit 0 on success, 77 (skipped) when no Xvfb is installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:?usage: e2e_splash.sh path/to/quillora [picture folder]}
out=${2:-.}
exec "$here/with_x_session.sh" "$here/e2e_splash.py" "$exe" "$out"
