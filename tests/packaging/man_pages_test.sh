#!/usr/bin/env bash
# The manual pages, English and Japanese, format without a single warning
# of groff's (-ww) or of man's as lintian runs it, and kestrane-batch's
# pages have an entry for every option its --help lists and name every
# picture that its --plots draws.
#   man_pages_test.sh MAN_DIR KESTRANE_BATCH DATA
set -euo pipefail
dir=$1 batch=$2 data=$3
. "$(dirname "$0")/check.sh"
need groff man

for page in "$dir"/en/*.1 "$dir"/ja/*.1; do
  name=${page#"$dir"/}
  if [[ $name == en/* ]]; then
    same "groff -ww -z on $name" "" "$(groff -man -ww -z "$page" 2>&1)"
  fi
  same "groff -k -Tutf8 -ww -z on $name" "" "$(groff -man -k -Tutf8 -ww -z "$page" 2>&1)"
  same "man --warnings on $name" "" \
    "$(MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)"
done

options=$(LC_ALL=C "$batch" --help | sed -n 's/^ *\(--[a-z-]*\).*/\1/p')
holds "--help lists options" '[ "$(wc -l <<<"$options")" -ge 9 ]'
for page in "$dir"/en/kestrane-batch.1 "$dir"/ja/kestrane-batch.1; do
  # The tags of the page's .TP entries, such as ".BI --density LIST".
  tags=$(sed 's/\\-/-/g' "$page" | awk 'tag { print } { tag = $0 == ".TP" }')
  for option in $options; do
    holds "${page#"$dir"/} has an entry for $option" 'grep -qE "^\.(B|BI|BR) $option( |\$)" <<<"$tags"'
  done
done

# The pictures of a small run, each named in both pages of kestrane-batch.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$batch" --plots "$scratch/pictures" --size 100x100 "$data" "$scratch/report.txt" >/dev/null 2>&1
pictures=$(ls "$scratch/pictures")
holds "--plots draws at least the twenty densities and traces" '[ "$(wc -l <<<"$pictures")" -ge 20 ]'
for page in "$dir"/en/kestrane-batch.1 "$dir"/ja/kestrane-batch.1; do
  text=$(sed 's/\\-/-/g' "$page")
  for picture in $pictures; do
    holds "${page#"$dir"/} names the picture $picture" 'grep -qE "(^|[ ,\"])$picture([ ,\"]|\$)" <<<"$text"'
  done
done

finish
