#!/usr/bin/env bash
# The README's commands for many files, as they stand there, on copies of
# the example (one with blanks in its name) and a refused file: the parallel
# and the xargs line each write every report, byte for byte the report of a
# run on its own, and every summary, say that the refused file failed, and
# the summaries stack into one table with the file names.
#   many_files_test.sh README BIN_DIR EXAMPLE
set -uo pipefail
readme=$1 bin=$2 example=$3
. "$(dirname "$0")/check.sh"
need parallel xargs awk

parallel_line='parallel kestrane-batch --summary reports/{/.}.summary.csv {} reports/{/.}.report.txt ::: data/*.txt'
xargs_line=$(cat <<'LINE'
printf '%s\0' data/*.txt | xargs -0 -n 1 -P "$(nproc)" sh -c 'kestrane-batch --summary "reports/$(basename "$1" .txt).summary.csv" "$1" "reports/$(basename "$1" .txt).report.txt"' sh
LINE
)
stack_line=$(cat <<'LINE'
awk 'FNR == 1 { if (NR == 1) print "file," $0; next } { f = FILENAME; sub(/^.*\//, "", f); sub(/\.summary\.csv$/, "", f); print f "," $0 }' reports/*.summary.csv > summaries.csv
LINE
)
for line in "mkdir -p reports" "$parallel_line" "$xargs_line" "$stack_line"; do
  holds "the README shows: $line" 'grep -qxF -- "$line" "$readme"'
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export PATH="$bin:$PATH" HOME="$scratch"  # parallel keeps its own files in HOME
names=("site a" north south west)
# One run on its own, the report every copy must give apart from its first
# line, which names the data file.
mkdir "$scratch/alone"
(cd "$scratch/alone" && kestrane-batch "$example" report.txt >/dev/null)
expected_body=$(tail -n +2 "$scratch/alone/report.txt" | od -An -c)

for tool in parallel xargs; do
  work=$scratch/$tool
  mkdir -p "$work/data"
  for name in "${names[@]}"; do
    cp "$example" "$work/data/$name.txt"
  done
  printf 'no markers here\r\n' >"$work/data/refused.txt"
  cd "$work"
  mkdir -p reports
  line=${tool}_line
  status=0
  bash -c "${!line}" >run.out 2>run.err || status=$?
  if [ "$tool" = parallel ]; then
    same "parallel's status: one failed run" 1 "$status"
  else
    same "xargs' status after a failed run" 123 "$status"
  fi
  holds "$tool: the refusal names the file" 'grep -q "refused.txt" run.err'
  holds "$tool: no report for the refused file" '[ ! -e reports/refused.report.txt ]'
  for name in "${names[@]}"; do
    report="reports/$name.report.txt"
    holds "$tool: $report names its data file" '[[ $(head -1 "$report") == *"$work/data/$name.txt"* ]]'
    same "$tool: $report after its first line" "$expected_body" "$(tail -n +2 "$report" | od -An -c)"
    same "$tool: the rows of reports/$name.summary.csv" 9 "$(wc -l <"reports/$name.summary.csv")"
  done

  bash -c "$stack_line"
  same "$tool: the stacked table's rows" $((1 + 8 * ${#names[@]})) "$(wc -l <summaries.csv)"
  same "$tool: the stacked table's header" "file,$(head -1 "reports/north.summary.csv")" "$(head -1 summaries.csv)"
  same "$tool: the stacked table's files" "north north north north north north north north site a site a site a site a site a site a site a site a south south south south south south south south west west west west west west west west" \
    "$(tail -n +2 summaries.csv | cut -d, -f1 | LC_ALL=C sort | paste -sd' ')"
  same "$tool: a row of site a" "site a,$(sed -n 2p "reports/site a.summary.csv")" "$(grep -m1 '^site a,' summaries.csv)"
done

finish
