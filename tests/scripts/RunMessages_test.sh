#!/usr/bin/env bash
# The lines ./run prints itself, in each messages locale: English, Japanese
# in UTF-8, Japanese in EUC-JP where LC_CTYPE's character set is EUC-JP.
# Runs with LOCPATH naming the Japanese locales the tests compile.
# Usage: RunMessages_test.sh SOURCE_DIR
set -uo pipefail

passed=0
failed=0
# expect NAME ENVIRONMENT EXPECTED MESSAGE [VALUES...]
expect() {
  local name="$1" environment="$2" expected="$3" got
  shift 3
  got=$(env -u LC_ALL -u LC_MESSAGES -u LANG -u LC_CTYPE $environment \
    bash -c '. "$0/scripts/messages.sh"; kestrane_message "$@"' "$SOURCE_DIR" "$@")
  if [ "$got" == "$expected" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED $name: got \"$got\", expected \"$expected\""
  fi
}
SOURCE_DIR="$1"

no_display_ja="ディスプレイが見つかりません（DISPLAY も WAYLAND_DISPLAY も空です）。"
analysed_ja="バッチツールで examples/x.txt を分析しました。結果ファイルは out/r.txt です。"
expect "English without a locale" "" "No display found (DISPLAY and WAYLAND_DISPLAY are empty)." no-display
expect "English where LC_MESSAGES is not Japanese" "LC_MESSAGES=C LANG=ja_JP.UTF-8" \
  "Analysed examples/x.txt with the batch tool; the report is out/r.txt." analysed examples/x.txt out/r.txt
expect "Japanese by LANG" "LANG=ja_JP.UTF-8" "$no_display_ja" no-display
expect "Japanese by LC_ALL" "LC_ALL=ja_JP.UTF-8" "$analysed_ja" analysed examples/x.txt out/r.txt
expect "Japanese by LC_MESSAGES, C character set" "LC_MESSAGES=ja_JP.UTF-8" \
  "結果ファイルは改行が CR LF のコードページ 932 のテキストです。ここで読むには:" how-to-read
expect "Japanese in EUC-JP" "LC_ALL=ja_JP.EUC-JP" "$(printf '%s' "$no_display_ja" | iconv -f UTF-8 -t EUC-JP)" \
  no-display
# A value that EUC-JP cannot hold: the line falls back to English.
expect "English where EUC-JP cannot hold the line" "LC_ALL=ja_JP.EUC-JP" \
  "Analysed examples/한.txt with the batch tool; the report is out/r.txt." analysed examples/한.txt out/r.txt

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
