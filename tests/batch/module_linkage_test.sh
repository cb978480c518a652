#!/usr/bin/env bash
# How kestrane-batch and its picture module are linked: the tool exports
# nothing of the program and needs no Qt beyond Qt Core, so that a run
# without --plots loads no widgets, painting or SVG; the module exports its
# two entries alone (the pictures of a run, the forest plots of groups) and
# holds none of the program's state (the message catalogue, the files
# removed on a signal, the sample store), which it takes from the tool
# through its entries.
#   module_linkage_test.sh TOOL MODULE EXAMPLE
set -euo pipefail
tool=$1 module=$2 example=$3
. "$(dirname "$0")/../packaging/check.sh"
need nm readelf

project='Kestrane|cmmn|rnp2to191|report'
same "the tool's exported symbols of the program" "" \
  "$(nm -D --defined-only -C "$tool" | grep -E "$project" || true)"
same "the tool's Qt libraries" "libQt6Core.so.6" \
  "$(readelf -d "$tool" | grep -oE 'libQt6[A-Za-z]*\.so\.[0-9]+' | sort -u | paste -sd' ')"
same "the module's exported functions and objects" "kestrane_write_forest_plots kestrane_write_plots" \
  "$(nm -D --defined-only "$module" | awk '$2 ~ /^[TDBR]$/ && $3 !~ /^(_edata|_end|__bss_start)$/ {print $3}' |
    LC_ALL=C sort | paste -sd' ')"
same "the program's state inside the module" "" \
  "$(nm -C "$module" | grep -E ' [TtDdBbRr] ' |
    grep -E 'Kestrane::(Translated|TranslatedForm|ReplacingFile|ProgramPlotServices)|ProgramCatalogue|ShownCharset|gTemps|cmmn::(smpl_|n_data|SystemErrorText)|qInitResources_platform' || true)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
LD_DEBUG=files "$tool" "$example" plain.txt >/dev/null 2>plain.log
same "libraries of Qt's GUI a run without --plots loads" "" \
  "$(grep -oE 'file=libQt6(Gui|Widgets|Svg)[^ ]*' plain.log | sort -u || true)"
LD_DEBUG=files "$tool" --plots pictures --size 320x240 "$example" plots.txt >/dev/null 2>plots.log
holds "--plots opens the module and Qt's widgets" \
  'grep -q "file=.*kestrane-plots.so" plots.log && grep -q "file=libQt6Widgets" plots.log'
holds "--plots draws" '[ -s pictures/overview.png ]'
finish
