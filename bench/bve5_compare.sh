#!/usr/bin/env bash
# Times trackdice on a BVE 5/6 scenario of 200 maps, 50 MiB in all, against reading every
# file once (cat to /dev/null) plus writing the files it changes durably (dd with
# fdatasync, mv, sync of the folder, as trackdice replaces each), and reports trackdice's
# peak memory.
#
#   bench/bve5_compare.sh TRACKDICE MAKE_SCENARIO [ROUNDS]
#
# (or: cmake --build --preset dev --target bench-bve5). Medians of the rounds, after one
# warm-up round that is not counted.
set -euo pipefail

trackdice=$(realpath "$1")
make_scenario=$(realpath "$2")
rounds=${3:-7}
work=$(mktemp -d "${TMPDIR:-/tmp}/trackdice-bve5-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$make_scenario" tree 50 200
cd tree

clean() { find . -name '*.random.*' -delete; }
run_trackdice() { printf '1 1 1\n' | "$trackdice" --seed 1 scenario.txt > /dev/null 2>&1; }
# What a run writes, found by one run.
clean
run_trackdice
mapfile -t written < <(find . -name '*.random.*')
clean
mapfile -t originals < <(find . -type f)
baseline() {
  cat "${originals[@]}" > /dev/null
  for copy in "${written[@]}"; do
    dd if="${copy/.random/}" of="$copy.tmp" bs=256k status=none conv=fdatasync
    mv -f "$copy.tmp" "$copy"
    sync "$(dirname "$copy")"
  done
}

now() { date +%s.%N; }
declare -a tool_times=() base_times=()
for ((round = 0; round <= rounds; ++round)); do
  clean
  start=$(now); run_trackdice; end=$(now)
  ((round > 0)) && tool_times+=("$(echo "$end - $start" | bc)")
  clean
  start=$(now); baseline; end=$(now)
  ((round > 0)) && base_times+=("$(echo "$end - $start" | bc)")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
tool=$(median "${tool_times[@]}")
base=$(median "${base_times[@]}")
clean
peak=$( (printf '1 1 1\n' | /usr/bin/time -f '%M' -o peak.kib "$trackdice" --seed 1 scenario.txt > /dev/null 2>&1); cat peak.kib)
rm -f peak.kib
echo "files: ${#originals[@]} ($(du -sh --apparent-size . | cut -f1)), written by a run: ${#written[@]}"
echo "trackdice:            ${tool} s (median of $rounds)"
echo "cat + durable writes: ${base} s"
echo "ratio:                $(echo "scale=2; $tool / $base" | bc)"
echo "trackdice peak memory: ${peak} KiB"
