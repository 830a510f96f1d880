#!/bin/sh
# End-to-end: Document Properties on a known file, its counts read over the accessibility bus.
#   e2e_docinfo.sh path/to/quillora
# Exit 0 on success, 77 (skipped) when no Xvfb is installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:?usage: e2e_docinfo.sh path/to/quillora}
exec "$here/with_x_session.sh" "$here/e2e_docinfo.py" "$exe"
