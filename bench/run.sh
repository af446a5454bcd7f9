#!/usr/bin/env bash
# Times px-freq1, px-cross and px-stats against the hand-written limit
# programs and PSPP on generated survey data.
#
#   ./run.sh                  both sizes: 1,000,000 and 10,000,000 records
#   ./run.sh 1000000          only the sizes given
#
# Environment:
#   PX_FREQ1   px-freq1 binary (default: ../build/release/bin/px-freq1 from bench/)
#   PX_CROSS   px-cross binary (default: ../build/release/bin/px-cross from bench/)
#   PX_STATS   px-stats binary (default: ../build/release/bin/px-stats from bench/)
#   ONLY       freq, cross, stats or weights: run only that comparison
#              (weights: each module weighted against itself unweighted)
#   SKIP_PSPP  set to 1 to leave PSPP out
#   RUNS       runs per fast program, best one counts (default 3)
set -u

BENCH=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
OUT=$BENCH/out
RUNS=${RUNS:-3}
SKIP_PSPP=${SKIP_PSPP:-0}

# A path given in the environment is taken relative to where run.sh was
# started; the defaults relative to bench/, so it works from any directory.
abs() { realpath -m -- "$1"; }
PX_FREQ1=$(abs "${PX_FREQ1:-$BENCH/../build/release/bin/px-freq1}")
PX_CROSS=$(abs "${PX_CROSS:-$BENCH/../build/release/bin/px-cross}")
PX_STATS=$(abs "${PX_STATS:-$BENCH/../build/release/bin/px-stats}")
ONLY=${ONLY:-}

