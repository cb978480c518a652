#!/usr/bin/env bash
# Every output of kestrane-batch is the same, byte for byte, whether the C
# library takes its fused multiply-add code paths or not (the tunable below
# gives what a processor without FMA gets): the report, the draws, the
# summary and the pictures, on the test data, several chains, a table and a
# data set of 200,000 pairs.
#   fma_paths_test.sh TOOL TEST_DATA
set -euo pipefail
tool=$1 data=$2
. "$(dirname "$0")/../packaging/check.sh"
need cmp awk
without_fma='glibc.cpu.hwcaps=-AVX2,-FMA,-FMA4'

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# 200,000 pairs from an integer generator (no floating-point function), and
# the first 500 as a CSV table.
awk 'BEGIN {
  s = 12345
  print "200,000 pairs"; print "/start"
  for (i = 0; i < 200000; i++) {
    s = (s * 69069 + 1) % 4294967296; a = s % 100000
    s = (s * 69069 + 1) % 4294967296; b = s % 100000
    printf "%d.%05d %d.%05d\n", 50 + int(a / 2000), a, 20 + int((a + b) / 4000), b
  }
  print "/end" }' >large.txt
awk 'NR == 1 { print "height,weight" } NR > 2 && NR <= 502 { print $1 "," $2 }' large.txt >table.csv

# run NAME ARGS...: the tool in a folder NAME/plain and once more in
# NAME/nofma under the tunable, each writing report.txt and what ARGS ask for.
run() {
  local name=$1 mode
  shift
  for mode in plain nofma; do
    mkdir -p "$name/$mode"
    if [ "$mode" = plain ]; then
      (cd "$name/$mode" && "$tool" "$@" report.txt >/dev/null 2>&1) || true
    else
      (cd "$name/$mode" && GLIBC_TUNABLES=$without_fma "$tool" "$@" report.txt >/dev/null 2>&1) || true
    fi
  done
  holds "$name wrote its report" '[ -s "$name/plain/report.txt" ]'
  local f
  for f in $(cd "$name/plain" && find . -type f | LC_ALL=C sort); do
    holds "$name: $f the same without FMA" 'cmp -s "$name/plain/$f" "$name/nofma/$f"'
  done
  same "$name: the files written without FMA" "$(cd "$name/plain" && find . | LC_ALL=C sort)" \
    "$(cd "$name/nofma" && find . | LC_ALL=C sort)"
}

outputs=(--draws draws.csv --summary summary.csv --density mu1,mu2,sigma1,sigma2,rho)
for set in small correlated comma; do
  run "$set" "${outputs[@]}" "$data/$set.txt"
done
run chains --chains 4 "${outputs[@]}" "$data/small.txt"
run pictures --plots pictures --size 320x240 --chains 2 "$data/correlated.txt"
run table --format table --columns height,weight "${outputs[@]}" "$scratch/table.csv"
run large --chains 2 "${outputs[@]}" "$scratch/large.txt"
finish
