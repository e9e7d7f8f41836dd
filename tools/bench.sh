#!/usr/bin/env bash
# Runs every benchmark executable of a build and prints each benchmark's time
# and its ratio to BM_FrameCopy (one plain copy of an 800 by 550 frame)
# measured in the same run, so figures from different machines compare.
#   tools/bench.sh BUILD_DIR [google-benchmark options...]
# Ratios use CPU time, which other processes on a shared machine disturb less.
set -euo pipefail

build=${1:?usage: tools/bench.sh BUILD_DIR [benchmark options...]}
shift
[ -d "$build" ] || { echo "bench: no build directory $build" >&2; exit 1; }

shopt -s nullglob
executables=("$build"/bench/*_bench)
ran=0
status=0
for exe in "${executables[@]}"; do
  [ -x "$exe" ] && [ -f "$exe" ] || continue
  ran=1
  json=$(mktemp)
  if ! "$exe" --benchmark_format=json "$@" >"$json" 2>/dev/null; then
    echo "bench: $(basename "$exe") failed" >&2
    status=1
    rm -f "$json"
    continue
  fi
  echo "== $(basename "$exe")"
  # google-benchmark writes one key per line; a benchmark's record ends with
  # its time_unit, after its name, run type and times.
  awk '
    function value(line) {
      sub(/^[^:]*:[ \t]*/, "", line); sub(/,[ \t]*$/, "", line); gsub(/"/, "", line)
      return line
    }
    function ns(t, unit) {
      return unit == "s" ? t * 1e9 : unit == "ms" ? t * 1e6 : unit == "us" ? t * 1e3 : t
    }
    function shown(t) {
      return t >= 1e6 ? sprintf("%.2f ms", t / 1e6) : t >= 1e3 ? sprintf("%.2f us", t / 1e3) : sprintf("%.0f ns", t)
    }
    /"benchmarks":/ { inside = 1 }
    !inside { next }
    /"name":/           { name = value($0); type = "iteration"; aggregate = "" }
    /"run_type":/       { type = value($0) }
    /"aggregate_name":/ { aggregate = value($0) }
    /"cpu_time":/       { cpu = value($0) + 0 }
    /"time_unit":/ {
      t = ns(cpu, value($0))
      if (type == "iteration") { n++; names[n] = name; times[n] = t }
      else if (aggregate == "median") { sub(/_median$/, "", name); m++; mnames[m] = name; mtimes[m] = t }
    }
    END {
      # With --benchmark_repetitions the medians stand for each benchmark.
      if (m > 0) { n = m; for (i = 1; i <= m; i++) { names[i] = mnames[i]; times[i] = mtimes[i] } }
      if (n == 0) { print "  (no benchmarks)"; exit }
      for (i = 1; i <= n; i++) if (names[i] == "BM_FrameCopy") base = times[i]
      printf "  %-40s %12s %10s\n", "benchmark", "cpu time", "x frame"
      for (i = 1; i <= n; i++) {
        ratio = base > 0 ? sprintf("%.3f", times[i] / base) : "n/a"
        printf "  %-40s %12s %10s\n", names[i], shown(times[i]), ratio
      }
      if (base == 0) print "  (BM_FrameCopy did not run: no ratios)"
    }' "$json"
  rm -f "$json"
done
[ "$ran" = 1 ] || echo "bench: no benchmark executables in $build/bench"
exit $status
