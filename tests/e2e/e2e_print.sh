#!/bin/sh
# End-to-end: printing on a real CUPS queue. A private cupsd with two queues, the editor chooses the second
# through Print Setup and prints; the PDF the queue receives is checked with poppler's tools.
#   e2e_print.sh path/to/quillora
# Exit 0 on success, 77 (skipped) when no Xvfb is installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
exe=${1:?usage: e2e_print.sh path/to/quillora}
exec "$here/with_x_session.sh" "$here/e2e_print.py" "$exe"
