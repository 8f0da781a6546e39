#!/usr/bin/env bash
# Builds the .deb, has lintian check it (any error or warning fails), installs it with
# dpkg -i, runs the installed routescan and trackdice through a whole dialogue on a copy of
# the sample route, and removes the package again.
#
#   packaging/check-deb.sh [BUILD_DIR]     (a Release build, default build; needs root)
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
build=$(realpath "${1:-build}")

fail() { echo "check-deb: $*" >&2; exit 1; }

[ "$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")" = Release ] ||
  fail "$build is not a Release build"
# A packager's build makes the programs alone, as distributions build them.
[ ! -e "$build/rewrite_benchmark" ] || fail "$build builds the benchmarks: use -DBUILD_TESTING=OFF"
rm -f "$build"/trackdice_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/trackdice_*.deb)

# Debian's own checks. The info and pedantic tags are shown for the reader; only errors and
# warnings fail. (lintian says once that it should not run as root; that is not a tag.)
status=0
report=$(lintian --fail-on error,warning --display-info --pedantic "$deb" 2>&1) || status=$?
grep -v 'running with root privileges is not recommended' <<<"$report" | sed 's/^/lintian: /' || true
((status == 0)) || fail "lintian reports an error or a warning"

# The system's C++ runtime, as Debian links it, not a copy inside the programs.
dpkg-deb -f "$deb" Depends | grep -q 'libstdc++6' ||
  fail "the package does not depend on libstdc++6: $(dpkg-deb -f "$deb" Depends)"

# The glibc the package asks for must be at least the newest one the programs need, or the
# package installs where the tools cannot start.
version_of() { dpkg-deb -f "$deb" Depends | sed -n 's/.*libc6 (>= \([0-9.]*\)).*/\1/p'; }
declared=$(version_of)
[ -n "$declared" ] || fail "the package declares no libc6 version: $(dpkg-deb -f "$deb" Depends)"
needed=$(objdump -T "$build/trackdice" "$build/routescan" | grep -o 'GLIBC_[0-9.]*' |
         sed 's/GLIBC_//' | sort -V | tail -n 1)
[ "$(printf '%s\n%s\n' "$needed" "$declared" | sort -V | tail -n 1)" = "$declared" ] ||
  fail "the package declares libc6 >= $declared, the programs need $needed"

dpkg -i "$deb" > /dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/trackdice-deb-XXXXXX")
trap 'dpkg -r trackdice > /dev/null; rm -rf "$work"' EXIT

[ "$(command -v trackdice)" = /usr/bin/trackdice ] || fail "trackdice is not installed in /usr/bin"
[ "$(command -v routescan)" = /usr/bin/routescan ] || fail "routescan is not installed in /usr/bin"
dpkg -L trackdice | grep -q '/usr/share/man/man1/trackdice.1.gz' || fail "no trackdice(1) page"
dpkg -L trackdice | grep -q '/usr/share/man/man1/routescan.1.gz' || fail "no routescan(1) page"
grep -q '^License: Expat' /usr/share/doc/trackdice/copyright || fail "no copyright file"
[ -f /usr/share/doc/trackdice/changelog.Debian.gz ] || fail "no changelog.Debian.gz"

cp "$source_dir"/examples/sample-route/*.rw "$work"
cd "$work"
routescan > scan.out
printf 'Listed 3 route files in filelist.txt - trackdice can now be run.\r\n' | cmp -s - scan.out ||
  fail "routescan said: $(cat scan.out)"

# Route 2 of the sorted list is mountain-pass.rw; answers passenger, moderate, close.
printf '2\n1\n2\n3\n' | trackdice > dialogue.out || fail "trackdice exited with $?"
grep -q 'File complete: run BVE with random.rw as your route' dialogue.out ||
  fail "no completion lines: $(cat dialogue.out)"
blank_values() { sed -E 's/^(Velocity|Acceleration|Interval)=.*/\1=/' "$1"; }
cmp -s <(blank_values random.rw) <(blank_values mountain-pass.rw) ||
  fail "random.rw differs from mountain-pass.rw beyond the drawn values"
speed=$(sed -n 's/^Velocity=\([0-9]*\)\r$/\1/p' random.rw)
acceleration=$(sed -n 's/^Acceleration=\([0-9.]*\)\r$/\1/p' random.rw)
interval=$(sed -n 's/^Interval=\([0-9]*\)\r$/\1/p' random.rw)
((speed >= 60 && speed <= 70)) || fail "speed $speed is not a passenger train's"
case "$acceleration" in 0.7 | 0.8 | 0.9) ;; *) fail "acceleration $acceleration is not moderate" ;; esac
((interval >= 30 && interval <= 100)) || fail "interval $interval is not close"
echo "check-deb: $(basename "$deb") (libc6 >= $declared, programs need $needed) installed, ran a whole dialogue, removed"
