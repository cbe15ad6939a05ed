#!/usr/bin/env bash
# Runs every benchmark binary of a build folder; each prints its figures as
# ratios against the peer it measures in the same run.
set -euo pipefail
build=${1:-build/release}
status=0
for bin in $(find "$build/bench" -maxdepth 2 -type f -executable -name 'bench_*' | sort); do
  echo "== $(basename "$bin")"
  "$bin" || status=1
done
exit $status
