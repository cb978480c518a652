#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ and runs every test there, the GUI tests included (on Qt's
# offscreen platform), or with ThreadSanitizer a batch run whose parts run
# side by side (--thread). Any report of a sanitizer fails the run. Not part
# of ./test: the instrumented build is several times slower.
#
#   scripts/sanitize.sh            configure, build, run every test
#   scripts/sanitize.sh -R batch   extra arguments go to ctest
#   scripts/sanitize.sh --thread   ThreadSanitizer instead, in build-tsan/:
#                                  a four-chain batch run of 150,000 pairs
#                                  (the chains beside the data listing, the
#                                  summary's rows at once, the exact figures
#                                  meanwhile); any report fails the run
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
kestrane_install "${kestrane_packages[@]}"

if [ "${1:-}" = --thread ]; then
  build=build-tsan
  jobs=$(nproc 2>/dev/null || echo 2)
  flags="-fsanitize=thread -fno-omit-frame-pointer"
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRANE_BENCHMARKS=OFF \
    -DKESTRANE_WERROR="${KESTRANE_WERROR:-OFF}" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
  cmake --build "$build" --parallel "$jobs" --target kestrane-batch
  # 150,000 correlated pairs, the same every time (awk's generator from a
  # fixed seed, Box-Muller normals).
  awk 'BEGIN { srand(20240607); print "x,y";
    for (i = 0; i < 150000; i++) {
      u = rand(); v = rand(); if (u < 1e-12) u = 1e-12;
      a = sqrt(-2 * log(u)) * cos(6.283185307179586 * v);
      b = sqrt(-2 * log(u)) * sin(6.283185307179586 * v);
      printf "%.4f,%.4f\n", 50 + 10 * a, 20 + 4 * (0.6 * a + 0.8 * b) } }' >"$build/pairs150k.csv"
  # A report ends the run at once with exit status 66.
  export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1"
  "$build/bin/kestrane-batch" --chains 4 --summary "$build/pairs150k.summary.csv" \
    "$build/pairs150k.csv" "$build/pairs150k.report.txt"
  echo "ThreadSanitizer: the four-chain run of 150,000 pairs reported nothing."
  exit 0
fi

build=build-asan
jobs=$(nproc 2>/dev/null || echo 2)
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"

# Errors abort at once with a stack; leaks are reported at exit and fail the
# test (the Qt and fontconfig of Debian 12 leave none; glibc's newlocale
# under LOCPATH leaves one, suppressed in scripts/lsan.supp). The
# test binaries run at build time too (test discovery), so the options hold
# there.
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The one leak that is the C library's and not ours (see the file).
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
export QT_QPA_PLATFORM=offscreen

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRANE_BENCHMARKS=OFF \
  -DKESTRANE_WERROR="${KESTRANE_WERROR:-OFF}" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags"
cmake --build "$build" --parallel "$jobs"
cd "$build"
ctest --output-on-failure --parallel "$jobs" "$@"
