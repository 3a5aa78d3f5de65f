#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for SECONDS
# (default 60), printing its executions and findings.
#
#   scripts/fuzz.sh [-j JOBS] [-s] [SECONDS] [TARGET...]
#
#   -j JOBS  run that many targets side by side (default 1)
#   -s       start from the seed corpus in fuzz/corpus/ alone; otherwise the
#            inputs found by earlier runs (build-fuzz/corpus/) are used too
#   TARGET   the names of fuzz/corpus/ (agw_stream, mail_index, ...); all
#            of them when none is given
#
# A finding is kept in build-fuzz/findings/TARGET/; replay it with
#   build-fuzz/fuzz/fuzz_TARGET FILE
# The exit status is non-zero when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

jobs=1
seeds_only=0
while getopts "j:s" opt; do
  case "$opt" in
    j) jobs=$OPTARG ;;
    s) seeds_only=1 ;;
    *) sed -n '2,13p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*_fuzz.cpp; do
    f=${f#fuzz/}
    targets+=("${f%_fuzz.cpp}")
  done
fi

scripts/deps.sh fuzz
build=build-fuzz
mkdir -p "$build"
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DMARVOLIN_TESTS=OFF -DMARVOLIN_FUZZ=ON > "$build/configure.log" ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target marvolin_fuzz

# The programs under test write their files into temporary directories: in
# memory where the machine offers it, so the disk does not set the pace.
scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/marvolin-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export QT_QPA_PLATFORM=offscreen

# How long its inputs may grow. The targets that start the whole program
# spend most of each run on the start: they try long inputs, long sessions,
# from the beginning. A stream may hold frames of the greatest length.
options() {
  case "$1" in
    agw_stream) echo -max_len=140000 ;;
    agw_dispatch | mailbox_*) echo -max_len=1024 -len_control=0 ;;
  esac
}

# Runs one target; its summary line goes to $scratch/TARGET.summary.
run() {
  local t=$1
  local corpus=$root/$build/corpus/$t findings=$root/$build/findings/$t
  [ $seeds_only = 1 ] && corpus=$scratch/corpus-$t
  mkdir -p "$corpus" "$findings" "$scratch/tmp-$t"
  local log=$root/$build/fuzz-$t.log status=0
  # An input that takes over 25 seconds is a hang (a whole-program input
  # takes well under one).
  TMPDIR=$scratch/tmp-$t "$root/$build/fuzz/fuzz_$t" "$corpus" "$root/fuzz/corpus/$t" \
    -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$findings/" $(options "$t") > "$log" 2>&1 || status=$?
  local runs found
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$findings" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \) -newer "$scratch/started" | wc -l)
  # A target that stops without saying why (it did not start, say) counts too.
  [ "$status" != 0 ] && [ "$found" = 0 ] && found="1 (exit $status, see $log)"
  printf '%-22s %10s executions  %s findings\n' "$t" "${runs:-0}" "$found" > "$scratch/$t.summary"
  cat "$scratch/$t.summary"
}

touch "$scratch/started"
echo "Fuzzing ${#targets[@]} targets for $seconds s each, $jobs at a time"
for t in "${targets[@]}"; do
  [ -d "fuzz/corpus/$t" ] || { echo "no target $t" >&2; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run "$t" &
done
wait

echo
echo "Summary (logs in $build/fuzz-TARGET.log, findings in $build/findings/TARGET/):"
failed=0
for t in "${targets[@]}"; do
  cat "$scratch/$t.summary"
  grep -q ' 0 findings$' "$scratch/$t.summary" || failed=$((failed + 1))
done
echo "fuzz: $((${#targets[@]} - failed)) passed, $failed failed"
[ $failed = 0 ]
