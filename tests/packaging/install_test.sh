#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: exactly the expected files land
# under it and nothing elsewhere, no binary carries a library search path,
# and the installed programs work from there: --version, the example's
# report byte for byte as the build tree's tool writes it, and --plots with
# the module from PREFIX/lib/kestrane, not from the build tree.
#   install_test.sh BUILD_DIR PROJECT_VERSION APP_ID
set -euo pipefail
build=$1 version=$2 app_id=$3
. "$(dirname "$0")/check.sh"
need cmake readelf ldd awk

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"

expected="bin/kestrane
bin/kestrane-batch
lib/kestrane/kestrane-plots.so
share/applications/$app_id.desktop
share/bash-completion/completions/kestrane-batch
share/doc/kestrane/changelog.gz
share/doc/kestrane/copyright
share/doc/kestrane/examples/height-weight-comma.txt
share/doc/kestrane/examples/height-weight.txt
share/icons/hicolor/128x128/apps/kestrane.png
share/icons/hicolor/16x16/apps/kestrane.png
share/icons/hicolor/22x22/apps/kestrane.png
share/icons/hicolor/24x24/apps/kestrane.png
share/icons/hicolor/256x256/apps/kestrane.png
share/icons/hicolor/32x32/apps/kestrane.png
share/icons/hicolor/48x48/apps/kestrane.png
share/icons/hicolor/64x64/apps/kestrane.png
share/icons/hicolor/scalable/apps/kestrane.svg
share/man/ja/man1/kestrane-batch.1.gz
share/man/ja/man1/kestrane.1.gz
share/man/man1/kestrane-batch.1.gz
share/man/man1/kestrane.1.gz
share/metainfo/$app_id.metainfo.xml"
same "the installed files" "$expected" "$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)"
outside=$(grep -v "^$prefix/" "$build/install_manifest.txt" || true)
same "files installed outside the prefix" "" "$outside"

for elf in bin/kestrane bin/kestrane-batch lib/kestrane/kestrane-plots.so; do
  same "library search path of $elf" "" "$(readelf -d "$prefix/$elf" | grep -E 'R(UN)?PATH' || true)"
  same "libraries not found for $elf" "" "$(ldd "$prefix/$elf" | grep 'not found' || true)"
done

# The version: the project's, with the commit where the build knew one.
batch_version=$("$prefix/bin/kestrane-batch" --version)
desktop_version=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM= "$prefix/bin/kestrane" --version)
version_line="^kestrane-batch ${version//./\\.}(\\+g[0-9a-f]{12,}(\\.dirty)?)?\$"
holds "the batch tool's version line '$batch_version'" '[[ $batch_version =~ $version_line ]]'
same "the desktop program's version" "kestrane ${batch_version#kestrane-batch }" "$desktop_version"
same "the build tree's version" "$("$build/bin/kestrane-batch" --version)" "$batch_version"
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
if command -v git >/dev/null && git -C "$source_dir" rev-parse --verify -q HEAD >/dev/null 2>&1; then
  built=${batch_version#*+g}
  built=${built%.dirty}
  holds "the version names a commit of the sources ($batch_version)" \
    '[[ $batch_version == *+g* ]] && git -C "$source_dir" cat-file -e "$built^{commit}"'
fi

cd "$scratch"
example=$prefix/share/doc/kestrane/examples/height-weight.txt
"$prefix/bin/kestrane-batch" --summary installed.csv "$example" installed.txt >/dev/null
"$build/bin/kestrane-batch" "$example" built.txt >/dev/null
holds "the installed tool's report is the build tree's" 'cmp -s installed.txt built.txt'
version_column=$(awk -F, 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "version") c = i } NR == 2 { print $c }' installed.csv)
same "the summary's version" "${batch_version#kestrane-batch }" "$version_column"

"$prefix/bin/kestrane-batch" --plots pictures --size 320x240 "$example" plots.txt >/dev/null 2>plots.err
for name in mu1.bmp mu2.png sigma1.svg sigma2.png rho.bmp rho-trace.png overview.svg; do
  holds "the picture $name" '[ -s "pictures/$name" ]'
done

# Without its module the installed tool refuses --plots: it never reaches
# for the build tree's.
rm "$prefix/lib/kestrane/kestrane-plots.so"
status=0
"$prefix/bin/kestrane-batch" --plots again "$example" again.txt >/dev/null 2>again.err || status=$?
same "the status of --plots without the module" 2 "$status"
holds "the refusal names the installed tool's folder" 'grep -qF "\"$prefix/bin/kestrane-plots.so\"" again.err'

finish
