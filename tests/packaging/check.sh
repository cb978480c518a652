# Helpers of the packaging tests, sourced: each check counts, a failed one
# says what it expected, and finish ends with the count and the status.
passed=0
failed=0

# same NAME EXPECTED ACTUAL
same() {
  if [ "$2" == "$3" ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAILED: %s\n' "$1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed -n 's/^</  expected:/p; s/^>/  actual:  /p'
  fi
}

# holds NAME CONDITION: CONDITION is a command line, evaluated.
holds() {
  if eval "$2"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAILED: %s\n' "$1"
  fi
}

# need TOOL...: without one of them the test is skipped (CTest's status 77).
need() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed (scripts/setup.sh installs it)"
      exit 77
    fi
  done
}

finish() {
  echo "$passed checks passed, $failed failed"
  [ "$failed" -eq 0 ]
}
