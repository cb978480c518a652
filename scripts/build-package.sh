#!/usr/bin/env bash
# Builds the Debian package of Kestrane with one command: installs the
# Debian packages the build needs (as root; as another user it prints the
# apt-get line and stops), builds in build/ and packs
# build/package/kestrane_VERSION_ARCH.deb with CPack's DEB generator.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
kestrane_install "${kestrane_packages[@]}"
kestrane_build
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/package/kestrane_*.deb)
echo "The package is $deb; install it with"
echo "  sudo apt-get install ./$deb"
