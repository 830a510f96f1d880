#!/bin/sh
# End-to-end: open a file by clicking it in the file tree panel of the real editor on a private X server.
#   e2e_filetree.sh path/to/quillora [folder for the screenshot]
# Exit 0 on success, 77 (skipped) when no Xvfb is installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:?usage: e2e_filetree.sh path/to/quillora [screenshot folder]}
out=${2:-.}
exec "$here/with_x_session.sh" "$here/e2e_filetree.py" "$exe" "$out"
