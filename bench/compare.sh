#!/usr/bin/env bash
# Times the whole trackdice process on a 256 MiB route against copying it (cat, dd) and
# against sed and mawk doing the same rewrite, and reports trackdice's peak memory there
# and on one 512 MiB line.
#
#   bench/compare.sh TRACKDICE MAKE_ROUTE [ROUNDS] [lf|csv|csv-lf]
#
# With lf, the route has LF line ends, as one saved on Linux, to which trackdice adds CRs.
# With csv or csv-lf, the route is a CSV route of the same size and track, given to
# trackdice on its command line (trackdice route.csv) and written to random.csv.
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

if [[ $kind == csv* ]]; then
  route=route.csv output=random.csv key='^\.Velocity' answers='1 1 1\n' args=(route.csv)
  # The same rewrite on the generated route, whose train lines are `.Velocity 60` and
  # the like under `With Train`.
  sed_script='s/\r$//; s/^\.Velocity .*/.Velocity 68/; s/^\.Acceleration .*/.Acceleration 1.1/; s/^\.Interval .*/.Interval 272/; s/$/\r/'
  mawk_script='{ sub(/\r$/, "") }
/^\.Velocity / { $0 = ".Velocity 68" } /^\.Acceleration / { $0 = ".Acceleration 1.1" }
/^\.Interval / { $0 = ".Interval 272" } { printf "%s\r\n", $0 }'
  blank_values='s/^(\.Velocity|\.Acceleration|\.Interval) .*/\1 /'
else
  route=route.rw output=random.rw key='^Velocity' answers='1 1 1 1\n' args=()
  printf 'route.rw\r\n' > filelist.txt
  # The same rewrite: CR LF line ends, and the three key lines replaced.
  sed_script='s/\r$//; s/^Velocity.*/Velocity=68/; s/^Acceleration.*/Acceleration=1.1/; s/^Interval.*/Interval=272/; s/$/\r/'
  mawk_script='{ sub(/\r$/, "") }
/^Velocity/ { $0 = "Velocity=68" } /^Acceleration/ { $0 = "Acceleration=1.1" }
/^Interval/ { $0 = "Interval=272" } { printf "%s\r\n", $0 }'
  blank_values='s/^(Velocity|Acceleration|Interval)=.*/\1=/'
fi
if [[ -n ${TRACKDICE_BENCH_ROUTE:-} ]]; then
  cp "$TRACKDICE_BENCH_ROUTE" "$route"
else
  "$make_route" "$route" 256 ${kind:+"$kind"}
fi
# A CSV run times the RW route of the same size and track beside it (trackdice-rw, through
# the list), so that the two rewriters are compared in the same rounds.
rw_peer=()
if [[ $kind == csv* && -z ${TRACKDICE_BENCH_ROUTE:-} ]]; then
  rw_kind=${kind#csv}
  "$make_route" route.rw 256 ${rw_kind#-}
  printf 'route.rw\r\n' > filelist.txt
  rw_peer=(trackdice-rw)
fi

# dd with 256 KiB blocks is a plain read/write copy: the floor for a tool that must see
# every byte, where cat may hand the copy to the kernel whole (copy_file_range). dd+mv
# replaces its output as trackdice replaces random.rw; dd+sync+mv does it durably, as
# trackdice does: the copy flushed to disk (fdatasync), renamed, then the directory flushed.
run() {
  case "$1" in
    trackdice) printf "$answers" | "$trackdice" "${args[@]}" > /dev/null 2>&1 ;;
    trackdice-rw) printf '1 1 1 1\n' | "$trackdice" > /dev/null 2>&1 ;;
    cat) cat "$route" > cat.out ;;
    dd) dd if="$route" of=dd.out bs=256k status=none ;;
    dd+mv) dd if="$route" of=dd-mv.tmp bs=256k status=none && mv -f dd-mv.tmp dd+mv.out ;;
    dd+sync+mv)
      dd if="$route" of=dd-sync.tmp bs=256k status=none conv=fdatasync &&
        mv -f dd-sync.tmp dd+sync+mv.out && sync .
      ;;
    floor)
      # The least trackdice can do: read the route once before the questions, then
      # replace its output durably with a second read.
      dd if="$route" of=/dev/null bs=256k status=none &&
        dd if="$route" of=floor.tmp bs=256k status=none conv=fdatasync &&
        mv -f floor.tmp floor.out && sync .
      ;;
    sed) LC_ALL=C sed -e "$sed_script" "$route" > sed.out ;;
    mawk) LC_ALL=C mawk "$mawk_script" "$route" > mawk.out ;;
    *) printf "$answers" | "${peers[$1]}" "${args[@]}" > /dev/null 2>&1 ;;
  esac
}
output_of() {
  if [[ $1 == trackdice-rw ]]; then echo random.rw
  elif [[ $1 == trackdice || -v peers[$1] ]]; then echo "$output"
  else echo "$1.out"; fi
}

# The peers must really do the same work: their output differs from random.rw only in
# the drawn values.
run trackdice
run mawk
if ! cmp -s <(sed -E "$blank_values" "$output") <(sed -E "$blank_values" mawk.out); then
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

echo "route: $(($(stat -c %s "$route") / 1024)) KiB, ${route#route.}, $([[ $kind == *lf ]] && echo LF || echo CR LF), $(grep -c "$key" "$route") train blocks; $rounds rounds"
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo
echo "Each command overwriting its own earlier output:"
echo
time_rounds no trackdice "${rw_peer[@]}" "${!peers[@]}" floor cat dd dd+mv dd+sync+mv sed mawk
echo
echo "Each command writing a new file (its earlier output deleted first, untimed):"
echo
time_rounds yes trackdice "${rw_peer[@]}" "${!peers[@]}" floor cat dd dd+mv dd+sync+mv
echo

peak() {
  printf "$answers" | /usr/bin/time -v "$trackdice" "${args[@]}" 2>&1 > /dev/null |
    sed -n 's/.*Maximum resident set size (kbytes): //p'
}
echo "trackdice peak memory (maximum resident set size):"
echo "- the route above: $(peak) KiB"
"$make_route" "$route" 512 "$([[ $kind == csv* ]] && echo csv-)single-line"
echo "- one 512 MiB line: $(peak) KiB"
