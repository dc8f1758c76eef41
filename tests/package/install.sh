#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what lands there: the program,
# a valid desktop entry and the 32 x 32 icon in the hicolor theme, and nothing else.
#   install.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" >/dev/null

installed=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
expected="bin/orvandel-help
share/applications/orvandel-help.desktop
share/icons/hicolor/32x32/apps/orvandel-help.png"
[ "$installed" = "$expected" ] || fail "installed files:
$installed
expected:
$expected"

[ -x "$prefix/bin/orvandel-help" ] || fail "the program is not executable"

entry="$prefix/share/applications/orvandel-help.desktop"
desktop-file-validate "$entry" || fail "the desktop entry does not validate"
grep -qx 'Name=Orvandel Help' "$entry" || fail "the entry's name"
grep -qx 'Icon=orvandel-help' "$entry" || fail "the entry's icon is not the installed icon's name"
grep -q '^Exec=.*/bin/orvandel-help$' "$entry" || fail "the entry does not start the program"

# PNG: the signature, then the IHDR chunk with width and height, big-endian.
header=$(od -A n -t x1 -N 24 "$prefix/share/icons/hicolor/32x32/apps/orvandel-help.png" | tr -d ' \n')
[ "${header:0:16}" = 89504e470d0a1a0a ] || fail "the icon is not a PNG"
[ "${header:32:16}" = 0000002000000020 ] || fail "the icon is not 32 x 32 pixels"
echo "install: program, desktop entry and 32 x 32 icon, nothing else"