if [ $# -gt 0 ]; then SIZES=("$@"); else SIZES=(1000000 10000000); fi
for n in "${SIZES[@]}"; do
    [[ $n =~ ^[1-9][0-9]*$ ]] || { echo "not a record count: $n" >&2; exit 2; }
done

mkdir -p "$OUT" || exit 1
cd "$OUT" || exit 1

# ---- build ---------------------------------------------------------------
CXX=${CXX:-g++}
for prog in gen_data gen_reals limit_freq limit_cross limit_stats; do
    if [ ! -x "$prog" ] || [ "$BENCH/$prog.cpp" -nt "$prog" ] || [ "$BENCH/limit_lines.h" -nt "$prog" ] || [ "$BENCH/gen_common.h" -nt "$prog" ]; then
        echo "building $prog"
        "$CXX" -std=c++20 -O2 -Wall -Wextra -o "$prog" "$BENCH/$prog.cpp" || exit 1
    fi
done

# ---- PSPP ----------------------------------------------------------------
PSPP_NOTE=""
if [ "$SKIP_PSPP" = 1 ]; then
    PSPP_NOTE="skipped (SKIP_PSPP=1)"
elif ! command -v pspp >/dev/null 2>&1; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        echo "installing pspp (a few minutes)"
        export DEBIAN_FRONTEND=noninteractive
        apt-get install -y -qq pspp >/dev/null 2>&1 ||
            { apt-get update -qq >/dev/null 2>&1 && apt-get install -y -qq pspp >/dev/null 2>&1; }
    fi
    command -v pspp >/dev/null 2>&1 || PSPP_NOTE="skipped (pspp not installed and could not install it)"
fi
[ -n "$PSPP_NOTE" ] && echo "PSPP: $PSPP_NOTE"

# ---- data ----------------------------------------------------------------
# The px programs upper-case typed names and add .TXT, so files are named
# to match; names stay well under their 25-character limit.
data_name() {
    local n=$1
    if (( n % 1000000 == 0 )); then echo "DATA$((n / 1000000))M"; else echo "DATA$n"; fi
}

# Labels: per variable a label line, then value labels for 1, 2, 3, ...
write_labels() {
    local -a lines=(
        V1 "Region" V1 "North" V1 "North-east" V1 "East" V1 "South-east" V1 "South"
        V1 "South-west" V1 "West" V1 "North-west" V1 "Capital"
        V2 "Age group" V2 "18-29" V2 "30-44" V2 "45-59" V2 "60-74" V2 "75 and over"
        V3 "Satisfaction with services" V3 "Very low" V3 "Low" V3 "Fair" V3 "Good"
        V3 "Very good"
        V4 "Household size" V4 "One" V4 "Two" V4 "Three" V4 "Four or more"
        V5 "Employment" V5 "Full time" V5 "Part time" V5 "Unemployed" V5 "Retired"
        V6 "Education" V6 "Primary" V6 "Secondary" V6 "Tertiary"
        V7 "Housing" V7 "Owner" V7 "Tenant" V7 "Other"
        V8 "Interview mode" V8 "Face to face" V8 "Telephone" V8 "Web"
        W "Case weight"
    )
    local i
    for ((i = 0; i < ${#lines[@]}; i += 2)); do
        printf '"%s","%s"\r\n' "${lines[i]}" "${lines[i+1]}"
    done > LABELS.TXT
}
write_labels
# The two real variables of the statistics data.
printf '"INCOME","Monthly income"\r\n"SPENDING","Monthly spending"\r\n"W","Case weight"\r\n' > RLABELS.TXT

# Regenerate when missing or when the generator was rebuilt since.
make_data() {  # make_data GENERATOR RECORDS FILE
    if [ ! -s "$3" ] || [ "$1" -nt "$3" ]; then
        echo "generating $3 ($2 records)"
        "./$1" "$2" "$3.tmp" && mv "$3.tmp" "$3" || exit 1
    fi
}
# The same records with a last field of fractional case weights (0.25 to
# 2.5), for the weighted runs.
make_weighted() {  # make_weighted SOURCE FILE
    if [ ! -s "$2" ] || [ "$1" -nt "$2" ]; then
        echo "adding weights to $1 in $2"
        awk '{ sub(/\r$/, ""); printf "%s,%.3f\r\n", $0, 0.25 + (NR * 7919 % 10) * 0.25 }' "$1" >"$2.tmp" &&
            mv "$2.tmp" "$2" || exit 1
    fi
}
for n in "${SIZES[@]}"; do
    name=$(data_name "$n")
    if [ -z "$ONLY" ] || [ "$ONLY" = freq ] || [ "$ONLY" = cross ] || [ "$ONLY" = weights ]; then
        make_data gen_data "$n" "$name.TXT"
    fi
    if [ -z "$ONLY" ] || [ "$ONLY" = stats ] || [ "$ONLY" = weights ]; then make_data gen_reals "$n" "R$name.TXT"; fi
    if [ -z "$ONLY" ] || [ "$ONLY" = weights ]; then
        make_weighted "$name.TXT" "W$name.TXT"
        make_weighted "R$name.TXT" "RW$name.TXT"
    fi
done

# ---- timing helpers ------------------------------------------------------
# Wall time in seconds of one run: time_one STDIN STDOUT CMD...; sets RC.
time_one() {
    local in=$1 out=$2 t0 t1
    shift 2
    t0=${EPOCHREALTIME/./}
    "$@" <"$in" >"$out" 2>"$out.err"
    RC=$?
    t1=${EPOCHREALTIME/./}
    T=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.3f", (b - a) / 1e6 }')
}

# Best wall time over RUNS runs; empty BEST when a run fails.
time_best() {
    local in=$1 out=$2 i
    shift 2
    BEST=""
    for ((i = 0; i < RUNS; i++)); do
        time_one "$in" "$out" "$@"
        if [ "$RC" != 0 ]; then BEST=""; return; fi
        if [ -z "$BEST" ] || awk -v a="$T" -v b="$BEST" 'BEGIN { exit !(a < b) }'; then BEST=$T; fi
    done
}

ratio() {  # ratio A B -> A/B, or "-" when either is missing
    if [ -n "$1" ] && [ -n "$2" ]; then
        awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'
    else
        echo "-"
    fi
}

FAILED=0
fail_px() {  # fail_px NAME TRANSCRIPT
    FAILED=1
    echo "  $1 exited with status $RC (0 expected; 3 means stdin ran out at a question)."
    echo "  Last lines of $2:"
    tail -n 25 "$2" | sed 's/^/  | /'
    [ -s "$2.err" ] && { echo "  stderr:"; tail -n 10 "$2.err" | sed 's/^/  | /'; }
}

# Soft check: the limit program's first count (first value, or first cell)
# should appear in the transcript, plain or with thousands separators.
check_count() {  # check_count LIMIT_OUTPUT LINE TRANSCRIPT
    local c grouped
    c=$(awk -v n="$2" 'NR == n { print $2; exit }' "$1")
    shift
    [ -n "$c" ] || return
    grouped=$(printf "%'d" "$c" 2>/dev/null)
    if grep -qF -e "$c" -e "${grouped:-$c}" "$2"; then
        echo "  check: first count $c of the limit table found in $(basename "$2")"
    else
        echo "  WARNING: first count $c of the limit table not found in $(basename "$2")"
    fi
}

RESULTS=$OUT/results.txt
: >"$RESULTS"
row() { printf '%-10s %-26s %9s  %s\n' "$@" | tee -a "$RESULTS"; }

# Each module on the weighted file, unweighted and with --weight W, side by
# side: the weighted run may cost at most 1.3 times the unweighted one.
weighted_runs() {  # weighted_runs RECORDS
    local n=$1 name lname kind px pxname answers t_plain t_weighted
    name=$(data_name "$n")
    lname=${name,,}
    for kind in freq cross stats; do
        case $kind in
        freq) px=$PX_FREQ1 pxname=px-freq1 answers=$(printf 'w%s\nlabels\nnV3\n9\n\n\nnx' "$lname") ;;
        cross) px=$PX_CROSS pxname=px-cross answers=$(printf 'w%s\nlabels\nnV1\nV2\n\n\n15000    \nx' "$lname") ;;
        stats) px=$PX_STATS pxname=px-stats
            answers=$(printf 'rw%s\nrlabels\nnINCOME\nSPENDING\n-1\n-1\n\n\nnnnx' "$lname") ;;
        esac
        [ -x "$px" ] || { row "$n" "$pxname weighted" "-" "not built ($px)"; continue; }
        printf '%s' "$answers" >"answers_w_${pxname}_$name.txt"
        time_best "answers_w_${pxname}_$name.txt" "transcript_plain_${pxname}_$name.txt" "$px"
        t_plain=$BEST
        [ -z "$t_plain" ] && fail_px "$pxname" "transcript_plain_${pxname}_$name.txt"
        time_best "answers_w_${pxname}_$name.txt" "transcript_weighted_${pxname}_$name.txt" "$px" --weight W
        t_weighted=$BEST
        [ -z "$t_weighted" ] && fail_px "$pxname --weight W" "transcript_weighted_${pxname}_$name.txt"
        row "$n" "$pxname (weights file)" "${t_plain:--}" "best of $RUNS"
        row "$n" "$pxname --weight W" "${t_weighted:--}" "best of $RUNS"
        row "$n" "  weighted/unweighted" "$(ratio "$t_weighted" "$t_plain")" "limit <= 1.3"
    done
}

# ---- runs ----------------------------------------------------------------
for n in "${SIZES[@]}"; do
    name=$(data_name "$n")
    file=$name.TXT
    lname=${name,,}  # typed in lower case: the programs upper-case names
    echo
    echo "== $n records ($file) =="

    # px-freq1: file, labels, [n] no list, variable, missing, ENTER after the
    # long table (Max-Min > 6), ENTER after the chart, [n] no save, [x] exit.
    printf '%s\nlabels\nnV3\n9\n\n\nnx' "$lname" >"answers_px-freq1_$name.txt"
    # px-cross: file, labels, [n], V1, V2, no missing (two empty lines),
    # options 1 5 0 0 0, then spaces for page keys (a 9-row table with
    # options 1 and 5 needs 2; spares are eaten by the ENTER line read that
    # follows), the line feed ends that ENTER wait, [x] exit.
    printf '%s\nlabels\nnV1\nV2\n\n\n15000    \nx' "$lname" >"answers_px-cross_$name.txt"

    {
        echo "SET PRINTBACK=OFF."
        echo "DATA LIST LIST FILE='$file' /v1 TO v8."
        echo "MISSING VALUES v3 (9)."
        echo "FREQUENCIES /VARIABLES=v3."
    } >"pspp_freq_$name.sps"
    {
        echo "SET PRINTBACK=OFF."
        echo "DATA LIST LIST FILE='$file' /v1 TO v8."
        echo "CROSSTABS /TABLES=v1 BY v2 /STATISTICS=CHISQ."
    } >"pspp_cross_$name.sps"

    kinds=(freq cross)
    [ -n "$ONLY" ] && kinds=()
    [ "$ONLY" = weights ] && { weighted_runs "$n"; continue; }
    [ "$ONLY" = freq ] || [ "$ONLY" = cross ] && kinds=("$ONLY")
    for kind in "${kinds[@]}"; do
        if [ $kind = freq ]; then
            px=$PX_FREQ1 pxname=px-freq1 limit=(./limit_freq "$file" 3 9) first_line=3
            pspp_label="pspp FREQUENCIES"
        else
            px=$PX_CROSS pxname=px-cross limit=(./limit_cross "$file" 1 2) first_line=4
            pspp_label="pspp CROSSTABS+CHISQ"
        fi
        lim_out=limit_${kind}_$name.txt
        tr_out=transcript_${pxname}_$name.txt

        time_best /dev/null "$lim_out" "${limit[@]}"
        t_lim=$BEST
        [ -z "$t_lim" ] && { echo "  ${limit[0]} failed: $(cat "$lim_out.err")"; FAILED=1; }

        t_px="" px_note=""
        if [ ! -x "$px" ]; then
            px_note="not built ($px)"
        else
            time_best "answers_${pxname}_$name.txt" "$tr_out" "$px"
            t_px=$BEST
            if [ -z "$t_px" ]; then
                px_note="FAILED, see $OUT/$tr_out"
                fail_px "$pxname" "$tr_out"
            else
                check_count "$lim_out" "$first_line" "$tr_out"
            fi
        fi

        t_pspp="" pspp_note=$PSPP_NOTE
        if [ -z "$PSPP_NOTE" ]; then
            time_one /dev/null "pspp_${kind}_$name.out" pspp "pspp_${kind}_$name.sps"
            if [ "$RC" = 0 ]; then t_pspp=$T; else pspp_note="FAILED (status $RC)"; FAILED=1; fi
        fi

        row "$n" "$pxname" "${t_px:--}" "${px_note:-best of $RUNS}"
        row "$n" "${limit[0]#./}" "${t_lim:--}" "best of $RUNS"
        row "$n" "$pspp_label" "${t_pspp:--}" "${pspp_note:-one run}"
        row "$n" "  ours/limit" "$(ratio "$t_px" "$t_lim")" "target <= 1.5 at 10M"
        row "$n" "  pspp/ours" "$(ratio "$t_pspp" "$t_px")" "target >= 50 at 10M"
        row "$n" "  pspp/limit" "$(ratio "$t_pspp" "$t_lim")" ""
    done

    [ -n "$ONLY" ] && [ "$ONLY" != stats ] && continue
    [ -z "$ONLY" ] && weighted_runs "$n"
    # px-stats: file, labels, [n] no list, INCOME as X and SPENDING as Y,
    # missing -1 for both, ENTER after page 1 and page 2, [n] to the group
    # test, the histograms and the scattergram, [x] exit.
    rfile=R$file
    printf 'r%s\nrlabels\nnINCOME\nSPENDING\n-1\n-1\n\n\nnnnx' "$lname" >"answers_px-stats_$name.txt"
    {
        echo "SET PRINTBACK=OFF."
        echo "DATA LIST LIST FILE='$rfile' /income spending."
        echo "MISSING VALUES income spending (-1)."
        echo "DESCRIPTIVES /VARIABLES=income spending"
        echo "  /STATISTICS=MEAN STDDEV VARIANCE SEMEAN MIN MAX RANGE SUM SKEWNESS KURTOSIS."
        echo "EXAMINE /VARIABLES=income spending /PERCENTILES(25,50,75) /STATISTICS=DESCRIPTIVES."
    } >"pspp_stats1_$name.sps"
    {
        echo "SET PRINTBACK=OFF."
        echo "DATA LIST LIST FILE='$rfile' /income spending."
        echo "MISSING VALUES income spending (-1)."
        echo "CORRELATIONS /VARIABLES=income spending."
        echo "REGRESSION /VARIABLES=income spending /DEPENDENT=spending /METHOD=ENTER."
        echo "T-TEST /PAIRS=income WITH spending."
    } >"pspp_stats2_$name.sps"

    lim_out=limit_stats_$name.txt
    tr_out=transcript_px-stats_$name.txt
    time_best /dev/null "$lim_out" ./limit_stats "$rfile" 1 2 -1 -1
    t_lim=$BEST
    [ -z "$t_lim" ] && { echo "  limit_stats failed: $(cat "$lim_out.err")"; FAILED=1; }
    t_px="" px_note=""
    if [ ! -x "$PX_STATS" ]; then
        px_note="not built ($PX_STATS)"
    else
        time_best "answers_px-stats_$name.txt" "$tr_out" "$PX_STATS"
        t_px=$BEST
        if [ -z "$t_px" ]; then
            px_note="FAILED, see $OUT/$tr_out"
            fail_px px-stats "$tr_out"
        else
            # Soft check: the limit program's mean of X on the report.
            m=$(awk 'NR == 1 { print $4; exit }' "$lim_out")
            if grep -q "Mean .* $m " "$tr_out"; then echo "  check: mean $m of the limit program found in $tr_out"
            else echo "  WARNING: mean $m of the limit program not found in $tr_out"; fi
        fi
    fi
    t_p1="" t_p2="" t_pspp="" pspp_note=$PSPP_NOTE
    if [ -z "$PSPP_NOTE" ]; then
        time_one /dev/null "pspp_stats1_$name.out" pspp "pspp_stats1_$name.sps"
        if [ "$RC" = 0 ]; then t_p1=$T; else pspp_note="FAILED (status $RC)"; FAILED=1; fi
        time_one /dev/null "pspp_stats2_$name.out" pspp "pspp_stats2_$name.sps"
        if [ "$RC" = 0 ]; then t_p2=$T; else pspp_note="FAILED (status $RC)"; FAILED=1; fi
        [ -n "$t_p1" ] && [ -n "$t_p2" ] && t_pspp=$(awk -v a="$t_p1" -v b="$t_p2" 'BEGIN { printf "%.3f", a + b }')
    fi
    row "$n" px-stats "${t_px:--}" "${px_note:-best of $RUNS}"
    row "$n" limit_stats "${t_lim:--}" "best of $RUNS"
    row "$n" "pspp DESCRIPTIVES+EXAMINE" "${t_p1:--}" "${pspp_note:-one run}"
    row "$n" "pspp CORR+REGR+T-TEST" "${t_p2:--}" "${pspp_note:-one run}"
    row "$n" "  ours/limit" "$(ratio "$t_px" "$t_lim")" "target <= 1.5 at 10M"
    row "$n" "  pspp/ours" "$(ratio "$t_pspp" "$t_px")" "target >= 50 at 10M (both PSPP runs)"
    row "$n" "  pspp/limit" "$(ratio "$t_pspp" "$t_lim")" ""
done
echo
echo "wall times in seconds; results in $RESULTS, outputs and transcripts in $OUT"
# Non-zero when something that ran failed; a px program not yet built is
# only noted.
exit $FAILED
