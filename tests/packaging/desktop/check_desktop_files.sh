#!/usr/bin/env bash
# Installs the client and fax printer components into a staging folder and checks what desktops
# read from there: the desktop entries and the AppStream metainfo pass their validators without
# errors or warnings, and the icon is there at every size.
#   check_desktop_files.sh BUILD_DIR SOURCE_DIR PREFIX DATADIR SYSCONFDIR ICON_SIZES...
set -uo pipefail
build=$1 source=$2 prefix=$3 datadir=$4 sysconfdir=$5
shift 5

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for component in client faxprint; do
  DESTDIR=$stage cmake --install "$build" --component "$component" >/dev/null \
    || fail "installing the component $component"
done

# desktop-file-validate exits 0 on warnings; its hints are advice and allowed.
validate_entry() {
  local out
  [ -f "$1" ] || { fail "$1 missing"; return; }
  out=$(desktop-file-validate "$1" 2>&1) || fail "desktop-file-validate $1"
  if grep -E ': (error|warning):' <<<"$out" >&2; then
    fail "desktop-file-validate $1 reports the lines above"
  fi
}
validate_entry "$stage$datadir/applications/qdmx.desktop"
validate_entry "$stage$sysconfdir/xdg/autostart/qdmx-faxprint.desktop"
# The user's own autostart entry that scripts/faxprinter writes from this one.
validate_entry "$source/printexit/agent/qdmx-faxprint.desktop"
grep -qx 'Exec=qdmx-faxprint --agent' "$stage$sysconfdir/xdg/autostart/qdmx-faxprint.desktop" \
  || fail "the autostart entry does not start the agent"

# validate-tree also checks what the metainfo names in the installed tree (the desktop entry).
# Infos fail too; only the pedantic notes are left out.
metainfo="$stage$datadir/metainfo/it.qdmx.qdmx.metainfo.xml"
if [ -f "$metainfo" ]; then
  out=$(appstreamcli validate-tree --no-net "$stage$prefix" 2>&1) || fail "appstreamcli validate-tree"
  if grep -E '^ *[EWI]: ' <<<"$out" >&2; then
    fail "appstreamcli reports the lines above"
  fi
else
  fail "$metainfo missing"
fi

icons="$stage$datadir/icons/hicolor"
[ -f "$icons/scalable/apps/qdmx.svg" ] || fail "the scalable icon is missing"
for size in "$@"; do
  png="$icons/${size}x${size}/apps/qdmx.png"
  if [ ! -f "$png" ]; then
    fail "$png missing"
  elif ! file -b "$png" | grep -q "^PNG image data, $size x $size,"; then
    fail "$png is not a ${size}x${size} PNG: $(file -b "$png")"
  fi
done

[ "$failures" -eq 0 ] && echo "desktop files: all checks passed"
exit $((failures > 0))
