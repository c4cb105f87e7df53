#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, their own build folder) and runs each for SECONDS with
# its seed corpus: the shipped data, the tests' fixtures and the hand-made seeds of
# tests/fuzz/seeds (the settings document and the language table start from the small seeds
# there and a dictionary of their names, which go deeper than the large shipped files). Exits
# non-zero when any target finds a crash, a leak or a timeout; the input that did it is left in
# build-fuzz/findings/<target>/.
#   scripts/fuzz.sh SECONDS [TARGET...]
# FUZZ_JOBS=2 runs two targets at once; FUZZ_BUILD names another build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds="${1:-}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
shift
all_targets=(fuzz_frame fuzz_driver_message fuzz_companion_message fuzz_settings_document
  fuzz_settings_import fuzz_diagnose_messages fuzz_app_list fuzz_backup_folder
  fuzz_app_settings fuzz_lang fuzz_brand fuzz_special_apps fuzz_device_tables
  fuzz_update_manifest fuzz_zip fuzz_installer_address fuzz_desktop_entry fuzz_rawpoint
  fuzz_muxkey fuzz_cli_request fuzz_compact_json fuzz_key_view fuzz_props_scan
  fuzz_backup_names fuzz_autostart_entry fuzz_picture_link fuzz_app_folder_walk
  fuzz_process_list fuzz_log_prune fuzz_diagnose_readers)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")

build="${FUZZ_BUILD:-$root/build-fuzz}"
jobs="${FUZZ_JOBS:-1}"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
mkdir -p "$build"
# Every library is instrumented for coverage; only the targets link the fuzzer's main.
cmake -S "$root" -B "$build" -G Ninja "${launcher[@]}" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined" \
  -DTABLET_BUILD_FUZZ=ON -DTABLET_BUILD_UI=OFF -DTABLET_BUILD_TESTS=OFF -DTABLET_BUILD_BENCH=OFF \
  >"$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" -j 2 --target "${targets[@]}"

# The seeds of each target: folders and single files.
seeds_of() {
  local s="$root/tests/fuzz/seeds/${1#fuzz_}"
  [ -d "$s" ] && echo "$s"
  case "$1" in
    fuzz_brand) echo "$root/data/cfg/AppCfg.json" "$root/data/cfg/Color.json" ;;
    fuzz_special_apps) echo "$root/data/SpecialApp.js" "$root/data/cfg/ignoreApp.js" ;;
    fuzz_device_tables) echo "$root/data/pack/TabletCfg.dt" "$root/data/pack/TabletLayout.dt" ;;
    fuzz_zip) ls "$build"/src/settings/embedded/*.zip 2>/dev/null || true ;;
    fuzz_driver_message) echo "$root/data/sim/catalogue.json" ;;
    fuzz_compact_json) echo "$root/data/pack/EKeySetting.dt" "$root/data/cfg/AppCfg.json" ;;
  esac
  # Inputs that once crashed a target stay in its corpus.
  ls "$root"/tests/fixtures/fuzz-"${1#fuzz_}"-* 2>/dev/null || true
}

run_one() {
  local target="$1"
  local corpus="$build/corpus/$target" findings="$build/findings/$target"
  mkdir -p "$corpus" "$findings"
  local seed
  for seed in $(seeds_of "$target"); do
    if [ -d "$seed" ]; then cp -f "$seed"/* "$corpus"/ 2>/dev/null || true; else cp -f "$seed" "$corpus"/; fi
  done
  local log="$build/$target.log"
  local status=0
  # A dictionary of the format's names where one exists (tests/fuzz/dicts/<name>.dict).
  local dict=()
  [ -f "$root/tests/fuzz/dicts/${target#fuzz_}.dict" ] && dict=(-dict="$root/tests/fuzz/dicts/${target#fuzz_}.dict")
  # The shipped tables are larger than libFuzzer's default length limit; allow them.
  # The sanitizer keeps no allocation stacks and a small quarantine: with its defaults its own
  # bookkeeping grew by about 3 KB a run (2 GB in ten minutes of a JSON reader, while the
  # program's live heap stayed at 24 MB) and took five sixths of the time. A finding's
  # allocation and free stacks come from running its input again with
  # ASAN_OPTIONS=malloc_context_size=30.
  local asan=detect_leaks=1:allocator_may_return_null=1:malloc_context_size=0:quarantine_size_mb=16
  (cd "$findings" && ASAN_OPTIONS="$asan" \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/tests/fuzz/$target" -max_total_time="$seconds" -max_len=131072 -timeout=25 \
    -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" "$corpus") >"$log" 2>&1 || status=$?
  local summary
  summary=$(grep -E '^#[0-9]+.*DONE|stat::number_of_executed_units' "$log" | tr '\n' ' ')
  local cov
  cov=$(grep -E '^#[0-9]+' "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)
  local execs
  execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
  if [ "$status" -ne 0 ]; then
    echo "FAIL $target: exit $status, see $log and $findings"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5
    return 1
  fi
  local speed rss
  speed=$(grep -oE 'stat::average_exec_per_sec: +[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
  rss=$(grep -oE 'stat::peak_rss_mb: +[0-9]+' "$log" | grep -oE '[0-9]+$' || echo '?')
  echo "ok   $target: $execs runs, $speed/s, $cov, peak $rss MB"
  : "$summary"
}

failed=0
if [ "$jobs" -le 1 ]; then
  for t in "${targets[@]}"; do run_one "$t" || failed=1; done
else
  pids=()
  for t in "${targets[@]}"; do
    run_one "$t" &
    pids+=($!)
    if [ ${#pids[@]} -ge "$jobs" ]; then
      wait "${pids[0]}" || failed=1
      pids=("${pids[@]:1}")
    fi
  done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
fi
exit "$failed"
