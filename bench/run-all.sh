#!/usr/bin/env bash
# Builds the benchmarks (release) and runs them all, then prints one table: each figure
# beside its baseline measured in the same run, their ratio, and the goal where there is
# one. Figures are medians where a benchmark repeats its runs.
#
#   bash bench/run-all.sh                    build, run everything, print the table
#   bash bench/run-all.sh --no-build         use build/release as it is
#   bash bench/run-all.sh indicators chart_paint   only these programs (<name>_bench)
#
# Goals are either a time (at most that long) or a ratio to the baseline (x4: at most four
# times the baseline). A figure named NAME:COUNTER is that benchmark's counter (peak_MB: peak
# memory in MB) instead of its time. The raw results stay in build/release/bench-results/<name>.csv.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/release
results=$build/bench-results

do_build=1
only=()
for arg in "$@"; do
  case $arg in
    --no-build) do_build=0 ;;
    -h | --help) sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) only+=("${arg%_bench}") ;;
  esac
done

names=()
for src in bench/*_bench.cpp; do
  name=$(basename "$src" _bench.cpp)
  if ((${#only[@]})); then
    for o in "${only[@]}"; do [[ $o == "$name" ]] && names+=("$name"); done
  else
    names+=("$name")
  fi
done
if ((${#names[@]} == 0)); then
  echo "run-all: no benchmark named ${only[*]}" >&2
  exit 2
fi

if ((do_build)); then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVURN_SANITIZE=OFF >/dev/null
  nice -n 10 cmake --build "$build" -j 2 --target "${names[@]/%/_bench}"
fi

mkdir -p "$results"
failed=()
for name in "${names[@]}"; do
  echo "running ${name}_bench ..." >&2
  if ! (cd "$build" && "bench/${name}_bench" --benchmark_format=csv >"$results/$name.csv" 2>"$results/$name.log"); then
    failed+=("$name")
  fi
done

# program | figure | baseline | goal | what
rows=$(cat <<'EOF'
chart_paint|BM_PaintAll/1920/1080/0|BM_BaselineFill/1920/1080|2ms|Chart paint 1920x1080, everything on (Bollinger)
chart_paint|BM_PaintAll/1920/1080/1|BM_BaselineFill/1920/1080|2ms|Chart paint 1920x1080, everything on (Ichimoku)
chart_paint|BM_PaintAll/3840/2160/0|BM_BaselineFill/3840/2160|-|Chart paint 3840x2160, everything on
chart_paint|BM_PaintRciLargest/3840/2160/0/12|BM_BaselineFill/3840/2160|8ms|Paint 3840x2160, RCI 999/1000, a stock's first paint
chart_paint|BM_PaintRciLargest/3840/2160/1/12|BM_BaselineFill/3840/2160|8ms|Paint 3840x2160, RCI 999/1000, repaint
chart_paint|BM_PaintRciLargest/3840/2160/2/12|BM_BaselineFill/3840/2160|8ms|Paint 3840x2160, RCI 999/1000, scroll step
chart_paint|BM_PaintRciLargest/3840/2160/0/4|BM_BaselineFill/3840/2160|8ms|The same at the narrowest spacing, first paint
chart_paint|BM_PaintRciLargest/3840/2160/1/4|BM_BaselineFill/3840/2160|8ms|The same at the narrowest spacing, repaint
chart_paint|BM_PaintRciLargest/3840/2160/2/4|BM_BaselineFill/3840/2160|8ms|The same at the narrowest spacing, scroll step
chart_paint|BM_Paint/1920/1080|BM_BaselineFill/1920/1080|-|Chart paint 1920x1080
chart_paint|BM_ScrollStep/1920/1080|BM_BaselineFill/1920/1080|-|Scroll step and paint 1920x1080
scroll_bar_paint|BM_ScrollBarProgramStyle|BM_ScrollBarToolkitStyle|-|Chart's scroll bar at a scroll step, beside Qt's own style
indicators|BM_AllDefaults|BM_PlainPass|0.5ms|All indicators at their defaults, 2816 days
indicators|BM_AllDefaultsCold|BM_PlainPass|0.5ms|The same, another stock at each run
indicators|BM_RciWindow/500|BM_RciWindow/12|-|RCI window 500, 2816 days
indicators|BM_RciWindow/1000|BM_RciWindow/12|-|RCI window 1000
indicators|BM_RciWindow/1877|BM_RciWindow/12|-|RCI window 1877
week_month_bars|BM_BuildWeekMonthBarsTogether|BM_ReadRecords|x4|Weekly and monthly bars of 8192 stocks, one pass
week_month_bars|BM_BuildWeekMonthBars|BM_ReadRecords|x4|The same, each series built on its own
today_download|BM_TodayDownload4000_OwnClient|BM_TodayDownload4000_Library|10s|Today's download of 4000 stocks, default path
today_download|BM_PlainFetches_OwnClient|BM_PlainFetches_Library|-|The same pages fetched, nothing parsed
http_fetch|BM_OwnHttpsClient|BM_PlainTcpBaseline|-|One small page, own HTTPS client, a connection per page
http_fetch|BM_OwnHttpsClientInARun|BM_PlainTcpBaseline|-|One small page, own HTTPS client, connection kept for the run
http_fetch|BM_InternetLibrary|BM_PlainTcpBaseline|-|One small page, internet library
screening|BM_RebuildAllScreeningData|BM_RawReadEveryRecord|-|Screening data rebuilt for every stock
screening|BM_ScreeningRunEveryCondition|BM_CopyScreeningData|-|Screening run, every condition
screening|BM_ScreeningRunIndicators|BM_CopyScreeningData|-|Screening run, indicator conditions
screening|BM_SaveUserDataFull|BM_WriteFsyncSameBytes|-|mirelo.in2 saved at full size
screening|BM_LoadUserDataFull|BM_RawReadSameBytes|-|mirelo.in2 loaded at full size
comparison|BM_SimilarThreeLists|BM_BaselineCopySnapshot|-|Three similarity lists
comparison|BM_ComparePaintSevenWeekly|BM_BaselineChartPaintWeekly|-|Comparison paint, seven weekly series
database_read|BM_ReadEveryRecordDesigned|BM_MemcpyBaseline|-|Every record read as designed
database_read|BM_ReadEveryRecordSequential|BM_MemcpyBaseline|-|Every record read in one pass
database_upgrade|BM_ReplaceRecordsAtStartUp|BM_CopyWithFsyncBaseline|-|Start-up replacement of records
day_merge|BM_AppendMerge|BM_AppendBaselineReadWriteFsync|-|A day of 4000 stocks appended
day_merge|BM_FullCalendarMerge|BM_FullCalendarBaselineCopyFsyncRename|-|A day merged into a full calendar
dbseed|BM_Seed|BM_SeedBaselineWriteSameBytes|10s|dbseed of 4096 stocks
dbseed|BM_ExportAll/0|BM_ExportBaselineSameFiles/0|x2|CSV export of every stock (page cache)
dbseed|BM_ExportAll/1|BM_ExportBaselineSameFiles/1|x2|CSV export of every stock (flushed)
favourites|BM_FavouriteRows|BM_Baseline_CopyTable|50ms|Favourites list of 3999 rows
favourites|BM_FavouriteWindowRefill|BM_Baseline_CopyTable|-|Favourites window refilled
regular_database|BM_WriteRegularDatabase|BM_WriteWithFsyncBaseline|-|vurn.hy3 written for 8192 stocks
company_file|BM_RecordThroughCopy|BM_WholeFileFromMemory|-|One company record, through a copy
company_file|BM_RecordInPlace|BM_WholeFileFromMemory|-|One company record, in place
startup|BM_StartupFullWithSnapshot|BM_BareWindowShot|x1.5|Start-up to the first chart, full database with snapshot
startup|BM_StartupFullWithoutSnapshot|BM_BareWindowShot|x1.5|The same without the screening snapshot
startup|BM_StartupSample|BM_BareWindowShotSample|-|The same on the 20-stock sample, with its notice box
startup|BM_StartupFullWithSnapshot:peak_MB|BM_BareWindowShot:peak_MB|x1.5|Peak memory at start-up, full database with snapshot
startup|BM_StartupFullWithoutSnapshot:peak_MB|BM_BareWindowShot:peak_MB|x1.5|Peak memory at start-up without the snapshot
startup|BM_StartupSample:peak_MB|BM_BareWindowShotSample:peak_MB|x1.5|Peak memory at start-up on the sample
EOF
)

# One time in milliseconds per benchmark name (the median of repeated runs, else the run),
# with the run-shape suffixes (iterations:, repeats:, real_time) removed from the name; and
# one value per counter column, as name:counter.
times() {
  awk -F, '
    NR == 1 { for (i = 11; i <= NF; ++i) { c = $i; gsub(/"/, "", c); counter[i] = c }; next }
    $1 !~ /^"/ { next }
    {
      name = $1; gsub(/"/, "", name)
      unit = $5; t = $3 + 0
      f = unit == "ns" ? 1e-6 : unit == "us" ? 1e-3 : unit == "s" ? 1e3 : 1
      agg = ""
      if (match(name, /_(mean|median|stddev|cv|p95)$/)) { agg = substr(name, RSTART + 1); name = substr(name, 1, RSTART - 1) }
      gsub(/\/(iterations|repeats):[0-9]+|\/real_time|\/manual_time/, "", name)
      if (agg == "median" || (agg == "" && !(name in seen))) {
        ms[name] = t * f; seen[name] = 1
        for (i in counter) if ($i != "") ms[name ":" counter[i]] = $i + 0
      }
    }
    END { for (n in ms) printf "%s %.6f\n", n, ms[n] }' "$1"
}

fmt_ms() { awk -v t="$1" -v unit="${2:-}" 'BEGIN { if (unit != "") { printf "%.1f %s", t, unit; exit } if (t >= 1000) printf "%.2f s", t / 1000; else if (t >= 1) printf "%.2f ms", t; else printf "%.1f us", t * 1000 }'; }

printf '\n%-62s %11s %11s %9s %8s  %s\n' "Work" "Figure" "Baseline" "Ratio" "Goal" ""
printf '%s\n' "$(printf '%.0s-' {1..112})"
while IFS='|' read -r prog figure baseline goal what; do
  [[ " ${names[*]} " == *" $prog "* ]] || continue
  csv=$results/$prog.csv
  fig=$( [[ -s $csv ]] && times "$csv" | awk -v n="$figure" '$1 == n { print $2 }' || true)
  base=$( [[ -s $csv ]] && times "$csv" | awk -v n="$baseline" '$1 == n { print $2 }' || true)
  if [[ -z $fig || -z $base ]]; then
    printf '%-62s %11s %11s %9s %8s  %s\n' "$what" "-" "-" "-" "$goal" "not measured (see $prog.log)"
    continue
  fi
  ratio=$(awk -v a="$fig" -v b="$base" 'BEGIN { printf "%.1fx", (b > 0 ? a / b : 0) }')
  status=""
  case $goal in
    -) ;;
    x*) status=$(awk -v a="$fig" -v b="$base" -v g="${goal#x}" 'BEGIN { print (b > 0 && a / b <= g) ? "met" : "NOT MET" }') ;;
    *ms) status=$(awk -v a="$fig" -v g="${goal%ms}" 'BEGIN { print a <= g ? "met" : "NOT MET" }') ;;
    *s) status=$(awk -v a="$fig" -v g="${goal%s}" 'BEGIN { print a <= g * 1000 ? "met" : "NOT MET" }') ;;
  esac
  unit=""
  [[ $figure == *:peak_MB ]] && unit=MB
  printf '%-62s %11s %11s %9s %8s  %s\n' "$what" "$(fmt_ms "$fig" $unit)" "$(fmt_ms "$base" $unit)" "$ratio" "$goal" "$status"
done <<<"$rows"
if ((${#failed[@]})); then
  echo
  echo "Failed: ${failed[*]} (their logs are in $results)" >&2
  exit 1
fi
