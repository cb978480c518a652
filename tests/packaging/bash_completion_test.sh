#!/usr/bin/env bash
# kestrane-batch's bash completion, sourced on its own: the options (the
# same that --help lists), the values of --format, the parameter names of
# --density one list item at a time, folders after --plots, files for DATA
# and REPORT, nothing to guess for --columns, --size and --chains.
#   bash_completion_test.sh COMPLETION KESTRANE_BATCH
set -uo pipefail
completion=$1 batch=$2
. "$(dirname "$0")/check.sh"

. "$completion"
options=$(LC_ALL=C "$batch" --help | sed -n 's/^ *\(--[a-z-]*\).*/\1/p' | LC_ALL=C sort | paste -sd' ')
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
mkdir pictures
touch "field site 1.txt" heights.csv

# complete "WORDS..." EXPECTED: the last word is the one being completed.
complete_case() {
  local words=$1 expected=$2
  read -r -a COMP_WORDS <<<"$words"
  [[ $words == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _kestrane_batch 2>/dev/null
  same "completing '$words'" "$expected" "$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' ')"
}

complete_case "kestrane-batch --d" "--density --draws"
complete_case "kestrane-batch --s" "--size --summary"
complete_case "kestrane-batch --t" "--text"
complete_case "kestrane-batch --format " "marker table"
complete_case "kestrane-batch --density " "mu1 mu2 rho sgm1 sgm2 sigma1 sigma2"
complete_case "kestrane-batch --density mu" "mu1 mu2"
complete_case "kestrane-batch --density mu1,s" "mu1,sgm1 mu1,sgm2 mu1,sigma1 mu1,sigma2"
complete_case "kestrane-batch --density mu1,rho,m" "mu1,rho,mu1 mu1,rho,mu2"
complete_case "kestrane-batch --density = r" "rho"
complete_case "kestrane-batch --plots " "pictures"
complete_case "kestrane-batch --draws h" "heights.csv"
complete_case "kestrane-batch --text h" "heights.csv"
complete_case "kestrane-batch --columns " ""
complete_case "kestrane-batch --size " ""
complete_case "kestrane-batch --chains " ""
complete_case "kestrane-batch " "field site 1.txt heights.csv pictures"
complete_case "kestrane-batch heights.csv f" "field site 1.txt"
complete_case "kestrane-batch -- --d" ""

complete_case "kestrane-batch --" "-- $options"
same "the function completes kestrane-batch" "complete -F _kestrane_batch kestrane-batch" \
  "$(complete -p kestrane-batch)"

finish
