#!/usr/bin/env bash
# Takes PNG screenshots of the main window (during a run), the progress
# window, the mu1 density window and the summary window with four chains,
# and of the open dialog and a refusal under a Japanese messages locale, under a virtual X server, in the full
# colour the screen shows (24-bit, as Qt grabs them; no palette reduction);
# and the data and pairs pictures that kestrane-batch --plots draws of the
# example (24-bit PNG as well).
#
#   scripts/screenshots.sh                 pictures into out/screenshots/
#   scripts/screenshots.sh FOLDER          pictures into FOLDER
#   scripts/screenshots.sh --update-docs   pictures into docs/, for the README
#
# Only --update-docs touches the work tree's tracked files. Builds first
# where needed; needs xvfb and xauth besides the build packages.
set -euo pipefail
cd "$(dirname "$0")/.."
folder="out/screenshots"
case "${1:-}" in
  --update-docs) folder="docs" ;;
  -h | --help)
    sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'
    exit 0
    ;;
  "") ;;
  *) folder="$1" ;;
esac
. scripts/setup.sh
kestrane_install "${kestrane_packages[@]}" xvfb xauth
kestrane_build
mkdir -p "$folder"
xvfb-run --auto-servernum --server-args="-screen 0 1024x720x24 -dpi 96" \
  env QT_QPA_PLATFORM=xcb build/bin/kestrane-screenshots "$folder" examples/height-weight.txt
# The open dialog and a refusal under a Japanese messages locale.
xvfb-run --auto-servernum --server-args="-screen 0 1024x720x24 -dpi 96" \
  env QT_QPA_PLATFORM=xcb LC_ALL=ja_JP.UTF-8 build/bin/kestrane-screenshots-ja "$folder"
# The data and pairs pictures, as --plots writes them.
plots=$(mktemp -d)
trap 'rm -rf "$plots"' EXIT
LC_ALL=C.UTF-8 build/bin/kestrane-batch --size 640x640 --plots "$plots" examples/height-weight.txt \
  "$plots/report.txt" >/dev/null
cp "$plots/data.png" "$plots/pairs.png" "$folder/"
