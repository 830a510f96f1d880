#!/bin/sh
# End-to-end: the real editor started with a 10 MB RTF file and a 10 MB plain text file; reports the
# time until its window answers, the CPU time per key typed with xdotool at the start and in the middle,
# and the longest gap in its event loop. Reports figures without judging them.
#   e2e_typing.sh path/to/quillora
# Exit 0 on success, 77 (skipped) when no Xvfb is installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:?usage: e2e_typing.sh path/to/quillora}
exec "$here/with_x_session.sh" "$here/e2e_typing.py" "$exe"
