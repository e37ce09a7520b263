#!/bin/sh
# Runs a command (the end-to-end suite) with the sanitizers of the reader it starts set to stop at the first
# fault and to check for leaks at exit. Reports go to files in REPORTS, not to the reader's stderr, which the
# tests read; the run fails when any report was written, whatever the tests made of the reader's end.
# usage: sanitized_run.sh REPORTS COMMAND...
reports=$1
shift
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:log_path=$reports/address"
export LSAN_OPTIONS="print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/undefined"
"$@"
status=$?
found=0
for report in "$reports"/*; do
  [ -e "$report" ] || continue
  found=1
  echo "=== sanitizer report $report" >&2
  cat "$report" >&2
done
if [ "$found" -ne 0 ]; then
  echo "the sanitizers reported faults (above)" >&2
  exit 1
fi
exit "$status"
