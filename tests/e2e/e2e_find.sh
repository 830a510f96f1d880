#!/bin/sh
# End-to-end: type a text, find in it with Search > Find and F3, replace every occurrence with Search >
# Replace, and read the count message and the document over AT-SPI.
#   e2e_find.sh path/to/quillora [folder for the screenshot]
# Exit 0 on success, 77 (skipped) when no Xvfb is installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:?usage: e2e_find.sh path/to/quillora [screenshot folder]}
exec "$here/with_x_session.sh" "$here/e2e_find.py" "$exe" "${2:-}"
