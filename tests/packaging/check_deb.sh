#!/usr/bin/env bash
# check_deb.sh DEB_DIR WORK_DIR DESKTOP_ID
# The .deb that package_deb made: its dependencies were computed from the binary and name what the app
# loads at run time, it holds the app and its desktop files, and once unpacked (dpkg-deb -x, no root)
# the app starts and prints the package's version.
set -euo pipefail
debs=$1 work=$2 id=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

shopt -s nullglob
packages=("$debs"/*.deb)
[ ${#packages[@]} -eq 1 ] || fail "expected one .deb in $debs, found ${#packages[@]}"
deb=${packages[0]}

[ "$(dpkg-deb --field "$deb" Package)" = roruvidor ] || fail "package name"
depends=$(dpkg-deb --field "$deb" Depends)
# From dpkg-shlibdeps: the libraries the binary links, with versions.
for library in libc6 libqt6core6 libqt6gui6 libqt6quick6 libqt6network6; do
  [[ ", $depends," == *", $library ("* ]] || fail "Depends lacks a computed $library: $depends"
done
# Named by hand: what Qt loads at run time.
for module in qml6-module-qtquick-controls qml6-module-qtquick-layouts fonts-material-design-icons-iconfont; do
  [[ ", $depends," == *", $module,"* ]] || fail "Depends lacks $module: $depends"
done

contents=$(dpkg-deb --contents "$deb")
for path in ./usr/bin/roruvidor "./usr/share/applications/$id.desktop" "./usr/share/metainfo/$id.metainfo.xml" \
            "./usr/share/icons/hicolor/scalable/apps/$id.svg" "./usr/share/icons/hicolor/256x256/apps/$id.png"; do
  grep -q " $path\$" <<<"$contents" || fail "$path is not in the package"
done

rm -rf "$work"
dpkg-deb -x "$deb" "$work"
version=$(dpkg-deb --field "$deb" Version)
printed=$("$work/usr/bin/roruvidor" --version) || fail "the unpacked app did not start"
[ "$printed" = "RoruvIdor $version" ] || fail "--version printed '$printed', the package is $version"
echo "$(basename "$deb"): dependencies computed, contents complete, the unpacked app starts"
