#!/usr/bin/env bash
# make_deb.sh CPACK BUILD_DIR OUT_DIR: a fresh .deb of the build in OUT_DIR.
set -euo pipefail
cpack=$1 build=$2 out=$3
rm -rf "$out"
mkdir -p "$out"
"$cpack" -G DEB -B "$out" --config "$build/CPackConfig.cmake"
