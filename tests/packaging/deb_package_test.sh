#!/usr/bin/env bash
# The Debian package, packed by CPack into a scratch folder: its control
# fields (the libraries' packages from dpkg-shlibdeps, the font, the
# maintainer), no maintainer script, the same files as `cmake --install` under /usr, lintian with
# no error and no warning, and the packed (stripped) programs still work:
# the example and --plots from the unpacked tree.
#   deb_package_test.sh BUILD_DIR PROJECT_VERSION
set -euo pipefail
build=$1 version=$2
. "$(dirname "$0")/check.sh"
need cpack dpkg-deb dpkg-shlibdeps file lintian

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log"; exit 1; }
deb=$scratch/out/kestrane_${version}_$(dpkg --print-architecture).deb
holds "the package $(basename "$deb") was made" '[ -s "$deb" ]'

field() { dpkg-deb -f "$deb" "$1"; }
same "Package" kestrane "$(field Package)"
same "Version" "$version" "$(field Version)"
depends=$(field Depends)
for needed in fonts-ipafont-gothic libc6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libsleef3; do
  holds "Depends names $needed: $depends" '[[ ", $depends," == *", $needed"[\ ,]* ]]'
done
recommends=$(field Recommends)
for wanted in qt6-translations-l10n bash-completion; do
  holds "Recommends names $wanted: $recommends" '[[ ", $recommends," == *", $wanted"[\ ,]* ]]'
done
maintainer=$(field Maintainer)
name_and_address='^[^<>]+ <[^<>@]+@[^<>@]+>$'
holds "Maintainer is a name and an address: $maintainer" '[[ $maintainer =~ $name_and_address ]]'
holds "Description has a synopsis and a long text" '[ "$(field Description | wc -l)" -gt 5 ]'
# No maintainer script: nothing to run, and nothing keeps a removed package
# in dpkg's records.
dpkg-deb -e "$deb" "$scratch/control"
same "the control files" "control md5sums" "$(ls "$scratch/control" | paste -sd' ')"

# The package's files are the installed tree's, under /usr.
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
dpkg-deb -x "$deb" "$scratch/unpacked"
same "the packed files" "$(cd "$scratch/prefix" && find . ! -type d | LC_ALL=C sort)" \
  "$(cd "$scratch/unpacked/usr" && find . ! -type d | LC_ALL=C sort)"

# Every warning is mended or overridden in the package with its reason.
lintian --no-tag-display-limit "$deb" >"$scratch/lintian.txt" 2>&1 || true
same "lintian's errors and warnings" "" "$(grep -E '^[EW]: ' "$scratch/lintian.txt" || true)"

usr=$scratch/unpacked/usr
cd "$scratch"
example=$usr/share/doc/kestrane/examples/height-weight.txt
"$usr/bin/kestrane-batch" "$example" packed.txt >/dev/null
"$build/bin/kestrane-batch" "$example" built.txt >/dev/null
holds "the packed tool's report is the build tree's" 'cmp -s packed.txt built.txt'
"$usr/bin/kestrane-batch" --plots pictures --size 320x240 "$example" plots.txt >/dev/null 2>plots.err ||
  cat plots.err
holds "the packed tool draws with the packed module" '[ -s pictures/overview.png ] && [ -s pictures/rho.svg ]'

finish
