#!/usr/bin/env bash
# Runs every benchmark binary of a build folder; each measures its figures as
# ratios against the peer it measures in the same run. A summary table of
# all ratios, read from each binary's JSON output, follows at the end.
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
  # The start-up and page benchmarks bring their own Xvfb; without Xvfb they cannot run.
  if { [ "$name" = bench_startup ] || [ "$name" = bench_page ]; } && ! command -v Xvfb >/dev/null; then
    echo "== $name skipped: Xvfb is not installed"
    continue
  fi
  echo "== $name"
  # The console shows the run; the same results go to a JSON file for the summary.
  if ! "$bin" --benchmark_out="$out/$name.json" --benchmark_out_format=json 2>&1; then
    echo "!! $name failed"
    status=1
  fi
done

python3 - "$out" <<'PY'
import json, os, sys

# A ratio is either measured by a benchmark itself (its counters "ratio" and
# "goal", its label naming the figure) or declared in the context as
# "ratio <figure>": "<numerator> / <denominator>", two benchmarks' times.
SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
folder = sys.argv[1]
rows = []
for file in sorted(os.listdir(folder)):
    try:
        with open(os.path.join(folder, file), encoding="utf-8") as f:
            document = json.load(f)
    except ValueError:
        continue  # a binary that stopped before it wrote its results
    bench = file[: -len(".json")]
    runs = [r for r in document.get("benchmarks", []) if r.get("run_type") == "iteration" and not r.get("error_occurred")]
    position = {r["name"]: i for i, r in enumerate(runs)}
    found = []
    for i, run in enumerate(runs):
        if "ratio" in run:
            found.append((i, run.get("label") or run["name"], run["ratio"], run.get("goal")))
    for key, value in document.get("context", {}).items():
        if not key.startswith("ratio "):
            continue
        numerator, _, denominator = value.partition(" / ")
        if numerator in position and denominator in position:
            a, b = runs[position[numerator]], runs[position[denominator]]
            seconds_a = a["real_time"] * SECONDS[a["time_unit"]]
            seconds_b = b["real_time"] * SECONDS[b["time_unit"]]
            if seconds_b > 0:
                found.append((min(position[numerator], position[denominator]), key[len("ratio "):], seconds_a / seconds_b, None))
    rows += [(bench, what, value, goal) for _, what, value, goal in sorted(found, key=lambda row: row[0])]

print()
print("== summary: each figure as a ratio against its peer measured in the same run")
if not rows:
    print("(no ratios reported)")
    sys.exit(0)
width = max(len(b) for b, *_ in rows)
what_width = min(max(len(w) for _, w, *_ in rows), 90)
print(f"{'benchmark':<{width}}  {'figure':<{what_width}}  {'ratio':>7}  goal")
for bench, what, value, goal in rows:
    goal_text = f"<= {goal:.2f}" + ("" if value <= goal else "  (missed)") if goal is not None else ""
    print(f"{bench:<{width}}  {what[:what_width]:<{what_width}}  {value:>7.3f}  {goal_text}")
PY
exit $status
