#!/usr/bin/env bash
# Makes resources/HELP.Dat from resources/help.txt: the help viewer reads it in the Japanese
# code page (CP932) with CR LF line ends. A character that CP932 lacks stops the script.
set -euo pipefail
cd "$(dirname "$0")/.."
text=resources/help.txt
dat=resources/HELP.Dat

tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT
# Every line ends in CR LF, the last one too; a CR already there is not doubled.
sed -e 's/\r$//' -e 's/$/\r/' "$text" | iconv -f UTF-8 -t CP932 >"$tmp"
chmod 644 "$tmp"
mv "$tmp" "$dat"
trap - EXIT
echo "wrote $dat ($(wc -c <"$dat") bytes)"
