#!/usr/bin/env bash
# Runs the benchmark runner over a build folder holding only the fixture and
# compares its summary with the figures the fixture fixes.
# Usage: check_summary.sh RUN_BENCHMARKS FIXTURE
set -euo pipefail
runner=$1 fixture=$2
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT
mkdir -p "$build/bench/fixture"
cp "$fixture" "$build/bench/fixture/bench_fixture"

summary=$("$runner" "$build" 2>&1 | sed -n '/^== summary/,$p')
expected="== summary: each figure as a ratio against its peer measured in the same run
benchmark      figure                     ratio  goal
bench_fixture  two over one               2.000  
bench_fixture  paired, over its goal      1.250  <= 1.05  (missed)
bench_fixture  paired, within its goal    0.500  <= 1.10"
if [[ $summary != "$expected" ]]; then
  echo "FAIL: the summary reads"
  echo "$summary"
  echo "instead of"
  echo "$expected"
  exit 1
fi
echo "summary ok"
