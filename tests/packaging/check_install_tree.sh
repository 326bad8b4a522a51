#!/usr/bin/env bash
# check_install_tree.sh BUILD_DIR WORK_DIR DESKTOP_ID VERSION
# Installs the build under WORK_DIR/usr and checks what the desktop reads there: the launcher and the
# AppStream data pass their validators without a remark, the launcher offers the app for mailto: links,
# the icon is there as SVG and at 48, 128 and 256 px, and the installed app starts.
set -euo pipefail
build=$1 work=$2 id=$3 version=$4
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$work/usr" > "$work/install.log" || { cat "$work/install.log"; fail "cmake --install"; }
share=$work/usr/share
desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
[ -f "$desktop" ] || fail "no launcher at $desktop"
[ -f "$metainfo" ] || fail "no AppStream data at $metainfo"

# desktop-file-validate ends with 0 on warnings: any remark fails here.
remarks=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $remarks"
[ -z "$remarks" ] || fail "desktop-file-validate: $remarks"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"
appstreamcli validate-tree --no-net "$work/usr" || fail "appstreamcli validate-tree"

entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Name)" = RoruvIdor ] || fail "Name is '$(entry Name)'"
[ "$(entry GenericName)" = "Mail Client" ] || fail "GenericName is '$(entry GenericName)'"
[ "$(entry Categories)" = "Network;Email;" ] || fail "Categories is '$(entry Categories)'"
[ "$(entry MimeType)" = "x-scheme-handler/mailto;" ] || fail "MimeType is '$(entry MimeType)'"
[ "$(entry Icon)" = "$id" ] || fail "Icon is '$(entry Icon)'"
exec_line=$(entry Exec)
[ "$exec_line" = "roruvidor %u" ] || fail "Exec is '$exec_line'"
[ -x "$work/usr/bin/roruvidor" ] || fail "no app at usr/bin/roruvidor"

icons=$share/icons/hicolor
grep -q "<svg" "$icons/scalable/apps/$id.svg" || fail "no scalable icon"
for size in 48 128 256; do
  png=$icons/${size}x${size}/apps/$id.png
  [ -f "$png" ] || fail "no $size px icon"
  # The PNG signature, then the IHDR width and height as big-endian numbers.
  read -r signature width height < <(python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read(24)
print(data[:8].hex(), *struct.unpack(">II", data[16:24]))' "$png")
  [ "$signature" = 89504e470d0a1a0a ] || fail "$png is no PNG"
  [ "$width x $height" = "$size x $size" ] || fail "$png is $width x $height"
done

# Every screenshot the AppStream data names is a file of packaging/screenshots.
source_dir=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$build/CMakeCache.txt")
shots=$(sed -n 's#.*<image[^>]*>.*/\([^/<]*\.png\)</image>.*#\1#p' "$metainfo")
[ -n "$shots" ] || fail "no screenshot named"
for shot in $shots; do
  [ -f "$source_dir/packaging/screenshots/$shot" ] || fail "screenshot $shot is not in packaging/screenshots"
done

printed=$("$work/usr/bin/roruvidor" --version) || fail "the installed app did not start"
[ "$printed" = "RoruvIdor $version" ] || fail "--version printed '$printed'"
echo "installed tree is complete and valid"
