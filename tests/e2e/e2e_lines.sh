#!/bin/sh
# End-to-end: the real editor started with a 50 MB plain text file of some five million short lines;
# reports when it is editable, the CPU time per key at the start and in the middle, and the longest gap
# in its event loop, and checks that the saved file is the loaded one with the typed keys.
#   e2e_lines.sh path/to/quillora
# Exit 0 on success, 77 (skipped) when no Xvfb is installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:?usage: e2e_lines.sh path/to/quillora}
exec "$here/with_x_session.sh" "$here/e2e_lines.py" "$exe"
