#!/usr/bin/env bash
# Runs the benchmarks of this tree and of an older commit side by side, so a
# change can be judged against what was there before it on the same machine
# in the same minutes: both trees built alike (Release, as `make bench`, with
# functions and loops aligned to 64 bytes, so that code that did not change
# does not run faster or slower for where it lands), then run in turns,
# ROUNDS rounds of REPS repetitions each, the order of the two swapped every
# round, so that whatever else the machine does falls on both alike. For
# each benchmark it prints both medians over all repetitions, the change,
# and each tree's spread (the interquartile range over the median): the
# noise, which a change must exceed to count.
#
# usage: tools/bench-compare.sh [OLD_COMMIT [FILTER]]
#   OLD_COMMIT  the commit to compare with (default fff6632)
#   FILTER      a --benchmark_filter expression (default: the command loop's
#               pass, the animation frame, loading and saving)
# Environment: ROUNDS (5), REPS (3), JOBS, BUILD (build: this tree's
# benchmarks are built in $BUILD-bench-compare), OLD_BUILD (a directory that
# keeps the old tree's benchmark program for the next run of the same commit;
# default none).
#
# The old commit is checked out in a temporary git worktree and built there;
# both go away at the end. A benchmark of the filter that only one tree has
# is named, not compared.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
old_commit=${1:-fff6632}
filter=${2:-'^BM_(DrawPass/|AnimationFrame|LoadTrack|SaveTrack|SaveNothingChanged|SaveEveryFileChanged)'}
rounds=${ROUNDS:-5}
reps=${REPS:-3}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
new_build="${BUILD:-build}-bench-compare"
case $new_build in /*) ;; *) new_build="$root/$new_build" ;; esac
command -v python3 >/dev/null || { echo "bench-compare: needs python3 (tools/install-deps.sh)" >&2; exit 1; }
git -C "$root" rev-parse --verify --quiet "$old_commit^{commit}" >/dev/null ||
    { echo "bench-compare: no commit $old_commit in $root" >&2; exit 1; }

aligned="-falign-functions=64 -falign-loops=64"
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvik-bench-compare.XXXXXX")
cleanup() {
    git -C "$root" worktree remove --force "$work/old" 2>/dev/null || true
    git -C "$root" worktree prune 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

build_bench() {  # build_bench SOURCE BUILD_DIR LOG
    { cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DTARVIK_BENCH=ON -DCMAKE_CXX_FLAGS="$aligned" &&
        cmake --build "$2" -j "$jobs" --target tarvik-bench; } >"$3" 2>&1 ||
        { tail -n 30 "$3" >&2; echo "bench-compare: the build of $1 failed" >&2; exit 1; }
}

echo "bench-compare: building this tree ($(git -C "$root" rev-parse --short HEAD)) in $new_build"
build_bench "$root" "$new_build" "$work/new-build.log"
new_bench="$new_build/tarvik-bench"
old_id="$(git -C "$root" rev-parse "$old_commit^{commit}") $aligned"
if [ -n "${OLD_BUILD:-}" ] && [ -x "$OLD_BUILD/tarvik-bench" ] && [ "$(cat "$OLD_BUILD/built-from" 2>/dev/null)" = "$old_id" ]; then
    echo "bench-compare: $old_commit as built before in $OLD_BUILD"
    old_bench="$OLD_BUILD/tarvik-bench"
else
    echo "bench-compare: building $old_commit in a temporary worktree"
    git -C "$root" worktree add --detach --quiet "$work/old" "$old_commit"
    build_bench "$work/old" "$work/old-build" "$work/old-build.log"
    old_bench="$work/old-build/tarvik-bench"
    if [ -n "${OLD_BUILD:-}" ]; then
        mkdir -p "$OLD_BUILD"
        cp "$old_bench" "$OLD_BUILD/tarvik-bench"
        echo "$old_id" >"$OLD_BUILD/built-from"
        old_bench="$OLD_BUILD/tarvik-bench"
    fi
fi

# Each benchmark runs in a directory of its own making; the runs are started
# from the work directory so that nothing lands in the trees.
cd "$work"
for round in $(seq "$rounds"); do
    if [ $((round % 2)) -eq 1 ]; then order="old new"; else order="new old"; fi
    for tree in $order; do
        if [ "$tree" = old ]; then bench=$old_bench; else bench=$new_bench; fi
        echo "bench-compare: round $round of $rounds, $tree"
        "$bench" --benchmark_filter="$filter" --benchmark_repetitions="$reps" \
            --benchmark_out="$work/$tree-$round.json" --benchmark_out_format=json >/dev/null 2>"$work/run.log" ||
            { cat "$work/run.log" >&2; echo "bench-compare: the $tree benchmarks failed" >&2; exit 1; }
    done
done

cpu=$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -n 1)
echo "bench-compare: on $(nproc) cores${cpu:+ of $cpu}, load average $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null)"
python3 - "$work" "$old_commit" "$rounds" "$reps" <<'EOF'
import glob, json, os, statistics, sys

work, old_commit, rounds, reps = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])

def runs(tree):
    # name -> (unit, real times of every repetition of every round)
    times = {}
    for path in sorted(glob.glob(os.path.join(work, tree + "-*.json"))):
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type") != "iteration":
                    continue
                unit, values = times.setdefault(b["run_name"], (b["time_unit"], []))
                values.append(b["real_time"])
    return times

def spread(values):
    # The interquartile range over the median, in per cent.
    q = statistics.quantiles(values, n=4, method="inclusive")
    return 100 * (q[2] - q[0]) / statistics.median(values)

old, new = runs("old"), runs("new")
print(f"\n{rounds} rounds of {reps} repetitions, in turns; real time; "
      f"spread = interquartile range / median\n")
print(f"{'benchmark':<36} {'old ' + old_commit:>16} {'this tree':>16} {'change':>8} "
      f"{'spread old':>10} {'spread new':>10}  verdict")
for name in sorted(set(old) | set(new)):
    if name not in old or name not in new:
        print(f"{name:<36} only in {'the old tree' if name in old else 'this tree'}")
        continue
    unit, a = old[name]
    _, b = new[name]
    ma, mb = statistics.median(a), statistics.median(b)
    change = 100 * (mb - ma) / ma
    noise = max(spread(a), spread(b))
    verdict = "within noise" if abs(change) <= noise else ("faster" if change < 0 else "SLOWER")
    print(f"{name:<36} {ma:>13.2f} {unit:<2} {mb:>13.2f} {unit:<2} {change:>+7.1f}% "
          f"{spread(a):>9.1f}% {spread(b):>9.1f}%  {verdict}")
EOF
