#!/usr/bin/env bash
# Builds the fuzzing programs with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in build/fuzz/, and runs one of them.
#
#   bash scripts/fuzz.sh                       # builds only
#   bash scripts/fuzz.sh TARGET [SECONDS] [JOBS]
#
# TARGET is game_files, history, scenario_sources, net_receiver, tcp_session,
# net_game, chat, art, scenario_dumps or plans.  The run lasts SECONDS
# (default 600) on JOBS processes (default 1; the machine may be shared, keep
# it small).  New inputs go to build/fuzz/corpus/TARGET/ (the shipped seed
# corpus of tests/fuzz/corpus/TARGET/ is read, never written); crashes go to
# build/fuzz/crashes/TARGET/.  Each process prints its figures at the end:
#   figures: target=game_files inputs=N refused=N accepted=N slowest_ms=N
# slowest_ms is the slowest input the program timed itself, from its start
# to its end ("none" when it timed none); with several jobs the figures of
# each job are in build/fuzz/logs/TARGET/fuzz-N.log, and their last lines
# are printed when the run ends.
#
# No length limit is given: each target's inputs may be as long as the
# longest input of its own corpus, and at least libFuzzer's 4096 bytes, so
# that no seed is cut (the art target's seeds are pictures of 39 KB, the TCP
# session's a stream of 3.6 KB, where the edit scripts of the others are a
# few bytes).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/fuzz-deps.sh
if [ ! -f build/fuzz/build.ninja ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B build/fuzz -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANNE_SANITIZE=ON -DKORVANNE_LIBFUZZER=ON \
    -DKORVANNE_BENCH=OFF -DKORVANNE_WERROR=OFF
fi
cmake --build build/fuzz -j 4 --target fuzz_game_files fuzz_history fuzz_scenario_sources \
  fuzz_net_receiver fuzz_tcp_session fuzz_net_game fuzz_chat fuzz_art fuzz_scenario_dumps fuzz_plans
[ $# -ge 1 ] || exit 0
target=$1
seconds=${2:-600}
jobs=${3:-1}
root=$(pwd)
[ -d "tests/fuzz/corpus/$target" ] || { echo "fuzz.sh: no target $target" >&2; exit 2; }
mkdir -p "build/fuzz/corpus/$target" "build/fuzz/crashes/$target" "build/fuzz/logs/$target"
longest=$(find "build/fuzz/corpus/$target" "tests/fuzz/corpus/$target" -type f -printf '%s\n' | sort -n | tail -1)
echo "fuzz.sh: $target: longest seed ${longest:-0} bytes; inputs up to the longer of it and 4096 bytes"
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
# With several jobs libFuzzer writes each one's output to fuzz-N.log in the
# current folder: build/fuzz/logs/TARGET/.
cd "build/fuzz/logs/$target"
rm -f fuzz-*.log
status=0
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen \
"$root/build/fuzz/tests/fuzz_$target" "$root/build/fuzz/corpus/$target" \
  "$root/tests/fuzz/corpus/$target" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -len_control=0 \
  "${parallel[@]}" -artifact_prefix="$root/build/fuzz/crashes/$target/" -print_final_stats=1 || status=$?
for log in fuzz-*.log; do
  [ -f "$log" ] || continue
  last=$(grep '^figures: ' "$log" | tail -1)
  echo "$log: ${last:-figures: none (the job ended before it printed them)}"
done
exit "$status"
