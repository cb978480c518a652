#!/usr/bin/env bash
# Builds the whole project with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ and runs every test there, the GUI tests included (on Qt's
# offscreen platform). Any report of either sanitizer fails the run. Not part
# of ./test: the instrumented build is several times slower.
#
#   scripts/sanitize.sh            configure, build, run every test
#   scripts/sanitize.sh -R batch   extra arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
kestrane_install "${kestrane_packages[@]}"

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
