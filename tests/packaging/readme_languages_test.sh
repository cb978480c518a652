#!/usr/bin/env bash
# The English and the Japanese README stay in step: each names every option
# that kestrane-batch --help lists, the user sections of the English one
# (all before "## More") and the Japanese one name the same set of picture
# files, and every relative link or picture of the READMEs and of docs/
# leads to a file that exists.
#   readme_languages_test.sh SOURCE_DIR KESTRANE_BATCH
set -uo pipefail
export LC_ALL=C.UTF-8
root=$1 batch=$2
. "$(dirname "$0")/check.sh"

english=$(sed '/^## More$/,$d' "$root/README.md")
japanese=$(cat "$root/README.ja.md")
holds "README.md has its user sections before \"## More\"" \
  '[ "$(wc -l <<<"$english")" -lt "$(wc -l <"$root/README.md")" ]'

options=$(LC_ALL=C "$batch" --help | sed -n 's/^ *\(--[a-z][a-z-]*\).*/\1/p')
holds "--help lists options" '[ "$(wc -l <<<"$options")" -ge 9 ]'
for option in $options; do
  for readme in README.md README.ja.md; do
    holds "$readme names $option" \
      'grep -qE -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|\$)" "$root/$readme"'
  done
done

# The picture files a text names: every name ending in .png, .svg, .pdf or
# .bmp (in any case), and the further types written after a quoted name as
# bare suffixes, as in "`data.bmp`, `.png` and `.svg`" or
# "`rho-bf-robustness.png`、`.svg`、`.pdf`、`.csv`", which names the
# pictures' CSV files too.
pictures() {
  perl -0777 -ne '
    my %names;
    $names{$1} = 1 while /([A-Za-z0-9_][A-Za-z0-9_.-]*\.(?:png|svg|pdf|bmp))(?![A-Za-z0-9])/gi;
    while (/`([A-Za-z0-9_][A-Za-z0-9_.-]*)\.(?:png|svg|pdf|bmp)`((?:(?:\s|,|、|・|\band\b|\bor\b|と|または|および)*`\.[A-Za-z]+`)+)/gi) {
      my ($stem, $suffixes) = ($1, $2);
      $names{"$stem.$1"} = 1 while $suffixes =~ /`\.([A-Za-z]+)`/g;
    }
    print "$_\n" for sort keys %names;'
}
english_pictures=$(pictures <<<"$english")
holds "the English user sections name the pictures of --plots and the windows" \
  'grep -qx rho-bf-robustness.csv <<<"$english_pictures" && grep -qx mu1-trace.svg <<<"$english_pictures" && grep -qx main-window.png <<<"$english_pictures"'
same "the pictures README.md names, against README.ja.md" "$english_pictures" "$(pictures <<<"$japanese")"

# Relative link targets, "](path)" and "](path#anchor)", from the file's
# own folder.
for doc in "$root/README.md" "$root/README.ja.md" "$root"/docs/*.md; do
  while IFS= read -r target; do
    holds "${doc#"$root"/} links to $target, which exists" '[ -e "$(dirname "$doc")/$target" ]'
  done < <(grep -oE '\]\([^)#]+' "$doc" | sed 's/^](//' | grep -vE '^[a-z]+:' || true)
done
finish
