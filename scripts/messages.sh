# The lines ./run prints itself, in the user's language. Sourced, not
# executed. Japanese where the messages locale (the first that is set of
# LC_ALL, LC_MESSAGES and LANG) starts with "ja", as the programs decide;
# written in the character set of the locale's LC_CTYPE (`locale charmap`),
# and in English where a line cannot be written in that set. English
# everywhere else.

# kestrane_say ENGLISH JAPANESE: one line on standard output.
kestrane_say() {
  local english="$1" japanese="$2" messages="${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}" charset converted
  if [[ "$messages" != ja* ]]; then
    printf '%s\n' "$english"
    return
  fi
  charset=$(locale charmap 2>/dev/null) || charset=""
  case "$charset" in
    # UTF-8, or a C library without that locale: the programs write UTF-8
    # there too.
    "" | UTF-8 | ANSI_X3.4-1968)
      printf '%s\n' "$japanese"
      return
      ;;
  esac
  if converted=$(printf '%s\n' "$japanese" | iconv -f UTF-8 -t "$charset" 2>/dev/null); then
    printf '%s\n' "$converted"
  else
    printf '%s\n' "$english"
  fi
}

# kestrane_message NAME [VALUES...]: the line NAME of ./run.
kestrane_message() {
  case "$1" in
    no-display)
      kestrane_say "No display found (DISPLAY and WAYLAND_DISPLAY are empty)." \
        "ディスプレイが見つかりません（DISPLAY も WAYLAND_DISPLAY も空です）。"
      ;;
    analysed)
      kestrane_say "Analysed $2 with the batch tool; the report is $3." \
        "バッチツールで $2 を分析しました。結果ファイルは $3 です。"
      ;;
    how-to-read)
      kestrane_say "The report is code page 932 text with CR LF line ends; to read it here:" \
        "結果ファイルは改行が CR LF のコードページ 932 のテキストです。ここで読むには:"
      ;;
  esac
}
