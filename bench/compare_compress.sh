#!/usr/bin/env bash
# Times the save-game codec beside the classic Unix compress (Debian's ncompress) on the same 20 MB mixed
# input, file to file, and prints both: MB/s (input bytes, 10^6 per second, best wall time of the runs)
# and the peak resident memory of each process, from GNU time, also less the same program's idle peak.
#
# Usage: bench/compare_compress.sh [runs]        (default 5 runs of each)
# Builds the Release benchmark in build/release-bench (or $TW_BENCH_BUILD) when needed.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=${TW_BENCH_BUILD:-$root/build/release-bench}
runs=${1:-5}

# ncompress gives /usr/bin/compress (/usr/bin/uncompress may be gzip's script); GNU time the peak memory.
missing=()
dpkg -s ncompress >/dev/null 2>&1 || missing+=(ncompress)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    sudo=""
  elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
  else
    echo "Missing Debian packages: ${missing[*]}. Install them as root: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing missing packages: ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
compress=/usr/bin/compress

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_TESTS=OFF -DTW_BENCH=ON >/dev/null
fi
cmake --build "$build" -j2 --target bench_lzw_bench >/dev/null
bench=$build/bench/bench_lzw_bench

work=$(mktemp -d "${TMPDIR:-/tmp}/tw_compare_compress.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/ours" "$work/ours_x" "$work/theirs"
input=$work/ours/mixed.dat
"$bench" --lzw-make-input "$input"
size=$(stat -c %s "$input")

# measure OUT CMD...: runs CMD $runs times with its output to OUT. Sets best (the shortest wall time in
# seconds) and peak (the largest peak resident set in kB, from GNU time); for our program also inner (its
# shortest codec time, as it prints it) and hwm (the largest peak it reports for its own process image).
measure() {
  local out=$1
  shift
  best=""
  peak=0
  inner=""
  hwm=0
  local i start end rss t h
  for ((i = 0; i < runs; i++)); do
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$work/rss" "$@" >"$out"
    end=$EPOCHREALTIME
    rss=$(tail -n 1 "$work/rss")
    best=$(awk -v b="$best" -v s="$start" -v e="$end" 'BEGIN { t = e - s; if (b == "" || t < b) b = t; print b }')
    if [ "$rss" -gt "$peak" ]; then peak=$rss; fi
    if [ "$out" = "$work/run.txt" ]; then
      read -r t h <"$out"
      inner=$(awk -v b="$inner" -v t="$t" 'BEGIN { if (b == "" || t < b) b = t; print b }')
      if [ "$h" -gt "$hwm" ]; then hwm=$h; fi
    fi
  done
}

mbps() { awk -v s="$size" -v t="$1" 'BEGIN { printf "%.1f", s / 1e6 / t }'; }

: >"$work/empty.Z"
measure /dev/null "$compress" -d -c "$work/empty.Z"
their_idle=$peak
measure "$work/run.txt" "$bench" --lzw-run idle
our_idle=$peak
our_idle_hwm=$hwm

measure "$work/theirs/mixed.dat.Z" "$compress" -c "$input"
their_c=("$(mbps "$best")" "$peak" $((peak > their_idle ? peak - their_idle : 0)) "$(stat -c %s "$work/theirs/mixed.dat.Z")")
measure "$work/theirs/mixed.out" "$compress" -d -c "$work/theirs/mixed.dat.Z"
their_x=("$(mbps "$best")" "$peak" $((peak > their_idle ? peak - their_idle : 0)) "$(stat -c %s "$work/theirs/mixed.out")")

measure "$work/run.txt" "$bench" --lzw-run compress "$input"
our_c=("$(mbps "$inner")" "$peak" $((hwm - our_idle_hwm)) "$(stat -c %s "$input.lzw")" "$(mbps "$best")")
cp "$input.lzw" "$work/ours_x/mixed.dat.lzw"
measure "$work/run.txt" "$bench" --lzw-run expand "$work/ours_x/mixed.dat.lzw"
our_x=("$(mbps "$inner")" "$peak" $((hwm - our_idle_hwm)) "$(stat -c %s "$work/ours_x/mixed.dat")" "$(mbps "$best")")

cmp -s "$input" "$work/theirs/mixed.out" || { echo "uncompress did not give the input back" >&2; exit 1; }
cmp -s "$input" "$work/ours_x/mixed.dat" || { echo "the codec did not give the input back" >&2; exit 1; }

echo "$size bytes of mixed save-like data (records, grids, text, noise), file to file, best of $runs runs"
printf "%-24s %8s %10s %12s %13s %12s\n" "" "MB/s" "peak kB" "working kB" "output bytes" "process MB/s"
row() { printf "%-24s %8s %10s %12s %13s %12s\n" "$@"; }
row "compress (ncompress)" "${their_c[@]}" "${their_c[0]}"
row "lzw compress_file" "${our_c[@]}"
row "uncompress (ncompress)" "${their_x[@]}" "${their_x[0]}"
row "lzw expand_file" "${our_x[@]}"
cat <<EOF_NOTE
MB/s: input bytes (10^6) per second. For compress it is its whole process; for the codec it is the time of
compress_file/expand_file in a process of its own, "process MB/s" adding the start-up of the benchmark
program (which loads SDL and its libraries: not part of the codec).
peak kB: the process's peak resident set from GNU time (compress on an empty file: $their_idle kB; the idle
benchmark program: $our_idle kB). working kB: compress's peak less that on an empty file; the codec's peak
less the idle program's, both as the program reports its own peak (VmHWM).
EOF_NOTE
