#!/usr/bin/env bash
# Installs the Debian package into this system, as a user would, tries the
# installed programs from PATH, then removes the package and shows that
# none of its files is left. Needs root; changes the system's packages.
#   scripts/install-package-test.sh [PACKAGE.deb] [--keep]
# Without PACKAGE.deb it builds one first (scripts/build-package.sh); with
# --keep the package stays installed.
set -euo pipefail
cd "$(dirname "$0")/.."
deb= keep=
for arg in "$@"; do
  case $arg in
    --keep) keep=1 ;;
    *) deb=$arg ;;
  esac
done
if [ "$(id -u)" -ne 0 ]; then
  echo "install-package-test.sh installs and removes a package: run it as root." >&2
  exit 1
fi
if [ -z "$deb" ]; then
  scripts/build-package.sh >/dev/null
  deb=$(ls build/package/kestrane_*.deb)
fi
deb=$(realpath "$deb")

failures=0
check() {  # check WHAT COMMAND...: runs COMMAND and says how it went
  local what=$1
  shift
  if "$@"; then
    echo "ok:     $what"
  else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

export DEBIAN_FRONTEND=noninteractive
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/apt.log
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime
echo "== apt-get install $(basename "$deb")"
apt-get install -y "$deb" >"$log" 2>&1 || { cat "$log"; exit 1; }
sed -n '/^The following NEW packages/,/^[^ ]/p; /^Setting up/p' "$log"
echo "   $(dpkg-query -W -f='${Package} ${Version}: ${Status}' kestrane)"
echo "   Depends: $(dpkg-query -W -f='${Depends}' kestrane)"

echo "== the installed programs, from PATH"
cd "$work"
example=/usr/share/doc/kestrane/examples/height-weight.txt
check "kestrane-batch is /usr/bin/kestrane-batch" test "$(command -v kestrane-batch)" = /usr/bin/kestrane-batch
echo "        $(kestrane-batch --version)"
echo "        $(env -u DISPLAY -u WAYLAND_DISPLAY kestrane --version)"
check "kestrane --version without a display" \
  sh -c 'env -u DISPLAY -u WAYLAND_DISPLAY kestrane --version >/dev/null'
check "the example analysed" \
  sh -c 'LC_ALL=C.UTF-8 kestrane-batch --summary summary.csv "$0" report.txt >/dev/null' "$example"
check "the report holds the 40 pairs" grep -q "Number of data = 40" report.txt
check "--plots draws the pictures" \
  sh -c 'LC_ALL=C.UTF-8 kestrane-batch --plots pictures --size 320x240 "$0" plots.txt >/dev/null' "$example"
echo "        $(find pictures -type f | wc -l) pictures: $(ls pictures | head -4 | paste -sd' ') ..."
check "man kestrane-batch finds the page" test "$(man -w kestrane-batch)" = /usr/share/man/man1/kestrane-batch.1.gz
check "man -L ja kestrane-batch finds the Japanese page" \
  test "$(man -L ja -w kestrane-batch)" = /usr/share/man/ja/man1/kestrane-batch.1.gz
echo "        $(MANWIDTH=200 man kestrane-batch 2>/dev/null | sed -n 4p | sed 's/^ *//')"
echo "        $(MANWIDTH=200 man -L ja kestrane-batch 2>/dev/null | sed -n 4p | sed 's/^ *//')"
check "the menu entry is valid" desktop-file-validate /usr/share/applications/io.github.kestrane.Kestrane.desktop
# The entry's command, run on Qt's offscreen platform, opens the main window
# and waits there until timeout ends it (status 124).
entry=/usr/share/applications/io.github.kestrane.Kestrane.desktop
command=$(sed -n 's/^Exec=//p' "$entry")
started() {
  local status=0
  timeout 5 env QT_QPA_PLATFORM=offscreen $command >/dev/null 2>&1 || status=$?
  [ "$status" -eq 124 ]
}
check "the menu entry's command ($command) starts the program from PATH" started
check "bash completes kestrane-batch" \
  bash -c '. /usr/share/bash-completion/completions/kestrane-batch && complete -p kestrane-batch >/dev/null'
cd /

files=$(dpkg-query -L kestrane)
if [ -n "$keep" ]; then
  echo "== kept installed ($(wc -l <<<"$files") paths)"
else
  echo "== apt-get remove kestrane"
  apt-get remove -y kestrane >"$log" 2>&1 || { cat "$log"; exit 1; }
  sed -n '/^The following packages will be REMOVED/,/^[^ ]/p; /^Removing/p' "$log"
  left=
  while IFS= read -r path; do
    [ "$path" = /. ] && continue  # dpkg's name for the root of the tree
    [ -e "$path" ] || [ -L "$path" ] || continue
    # A folder that another package owns too stays, rightly.
    if [ -d "$path" ] && [ ! -L "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1; then
      continue
    fi
    left+="$path"$'\n'
  done <<<"$files"
  check "no file or folder of the package's $(wc -l <<<"$files") paths is left" test -z "$left"
  printf '%s' "$left"
  status=$(dpkg-query -W -f='${Status}' kestrane 2>/dev/null || echo "not known")
  check "dpkg keeps no record of kestrane (status: $status)" \
    test "${status##* }" = not-installed -o "$status" = "not known"
fi
[ "$failures" -eq 0 ] && echo "All checks passed." || echo "$failures checks failed."
[ "$failures" -eq 0 ]
