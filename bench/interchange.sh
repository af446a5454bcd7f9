#!/usr/bin/env bash
# px-import and px-export on 1,000,000 cases x 20 variables, beside PSPP's
# pspp-convert turning the same .sav into CSV. Prints wall times (best of
# RUNS) and the ratios ours/pspp-convert.
#
#   bench/interchange.sh              # 1,000,000 cases
#   CASES=100000 RUNS=1 bench/interchange.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bin=${PX_BIN:-$here/../build/release/bin}
cases=${CASES:-1000000}
runs=${RUNS:-3}
out=$here/out/interchange
mkdir -p "$out"
cd "$out"
for p in px-import px-export; do
  [ -x "$bin/$p" ] || { echo "$bin/$p is not built (needs ReadStat: libreadstat-dev)"; exit 1; }
done

# Ten coded variables (codes 1..5, labelled, with a missing 9 now and then)
# and ten measurements (reals), remade only when the size changes.
if [ ! -f SURVEY.TXT ] || [ "$(cat cases 2>/dev/null)" != "$cases" ]; then
  awk -v n="$cases" 'BEGIN {
    srand(7)
    for (i = 0; i < n; i++) {
      line = ""
      for (k = 1; k <= 10; k++) { c = (rand() < 0.02) ? 9 : 1 + int(rand() * 5); line = line (k > 1 ? "," : "") c }
      for (k = 1; k <= 10; k++) line = line "," int(rand() * 1000000) / 100
      printf "%s\r\n", line
    }
  }' > SURVEY.TXT
  : > LABELS.TXT
  for k in $(seq 1 10); do
    printf '"C%d","Coded variable %d"\r\n' "$k" "$k" >> LABELS.TXT
    for l in one two three four five; do printf '"C%d","%s"\r\n' "$k" "$l" >> LABELS.TXT; done
  done
  for k in $(seq 1 10); do printf '"M%d","Measurement %d"\r\n' "$k" "$k" >> LABELS.TXT; done
  echo "$cases" > cases
fi
missing=$(seq -s, 1 10 | sed 's/\([0-9]*\)/C\1=9/g')

# Best wall time in seconds of RUNS runs of the command.
best() {
  local b=""
  for _ in $(seq "$runs"); do
    local s e t
    s=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; return 1; }
    e=$(date +%s.%N)
    t=$(echo "$e - $s" | bc)
    if [ -z "$b" ] || [ "$(echo "$t < $b" | bc)" = 1 ]; then b=$t; fi
  done
  echo "$b"
}

export_sav=$(best "$bin/px-export" --force --missing "$missing" big.sav)
export_dta=$(best "$bin/px-export" --force --missing "$missing" big.dta)
export_csv=$(best "$bin/px-export" --force --missing "$missing" big.csv)
import_sav=$(best "$bin/px-import" big.sav --force --data IMP.TXT --labels IMPL.TXT)
import_csv=$(best "$bin/px-import" big.csv --force --data IMPC.TXT --labels IMPCL.TXT)
if command -v pspp-convert >/dev/null; then
  pspp=$(best pspp-convert -O csv big.sav pspp.csv)
else
  pspp=""
  echo "pspp-convert is not installed (Debian: pspp): no ratio"
fi

printf '%s cases x 20 variables, best of %s\n' "$cases" "$runs"
printf '%-34s %9s %12s\n' task seconds ours/pspp
row() {
  if [ -n "$pspp" ]; then
    printf '%-34s %9.2f %12.2f\n' "$1" "$2" "$(echo "$2 / $pspp" | bc -l)"
  else
    printf '%-34s %9.2f %12s\n' "$1" "$2" -
  fi
}
row "px-export survey -> .sav" "$export_sav"
row "px-export survey -> .dta" "$export_dta"
row "px-export survey -> .csv" "$export_csv"
row "px-import .sav -> survey" "$import_sav"
row "px-import .csv -> survey" "$import_csv"
[ -n "$pspp" ] && printf '%-34s %9.2f %12.2f\n' "pspp-convert .sav -> .csv" "$pspp" 1
cmp -s IMP.TXT IMPC.TXT || echo "note: the survey files from the .sav and the .csv differ"
