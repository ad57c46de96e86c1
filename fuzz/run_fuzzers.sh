#!/bin/sh
# Runs every fuzz target (or those named) of a fuzz build for a chosen time, a few at once,
# and prints per target the executions, the coverage reached and what was found.
#   fuzz/run_fuzzers.sh BUILD [--time SECONDS | --runs N] [--jobs J] [--seed S] [TARGET...]
# BUILD is configured with -DQUORAVEL_FUZZ=ON (clang). What a run finds to add stays in
# BUILD/fuzz/work/TARGET/found; crashes, leaks and timeouts go beside it; logs to BUILD/fuzz/logs.
set -eu
usage() { echo "usage: fuzz/run_fuzzers.sh BUILD [--time SECONDS | --runs N] [--jobs J] [--seed S] [TARGET...]" >&2; exit 2; }
[ $# -ge 1 ] || usage
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd); shift
limit="-max_total_time=600"; jobs=3; seed=""
targets=""
while [ $# -gt 0 ]; do
    case $1 in
    --time) [ $# -ge 2 ] || usage; limit="-max_total_time=$2"; shift 2 ;;
    --runs) [ $# -ge 2 ] || usage; limit="-runs=$2"; shift 2 ;;
    --jobs) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
    --seed) [ $# -ge 2 ] || usage; seed="-seed=$2"; shift 2 ;;
    -*) usage ;;
    *) targets="$targets $1"; shift ;;
    esac
done
if [ -z "$targets" ]; then
    for f in "$source_dir"/fuzz/*.cpp; do targets="$targets $(basename "$f" .cpp)"; done
fi
logs=$build/fuzz/logs
mkdir -p "$logs"
export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$source_dir/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1

run_one() {
    name=$1
    work=$build/fuzz/work/$name
    mkdir -p "$work/found"
    corpus=$source_dir/fuzz/corpus/$name
    [ -d "$corpus" ] || corpus=""
    # A finding ends the run: its status is reported, not a failure of the script.
    (cd "$work" && "$build/fuzz/$name" $limit $seed -rss_limit_mb=2048 -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$work/" "$work/found" $corpus >"$logs/$name.log" 2>&1) || true
}

start=$(date +%s)
for t in $targets; do
    [ -x "$build/fuzz/$t" ] || { echo "no fuzz target $t in $build/fuzz" >&2; exit 2; }
done
# xargs starts a new shell for each target, which runs only run_one.
export source_dir build limit seed logs
for t in $targets; do echo "$t"; done |
    xargs -P "$jobs" -I{} sh -c "$(sed -n '/^run_one() {/,/^}/p' "$0"); run_one {}"
echo "ran for $(( $(date +%s) - start )) s, $jobs at once ($limit)"

printf '%-24s %12s %8s %8s %10s  %s\n' target executions cov-start cov-end seconds findings
for t in $targets; do
    log=$logs/$t.log
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    secs=$(sed -n 's/.*Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
    first=$(sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' "$log" | head -1)
    last=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
    findings=$(grep -hoE '(ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)[^ ]*: [a-z-]*|runtime error|deadly signal|ALARM: working on the last Unit)' "$log" | sort | uniq -c | tr '\n' ';')
    printf '%-24s %12s %8s %8s %10s  %s\n' "$t" "${runs:-?}" "${first:-?}" "${last:-?}" "${secs:-?}" "${findings:-none}"
done
