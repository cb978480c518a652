#!/usr/bin/env bash
# The menu entry and the AppStream metainfo pass the freedesktop.org and
# AppStream validators, name each other and the icon, and the metainfo's
# newest release and the Debian changelog's are the project's version.
#   desktop_files_test.sh PACKAGING_DIR APP_ID PROJECT_VERSION CHANGELOG
set -euo pipefail
dir=$1 app_id=$2 version=$3 changelog=$4
. "$(dirname "$0")/check.sh"
need desktop-file-validate appstreamcli

desktop=$dir/$app_id.desktop
metainfo=$dir/$app_id.metainfo.xml
out=$(desktop-file-validate "$desktop" 2>&1) || true
same "desktop-file-validate" "" "$out"
out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || { echo "$out"; out="failed"; }
holds "appstreamcli validate --no-net: $out" '[[ $out == *"Validation was successful"* ]]'

entry() { sed -n "s/^$1=//p" "$desktop"; }
same "the metainfo's id" "<id>$app_id</id>" "$(grep -o '<id>[^<]*</id>' "$metainfo")"
same "the metainfo's launchable" "$app_id.desktop" \
  "$(sed -n 's|.*<launchable type="desktop-id">\(.*\)</launchable>.*|\1|p' "$metainfo")"
same "the entry's program" kestrane "$(entry Exec)"
holds "the entry's icon is the SVG shipped" '[ -s "$dir/$(entry Icon).svg" ]'
ja_name=$(entry 'GenericName\[ja\]')
ja_comment=$(entry 'Comment\[ja\]')
holds "a Japanese generic name" '[ -n "$ja_name" ]'
holds "a Japanese comment" '[ -n "$ja_comment" ]'
same "the newest release in the metainfo" "$version" \
  "$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | cut -d'"' -f2)"
same "the newest entry of the changelog" "kestrane ($version)" "$(head -1 "$changelog" | cut -d' ' -f1,2)"

finish
