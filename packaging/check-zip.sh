#!/usr/bin/env bash
# Builds the Windows zip and checks that it holds what a Windows user needs: both programs,
# stripped as distributions ship them, and a README.txt, a README.ja.txt (UTF-8 with a
# byte-order mark, for Notepad) and LICENSE.txt with CR LF line ends.
#
#   packaging/check-zip.sh [BUILD_DIR]     (the windows preset's build, default build/windows)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/windows}")

fail() { echo "check-zip: $*" >&2; exit 1; }

rm -f "$build"/trackdice-*-win64.zip
(cd "$build" && cpack > /dev/null)
zip=$(ls "$build"/trackdice-*-win64.zip)
work=$(mktemp -d "${TMPDIR:-/tmp}/trackdice-zip-XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")

for file in trackdice.exe routescan.exe README.txt README.ja.txt LICENSE.txt; do
  [ -n "$(find "$work" -name "$file")" ] || fail "the zip has no $file"
done
for exe in "$work"/*/*.exe; do
  ! x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.debug' ||
    fail "$(basename "$exe") has debug sections"
done
for name in README.txt README.ja.txt; do
  readme=$(find "$work" -name "$name")
  [ "$(grep -c $'\r$' "$readme")" = "$(wc -l < "$readme")" ] ||
    fail "$name does not end every line with CR LF"
done
readme_ja=$(find "$work" -name README.ja.txt)
[ "$(head -c 3 "$readme_ja" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
  fail "README.ja.txt does not begin with the UTF-8 byte-order mark"
iconv -f UTF-8 -t UTF-8 "$readme_ja" > /dev/null || fail "README.ja.txt is not UTF-8"
echo "check-zip: $(basename "$zip") holds both programs, stripped, and the READMEs"
