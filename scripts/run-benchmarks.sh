#!/usr/bin/env bash
# Runs every benchmark binary of a build folder; each prints its figures as
# ratios against the peer it measures in the same run. A summary table of
# all ratios follows at the end.
set -uo pipefail
build=${1:-build/release}
if [ ! -d "$build/bench" ]; then
  echo "no benchmarks in $build (build it first: make build-all)" >&2
  exit 1
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
status=0
for bin in $(find "$build/bench" -maxdepth 2 -type f -executable -name 'bench_*' | sort); do
  name=$(basename "$bin")
  # The start-up benchmark brings its own Xvfb; without Xvfb it cannot run.
  if [ "$name" = bench_startup ] && ! command -v Xvfb >/dev/null; then
    echo "== $name skipped: Xvfb is not installed"
    continue
  fi
  echo "== $name"
  if ! "$bin" 2>&1 | tee "$out/$name.txt"; then
    echo "!! $name failed"
    status=1
  fi
done

python3 - "$out" <<'PY'
import os, re, sys

folder = sys.argv[1]
rows = []
for file in sorted(os.listdir(folder)):
    bench = file[:-len(".txt")]
    for line in open(os.path.join(folder, file), encoding="utf-8", errors="replace"):
        line = re.sub(r"\x1b\[[0-9;]*m", "", line).strip()
        # "ratio <what>..." lines, and figure lines ending ", ratio N (goal ...)".
        if not (line.startswith("ratio ") or re.search(r", ratio [0-9.]+", line)):
            continue
        goal = re.search(r"\(goal <= ([0-9.]+)\)", line)
        body = line[: goal.start()].rstrip() if goal else line
        value = re.search(r"([0-9]+(?:\.[0-9]+)?)x?$", body)
        if not value:
            continue
        what = body[: value.start()].rstrip(" =:,")
        what = re.sub(r"^ratio\s+", "", what)
        what = re.sub(r",?\s*ratio$", "", what)
        rows.append((bench, what, float(value.group(1)), goal.group(1) if goal else ""))

print()
print("== summary: each figure as a ratio against its peer measured in the same run")
if not rows:
    print("(no ratios reported)")
    sys.exit(0)
width = max(len(b) for b, *_ in rows)
what_width = min(max(len(w) for _, w, *_ in rows), 90)
print(f"{'benchmark':<{width}}  {'figure':<{what_width}}  {'ratio':>7}  goal")
for bench, what, value, goal in rows:
    goal_text = f"<= {goal}" + ("" if value <= float(goal) else "  (missed)") if goal else ""
    print(f"{bench:<{width}}  {what[:what_width]:<{what_width}}  {value:>7.3f}  {goal_text}")
PY
exit $status
