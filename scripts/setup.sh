# Shared set-up for ./run and ./test: installs the Debian packages that are
# missing, then configures and builds in build/. Sourced, not executed.

kestrane_packages=(
  cmake g++ make
  libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev fonts-ipafont-gothic
  # The elementary functions' SLEEF (its runtime libsleef3 comes with it) and
  # MPFR, which the tests hold them against.
  libsleef-dev libmpfr-dev
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  locales
  # pdftotext and pdffonts, for the tests that read the pictures' PDFs.
  poppler-utils
  # The package (CPack's DEB generator runs file and dpkg-shlibdeps) and the
  # checks on it and on the files installed with the programs.
  dpkg-dev file lintian desktop-file-utils appstream groff-base man-db parallel
)

kestrane_missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || printf '%s\n' "$p"
  done
}

# Installs the named packages when any is missing; as a normal user it prints
# the command to run instead and stops.
kestrane_install() {
  local missing
  missing=$(kestrane_missing_packages "$@" | tr '\n' ' ')
  [ -z "${missing// /}" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Kestrane needs these Debian packages: $missing" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y --no-install-recommends $missing" >&2
    exit 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
}

kestrane_build() {
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  # KESTRANE_WERROR=ON in the environment (CI sets it) turns warnings into
  # errors; it reconfigures an existing build folder too.
  if [ ! -f build/CMakeCache.txt ] || [ -n "${KESTRANE_WERROR:-}" ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKESTRANE_WERROR="${KESTRANE_WERROR:-OFF}" "$@"
  fi
  cmake --build build --parallel "$jobs"
}

# Where the messages locale is Japanese and the C library has not generated
# it (a fresh machine), generates it, so that the system's own reasons inside
# the programs' messages ("No such file or directory") come in Japanese too;
# their texts come with the package locales (libc-l10n). As a normal user it
# prints the command instead and goes on.
kestrane_japanese_locale() {
  local wanted="${LC_ALL:-${LC_MESSAGES:-${LANG:-}}}" name charset
  [[ "$wanted" == ja* ]] || return 0
  name="${wanted%%[.@]*}"
  charset="UTF-8"
  [[ "$wanted" == *.* ]] && charset="${wanted#*.}" && charset="${charset%%@*}"
  case "$(printf '%s' "$charset" | tr 'A-Z' 'a-z' | tr -d '_-')" in
    utf8) charset="UTF-8" ;;
    eucjp) charset="EUC-JP" ;;
  esac
  # locale -a lists "ja_JP.utf8" for "ja_JP.UTF-8".
  if locale -a 2>/dev/null | tr 'A-Z' 'a-z' | tr -d '_-' |
    grep -qx "$(printf '%s' "$wanted" | tr 'A-Z' 'a-z' | tr -d '_-')"; then
    return 0
  fi
  [ -f "/usr/share/i18n/locales/$name" ] || return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "The locale $wanted is not generated; for system messages in Japanese run:" >&2
    echo "  sudo localedef -i $name -f $charset $wanted" >&2
    return 0
  fi
  localedef -i "$name" -f "$charset" "$wanted" 2>/dev/null || true
}
