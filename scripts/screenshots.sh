#!/usr/bin/env bash
# Takes PNG screenshots of the main window (during a run), the progress
# window and the mu1 density window under a virtual X server, into docs/.
# Builds first where needed; needs xvfb, xauth and imagemagick besides the
# build packages.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
kestrane_install "${kestrane_packages[@]}" xvfb xauth imagemagick
kestrane_build
mkdir -p docs
xvfb-run --auto-servernum --server-args="-screen 0 1024x720x24 -dpi 96" \
  env QT_QPA_PLATFORM=xcb build/bin/kestrane-screenshots docs examples/height-weight.txt
# A 32-colour palette keeps the pictures small without visible loss.
if command -v convert >/dev/null; then
  for shot in docs/main-window.png docs/progress-window.png docs/density-window.png; do
    convert "$shot" -strip -colors 32 "PNG8:$shot"
  done
fi
