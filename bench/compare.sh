#!/usr/bin/env bash
# Times the whole trackdice process on a 256 MiB route against copying it (cat, dd) and
# against sed and mawk doing the same rewrite, and reports trackdice's peak memory there
# and on one 512 MiB line.
#
#   bench/compare.sh TRACKDICE MAKE_ROUTE [ROUNDS] [lf]
#
# With lf, the route has LF line ends, as one saved on Linux, to which trackdice adds CRs.
# Other builds of trackdice join the same rounds as NAME=PATH words in TRACKDICE_PEERS
# (for example TRACKDICE_PEERS="before=/tmp/trackdice-old"), so that a change is timed
# beside what it changes, in one run.
# With TRACKDICE_BENCH_ROUTE=FILE, that route is timed instead of the one made (a real
# route of a few hundred kilobytes, say).
# (or: cmake --build --preset dev --target bench-compare). Runs alternate between the
# commands, round after round, after one warm-up round that is not counted.
set -euo pipefail

trackdice=$(realpath "$1")
make_route=$(realpath "$2")
rounds=${3:-11}
kind=${4:-}
declare -A peers=()
for peer in ${TRACKDICE_PEERS:-}; do peers[${peer%%=*}]=$(realpath "${peer#*=}"); done
work=$(mktemp -d "${TMPDIR:-/tmp}/trackdice-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

if [[ -n ${TRACKDICE_BENCH_ROUTE:-} ]]; then
  cp "$TRACKDICE_BENCH_ROUTE" route.rw
else
  "$make_route" route.rw 256 ${kind:+"$kind"}
fi
printf 'route.rw\r\n' > filelist.txt

# The same rewrite: CR LF line ends, and the three key lines replaced.
sed_script='s/\r$//; s/^Velocity.*/Velocity=68/; s/^Acceleration.*/Acceleration=1.1/; s/^Interval.*/Interval=272/; s/$/\r/'
mawk_script='{ sub(/\r$/, "") }
/^Velocity/ { $0 = "Velocity=68" } /^Acceleration/ { $0 = "Acceleration=1.1" }
/^Interval/ { $0 = "Interval=272" } { printf "%s\r\n", $0 }'

# dd with 256 KiB blocks is a plain read/write copy: the floor for a tool that must see
# every byte, where cat may hand the copy to the kernel whole (copy_file_range). dd+mv
# replaces its output as trackdice replaces random.rw; dd+sync+mv does it durably, as
# trackdice does: the copy flushed to disk (fdatasync), renamed, then the directory flushed.
run() {
  case "$1" in
    trackdice) printf '1 1 1 1\n' | "$trackdice" > /dev/null ;;
    cat) cat route.rw > cat.rw ;;
    dd) dd if=route.rw of=dd.rw bs=256k status=none ;;
    dd+mv) dd if=route.rw of=dd-mv.tmp bs=256k status=none && mv -f dd-mv.tmp dd+mv.rw ;;
    dd+sync+mv)
      dd if=route.rw of=dd-sync.tmp bs=256k status=none conv=fdatasync &&
        mv -f dd-sync.tmp dd+sync+mv.rw && sync .
      ;;
    sed) LC_ALL=C sed -e "$sed_script" route.rw > sed.rw ;;
    mawk) LC_ALL=C mawk "$mawk_script" route.rw > mawk.rw ;;
    *) printf '1 1 1 1\n' | "${peers[$1]}" > /dev/null ;;
  esac
}
output_of() { [[ $1 == trackdice || -v peers[$1] ]] && echo random.rw || echo "$1.rw"; }

# The peers must really do the same work: their output differs from random.rw only in
# the drawn values.
run trackdice
run mawk
if ! cmp -s <(sed -E 's/^(Velocity|Acceleration|Interval)=.*/\1=/' random.rw) \
            <(sed -E 's/^(Velocity|Acceleration|Interval)=.*/\1=/' mawk.rw); then
  echo "mawk's output differs from trackdice's beyond the drawn values" >&2
  exit 1
fi

median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# time_rounds FRESH NAME...: alternates the commands for the rounds and prints the table.
# With FRESH=yes each output is deleted (untimed) before its command runs; otherwise
# each command overwrites its own earlier output, as a user's repeated runs do.
time_rounds() {
  local fresh=$1 name round start end trackdice_median
  shift
  local -A times=()
  for ((round = 0; round <= rounds; round++)); do
    for name in "$@"; do
      [[ $fresh == yes ]] && rm -f "$(output_of "$name")"
      sync  # the previous command's writeback must not be timed with this one
      start=$(date +%s%N)
      run "$name"
      end=$(date +%s%N)
      ((round > 0)) && times[$name]+="$(((end - start) / 1000)) "
    done
  done
  trackdice_median=$(median <<< "${times[trackdice]}")
  echo "| command | median | ratio to trackdice |"
  echo "|---|---|---|"
  for name in "$@"; do
    awk -v n="$name" -v m="$(median <<< "${times[$name]}")" -v t="$trackdice_median" \
      'BEGIN { printf "| %s | %.1f ms | %.2f |\n", n, m / 1000, m / t }'
  done
}

echo "route: $(($(stat -c %s route.rw) / 1024)) KiB, $([[ $kind == lf ]] && echo LF || echo CR LF), $(grep -c '^Velocity' route.rw) [Train] blocks; $rounds rounds"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo
echo "Each command overwriting its own earlier output:"
echo
time_rounds no trackdice "${!peers[@]}" cat dd dd+mv dd+sync+mv sed mawk
echo
echo "Each command writing a new file (its earlier output deleted first, untimed):"
echo
time_rounds yes trackdice "${!peers[@]}" cat dd dd+mv dd+sync+mv
echo

peak() {
  printf '1 1 1 1\n' | /usr/bin/time -v "$trackdice" 2>&1 > /dev/null |
    sed -n 's/.*Maximum resident set size (kbytes): //p'
}
echo "trackdice peak memory (maximum resident set size):"
echo "- the route above: $(peak) KiB"
"$make_route" route.rw 512 single-line
echo "- one 512 MiB line: $(peak) KiB"
