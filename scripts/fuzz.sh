#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) in build-fuzz/ and runs each in turn:
#
#   DataReader_fuzz   the data reader: markers, separators, CP932 decoding,
#                     numbers, under a full-stop and a comma locale, each input
#                     as a regular file and through a pipe
#   TableReader_fuzz  the table reader: delimiters, quotes, header rows, row
#                     numbers, both decimal separators, UTF-8, code page 932
#                     and UTF-16, each UTF-8 input also with a byte-order mark
#                     and as UTF-16 LE and BE, held against a plain cutting
#   ParseNumber_fuzz  cmmn::ParseNumber against a grammar of its own
#
#   scripts/fuzz.sh [SECONDS]   each target for SECONDS (default 60)
#
# KESTRANE_FUZZ_JOBS=N runs N fuzzing processes per target (default 1).
# The seeds in tests/fuzz/corpus/ are copied into build-fuzz/corpus/, which
# grows across runs; a crash or a failed check is saved in
# build-fuzz/findings/ and fails the script. Each finding belongs in a
# regular test afterwards. Not part of ./test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${KESTRANE_FUZZ_JOBS:-1}

# clang and its runtime (libFuzzer's main lives in libclang-rt-14-dev).
. scripts/setup.sh
kestrane_install clang libclang-rt-14-dev cmake make

build=build-fuzz
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRANE_QT=OFF -DKESTRANE_TESTS=OFF -DKESTRANE_BENCHMARKS=OFF -DKESTRANE_FUZZ=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$build" --parallel "$(nproc 2>/dev/null || echo 2)" --target DataReader_fuzz TableReader_fuzz ParseNumber_fuzz

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in DataReader TableReader ParseNumber; do
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  mkdir -p "$corpus" "$findings"
  cp -n tests/fuzz/corpus/"$target"/* "$corpus"/
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-fork="$jobs" -ignore_crashes=0)
  echo "== $target for ${seconds}s"
  if ! "$build/bin/${target}_fuzz" "${parallel[@]}" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" "$corpus"; then
    echo "== $target: a finding is in $findings" >&2
    status=1
  fi
done
exit $status
