#!/bin/sh
# End-to-end: an office suite reads our saved copy of every corpus file as it reads the file itself.
#   e2e_rtf_office.sh path/to/rtf_resave path/to/corpus [report]
# Exit 0 on success, 77 (skipped) when LibreOffice (soffice) or the corpus is not installed, 1 on failure.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
resave=${1:?usage: e2e_rtf_office.sh path/to/rtf_resave path/to/corpus}
corpus=${2:?usage: e2e_rtf_office.sh path/to/rtf_resave path/to/corpus}
shift 2
command -v soffice >/dev/null 2>&1 || { echo "soffice not installed (Debian libreoffice-writer-nogui): skipped"; exit 77; }
[ -d "$corpus/rtf" ] || { echo "no corpus at $corpus: skipped"; exit 77; }
exec python3 "$here/e2e_rtf_office.py" "$resave" "$corpus" "$@"
