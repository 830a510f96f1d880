#!/bin/sh
# End-to-end: the ruler over a document with indents and a marker dragged, a prompt centred over the main
# window, the main window's place kept across a restart.
#   e2e_desktop.sh path/to/quillora [folder for the pictures]
# Exit 0 on success, 77 (skipped) when no Xvfb is installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:?usage: e2e_desktop.sh path/to/quillora [picture folder]}
out=${2:-.}
exec "$here/with_x_session.sh" "$here/e2e_desktop.py" "$exe" "$out"
