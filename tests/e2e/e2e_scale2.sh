#!/bin/sh
# End-to-end: the real editor at twice the density (QT_SCALE_FACTOR=2) draws its toolbar pictures sharp; the
# screenshot is kept.
#   e2e_scale2.sh path/to/quillora path/to/icons [screenshot folder]
# Exit 0 on success, 77 (skipped) when no Xvfb is installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:?usage: e2e_scale2.sh path/to/quillora path/to/icons [screenshot folder]}
icons=${2:?usage: e2e_scale2.sh path/to/quillora path/to/icons [screenshot folder]}
out=${3:-.}
E2E_SCREEN=2048x1536x24 exec "$here/with_x_session.sh" "$here/e2e_scale2.py" "$exe" "$icons" "$out"
