#!/bin/sh
# End-to-end: text typed into the real editor reaches the crash journal; after kill -9 a new start offers it
# and restores it.
#   e2e_recovery.sh path/to/quillora
# Exit 0 on success, 77 (skipped) when no Xvfb is installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:?usage: e2e_recovery.sh path/to/quillora}
exec "$here/with_x_session.sh" "$here/e2e_recovery.py" "$exe"
