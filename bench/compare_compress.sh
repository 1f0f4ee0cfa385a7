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

# measure OUT CMD...: runs CMD $runs times with its output to OUT; sets best (seconds) and peak (kB).
measure() {
  local out=$1
  shift
  best=""
  peak=0
  local i start end rss
  for ((i = 0; i < runs; i++)); do
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$work/rss" "$@" >"$out"
    end=$EPOCHREALTIME
    rss=$(tail -n 1 "$work/rss")
    best=$(awk -v b="$best" -v s="$start" -v e="$end" 'BEGIN { t = e - s; if (b == "" || t < b) b = t; print b }')
    if [ "$rss" -gt "$peak" ]; then peak=$rss; fi
  done
}

row() { # name seconds peak idle output-bytes
  awk -v n="$1" -v t="$2" -v p="$3" -v i="$4" -v o="$5" -v s="$size" \
    'BEGIN { printf "%-24s %8.1f %10d %10d %13d\n", n, s / 1e6 / t, p, (p > i ? p - i : 0), o }'
}

measure /dev/null "$compress" -V
their_idle=$peak
measure /dev/null "$bench" --lzw-run idle
our_idle=$peak

measure "$work/theirs/mixed.dat.Z" "$compress" -c "$input"
their_c=($best $peak $(stat -c %s "$work/theirs/mixed.dat.Z"))
measure "$work/theirs/mixed.out" "$compress" -d -c "$work/theirs/mixed.dat.Z"
their_x=($best $peak $(stat -c %s "$work/theirs/mixed.out"))

measure /dev/null "$bench" --lzw-run compress "$input"
our_c=($best $peak $(stat -c %s "$input.lzw"))
cp "$input.lzw" "$work/ours_x/mixed.dat.lzw"
measure /dev/null "$bench" --lzw-run expand "$work/ours_x/mixed.dat.lzw"
our_x=($best $peak $(stat -c %s "$work/ours_x/mixed.dat"))

cmp -s "$input" "$work/theirs/mixed.out" || { echo "uncompress did not give the input back" >&2; exit 1; }
cmp -s "$input" "$work/ours_x/mixed.dat" || { echo "the codec did not give the input back" >&2; exit 1; }

echo "$size bytes of mixed save-like data (records, grids, text, noise), file to file, best of $runs runs"
printf "%-24s %8s %10s %10s %13s\n" "" "MB/s" "peak kB" "above idle" "output bytes"
row "compress (ncompress)" "${their_c[@]:0:2}" "$their_idle" "${their_c[2]}"
row "lzw compress_file" "${our_c[@]:0:2}" "$our_idle" "${our_c[2]}"
row "uncompress (ncompress)" "${their_x[@]:0:2}" "$their_idle" "${their_x[2]}"
row "lzw expand_file" "${our_x[@]:0:2}" "$our_idle" "${our_x[2]}"
echo "Idle peaks: compress -V $their_idle kB, bench_lzw_bench --lzw-run idle $our_idle kB."
