#!/usr/bin/env bash
# Every Japanese text of the program keeps to the glossary at the top of the
# catalogue: no word that the glossary rules out for a concept ("never ...")
# appears in the catalogue's translations, the manual pages, the menu entry
# and metainfo, the lines ./run prints, the Japanese README, or a literal of
# the sources.
#   glossary_test.sh SOURCE_DIR
set -euo pipefail
export LC_ALL=C.UTF-8
root=$1
. "$root/tests/packaging/check.sh"

catalogue=$root/platform/kestrane_ja.ts
glossary=$(sed -n '/<translatorcomment>Glossary:/,/<\/translatorcomment>/p' "$catalogue")
# The words after "never" on each line of the glossary: its Japanese runs
# up to the closing parenthesis.
banned=$(sed -n 's/.*(never \([^)]*\)).*/\1/p' <<<"$glossary" | grep -oP '[^\x00-\x7F]+' || true)
holds "the glossary opens the catalogue" \
  '[ "$(grep -n -m1 "<translatorcomment>" "$catalogue" | cut -d: -f1)" -lt 10 ]'
holds "the glossary rules out at least the chain's, the main run's and the draws' other words" \
  'grep -qx チェーン <<<"$banned" && grep -qx 本計算 <<<"$banned" && grep -qx 標本 <<<"$banned"'

# The catalogue without its glossary, and every other file that carries
# Japanese text.
texts=$(mktemp -d)
trap 'rm -rf "$texts"' EXIT
sed '/<translatorcomment>Glossary:/,/<\/translatorcomment>/d' "$catalogue" >"$texts/kestrane_ja.ts"
files=("$texts/kestrane_ja.ts" "$root"/packaging/man/ja/*.in "$root"/packaging/*.desktop
  "$root"/packaging/*.xml "$root"/scripts/messages.sh "$root"/README.ja.md)
while IFS= read -r -d '' source; do
  files+=("$source")
done < <(find "$root"/{analysis,app,batch,cmmn,diagnostics,graphs,platform,report,rnp2to191,sampler,text,toolkit} \
  \( -name '*.cpp' -o -name '*.h' \) -print0)

for word in $banned; do
  found=$(grep -Fn -- "$word" "${files[@]}" | sed "s|^$texts/|platform/|; s|^$root/||" || true)
  same "no text of the program uses $word" "" "$found"
done
finish
