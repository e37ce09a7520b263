#!/bin/sh
# Runs every fuzz target the fuzz build made for a number of seconds each, from the seeds kept in the tree:
# run.sh BUILD_DIR SECONDS [JOBS]. The list of targets is the one the build wrote (BUILD_DIR/tests/fuzz/targets).
# New inputs are kept in BUILD_DIR/corpus, so the next run goes on from them; a crash, or an input that takes
# 10 s, is written to BUILD_DIR/artifacts. JOBS targets run side by side (1 unless given). Every target runs
# to its end whatever another found; those that failed are named at the end, and the exit status is then 1.
build=$1 seconds=$2 jobs=${3:-1}
source=$(cd "$(dirname "$0")" && pwd)
targets=$(cat "$build/tests/fuzz/targets") || exit 1
mkdir -p "$build/artifacts"
build=$(cd "$build" && pwd)

one() {
  target=$1 log="$build/fuzz_$1.log"
  mkdir -p "$build/corpus/$target"
  echo "fuzz_$target: $seconds s, log in $log"
  if "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" "$build/corpus/$target" "$source/corpus/$target" >"$log" 2>&1; then
    grep -E "^(stat::number_of_executed_units|stat::new_units_added)|DONE" "$log" | sed "s/^/fuzz_$target: /"
  else
    tail -n 40 "$log"
    touch "$build/artifacts/failed-$target"
  fi
}

rm -f "$build"/artifacts/failed-*
running=0
for target in $targets; do
  one "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then wait; running=0; fi
done
wait
failed=$(cd "$build/artifacts" && ls failed-* 2>/dev/null | sed 's/^failed-/fuzz_/' | tr '\n' ' ')
[ -z "$failed" ] || { echo "failed: $failed"; exit 1; }
