#!/bin/sh
# Installs the build as a package would (prefix /usr) into a fresh DESTDIR
# and checks what lands there: exactly the expected files, a desktop entry
# and metainfo the desktop's own validators accept, the icon at the theme's
# sizes, and a manual page that renders.
#
#   InstallTest.sh <cmake> <build dir> <application id>
set -eu
cmake=$1
build=$2
id=$3

fail() {
  echo "InstallTest: $*" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; fail "cmake --install failed"; }

# The expected list, shared with the other install test.
grep -v '^#' "$(dirname "$0")/InstalledFiles.txt" | sed "s/@ID@/$id/g" >"$work/expected"
(cd "$root" && find . ! -type d | LC_ALL=C sort) >"$work/installed"
LC_ALL=C sort -o "$work/expected" "$work/expected"
diff -u "$work/expected" "$work/installed" >&2 || fail "the installed files differ from the expected list (- expected, + installed)"

[ -x "$root/usr/bin/functab" ] || fail "usr/bin/functab is not executable"

entry=$root/usr/share/applications/$id.desktop
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate failed: $report"
[ -z "$report" ] || fail "desktop-file-validate complains: $report"
# The entry names the installed program and icon.
grep -qx "Exec=functab" "$entry" || fail "the entry does not start functab"
grep -qx "Icon=$id" "$entry" || fail "the entry's icon is not $id"

metainfo=$root/usr/share/metainfo/$id.metainfo.xml
appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate reports errors"; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"

for size in 16 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png
  kind=$(file -b "$png")
  case $kind in
    "PNG image data, $size x $size, "*) ;;
    *) fail "the ${size}x$size icon is: $kind" ;;
  esac
done
grep -q "<svg" "$root/usr/share/icons/hicolor/scalable/apps/$id.svg" || fail "the scalable icon is not SVG"

man=$(MANWIDTH=80 man -l "$root/usr/share/man/man1/functab.1.gz" 2>"$work/man.log") ||
  { cat "$work/man.log" >&2; fail "the manual page does not render"; }
for section in NAME SYNOPSIS DESCRIPTION OPTIONS ENVIRONMENT FILES; do
  printf '%s\n' "$man" | grep -qx "$section" || fail "the manual page has no $section section"
done
