#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks that a desktop finds everything there:
# both programs, their manual pages, the menu entry, the AppStream data and the icons.
set -euo pipefail
BUILD="$1"
SOURCE="$2"
PREFIX="$(mktemp -d)"
trap 'rm -rf "$PREFIX"' EXIT
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null

failed=0
need() {
  if [ ! -e "$PREFIX/$1" ]; then
    echo "missing after install: $1"
    failed=1
  fi
}
need bin/duvo
need bin/duvo-render
need share/man/man1/duvo.1.gz
need share/man/man1/duvo-render.1.gz
need share/applications/duvo.desktop
need share/metainfo/io.telvo.duvo.metainfo.xml
for size in 16 24 32 48; do need "share/icons/hicolor/${size}x${size}/apps/duvo.png"; done

desktop-file-validate "$PREFIX/share/applications/duvo.desktop" || failed=1
appstreamcli validate --no-net --pedantic "$PREFIX/share/metainfo/io.telvo.duvo.metainfo.xml" || failed=1
# The manual pages, compressed, format without warnings.
for page in duvo duvo-render; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$PREFIX/share/man/man1/$page.1.gz" 2>&1 >/dev/null || true)"
  if [ -n "$warnings" ]; then
    echo "$page.1: $warnings"
    failed=1
  fi
done
# The installed render runs from its new place.
"$PREFIX/bin/duvo-render" --version >/dev/null || failed=1
[ "$failed" = 0 ] && echo "installed tree complete"
exit "$failed"
