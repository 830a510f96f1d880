#!/bin/sh
# End-to-end: untick the ruler in Tools > Options, press OK, restart, and find the change kept.
#   e2e_options.sh path/to/quillora
# Exit 0 on success, 77 (skipped) when no Xvfb is installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:?usage: e2e_options.sh path/to/quillora}
exec "$here/with_x_session.sh" "$here/e2e_options.py" "$exe"
