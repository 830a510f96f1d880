#!/bin/sh
# End-to-end: the Debian package. cpack builds it from the build folder, dpkg -x unpacks it into a scratch
# root, its metadata is validated, and the unpacked copy is started and must find its own data.
#   e2e_package.sh path/to/build-folder
# Exit 0 on success, 77 (skipped) when no Xvfb is installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: e2e_package.sh path/to/build-folder}
exec "$here/with_x_session.sh" "$here/e2e_package.py" "$build"
