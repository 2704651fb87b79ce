#!/bin/sh
# Builds the Debian package and holds it to every lintian tag, the informational, pedantic and
# experimental ones too. The overrides the package ships, each with its reason, are honoured
# (and not shown: with --show-overrides this lintian counts an overridden tag as a failure).
set -eu
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >/dev/null
lintian --display-info --display-experimental --pedantic \
    --fail-on error,warning,info,pedantic,experimental "$out"/*.deb
