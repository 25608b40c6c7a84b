#!/usr/bin/env bash
# Runs every test: the C++ unit tests of the solver core (GoogleTest through
# CTest), the R tests (testthat) against the installed package, R CMD check
# of the built tarball (vignette included), the sanitizer pass, the check of
# the benchmark's problem definitions and the benchmark gate (bench/gate.R:
# every problem that bench/baseline.csv marks solved is still solved). Ends with one line
# "N passed, N failed" over all suites and exits non-zero when anything
# failed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
status=0

bash "$root/tools/deps.sh" || { echo "0 passed, 1 failed"; exit 1; }

# A suite that did not report counts as one failure.
suite_missing() { failed=$((failed + 1)); status=1; }

# Adds the counts of a suite to the totals: file $1 holds them one
# "key value" line each (passed, failed, skipped), as tools/testthat_count.R,
# tools/junit_count.R and the benchmark scripts' --counts option write
# them. Prints them with the prefix $2. Returns 1 when a test failed or the
# suite left no counts.
count_suite() {
  local key value p="" f="" s=0
  if [ -f "$1" ]; then
    while read -r key value; do
      case "$key" in
        passed) p=$value ;;
        failed) f=$value ;;
        skipped) s=$value ;;
      esac
    done <"$1"
  fi
  if ! [[ "$p" =~ ^[0-9]+$ && "$f" =~ ^[0-9]+$ && "$s" =~ ^[0-9]+$ ]]; then
    echo "${2}no result"
    suite_missing
    return 1
  fi
  echo "${2}$p passed, $f failed, $s skipped"
  passed=$((passed + p))
  failed=$((failed + f))
  [ "$f" -eq 0 ] || { status=1; return 1; }
}

# The counts of a CTest run from its JUnit file $1 into the counts file $2
# (none when the run wrote no JUnit file).
junit_counts() {
  rm -f "$2"
  [ -f "$1" ] && Rscript "$root/tools/junit_count.R" "$1" "$2"
}

echo "== C++ unit tests"
build="$root/build/ci"
if cmake -S "$root/tests/cpp" -B "$build" >"$work/cmake.log" 2>&1 &&
   cmake --build "$build" -j"$(nproc)" >>"$work/cmake.log" 2>&1; then
  (cd "$build" && ctest --output-on-failure -j"$(nproc)" \
     --output-junit "$work/ctest.xml") | tee "$work/ctest.log"
  junit_counts "$work/ctest.xml" "$work/ctest.count"
  count_suite "$work/ctest.count" "ctest: "
else
  cat "$work/cmake.log"
  echo "C++ build failed"
  failed=$((failed + 1)); status=1
fi

echo "== R package build and install"
lib="$work/lib"
mkdir -p "$lib"
if (cd "$work" && R CMD build "$root" >build.log 2>&1) &&
   R CMD INSTALL --library="$lib" "$work"/Rudirod_*.tar.gz >"$work/install.log" 2>&1; then
  echo "== R tests (testthat)"
  R_LIBS="$lib${R_LIBS:+:$R_LIBS}" Rscript "$root/tools/testthat_count.R" \
    "$root/tests/testthat" "$work/testthat.count" || true
  [ -f "$work/testthat.count" ] || echo "testthat did not run"
  count_suite "$work/testthat.count" "testthat: "

  echo "== R CMD check"
  if (cd "$work" && _R_CHECK_FORCE_SUGGESTS_=false R CMD check --no-manual "$work"/Rudirod_*.tar.gz >check.log 2>&1); then
    :
  fi
  tail -n 20 "$work/check.log"
  if grep -qE '^Status: (OK|[0-9]+ NOTEs?)$' "$work/check.log"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); status=1
    for f in "$work"/Rudirod.Rcheck/00check.log "$work"/Rudirod.Rcheck/tests/*.Rout.fail; do
      [ -f "$f" ] && { echo "--- $f"; tail -n 60 "$f"; }
    done
  fi
else
  cat "$work/build.log" "$work/install.log" 2>/dev/null | tail -n 60
  echo "R package build or install failed"
  failed=$((failed + 1)); status=1
fi

echo "== sanitizer pass (address, undefined behaviour)"
# The C++ unit tests and the R tests once more, built with AddressSanitizer
# and UBSan; any report fails the run. R itself is not instrumented: the
# sanitizer runtime is preloaded, leak detection is off for R (R keeps its
# own memory to the end), and the stack limit is lifted, which switches off
# R's C stack check (ASan's stack layout confuses it).
san_flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
san_logs="$work/sanitizer"
mkdir -p "$san_logs"
san_env=(ASAN_OPTIONS="log_path=$san_logs/asan:detect_leaks=1"
         UBSAN_OPTIONS="log_path=$san_logs/ubsan:print_stacktrace=1:halt_on_error=1")
san_build="$root/build/sanitize"
if cmake -S "$root/tests/cpp" -B "$san_build" -DCMAKE_BUILD_TYPE=Debug \
     -DCMAKE_CXX_FLAGS="$san_flags -O1" \
     -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >"$work/san-cmake.log" 2>&1 &&
   cmake --build "$san_build" -j"$(nproc)" >>"$work/san-cmake.log" 2>&1; then
  (cd "$san_build" && env "${san_env[@]}" ctest --output-on-failure -j"$(nproc)" \
     --output-junit "$work/san-ctest.xml") >"$work/san-ctest.log" 2>&1
  junit_counts "$work/san-ctest.xml" "$work/san-ctest.count"
  if ! count_suite "$work/san-ctest.count" "sanitizer C++: "; then
    if [ -f "$work/san-ctest.count" ]; then
      grep -E '\*\*\*|Failed' "$work/san-ctest.log" | tail -n 20
    else
      tail -n 40 "$work/san-ctest.log"
    fi
  fi
else
  tail -n 40 "$work/san-cmake.log"
  echo "sanitizer C++ build failed"
  failed=$((failed + 1)); status=1
fi
san_lib="$work/sanlib"
mkdir -p "$san_lib"
printf 'CXX17FLAGS = -g -O1 %s\nLDFLAGS = -fsanitize=address,undefined\n' "$san_flags" >"$work/san.mk"
if ls "$work"/Rudirod_*.tar.gz >/dev/null 2>&1 &&
   R_MAKEVARS_USER="$work/san.mk" R CMD INSTALL --no-test-load --library="$san_lib" \
     "$work"/Rudirod_*.tar.gz >"$work/san-install.log" 2>&1; then
  (ulimit -s unlimited
   env "${san_env[@]/detect_leaks=1/detect_leaks=0}" RUDIROD_SANITIZER=1 \
     LD_PRELOAD="$(g++ -print-file-name=libasan.so)" R_LIBS="$san_lib${R_LIBS:+:$R_LIBS}" \
     Rscript "$root/tools/testthat_count.R" "$root/tests/testthat" "$work/san-testthat.count" \
     >"$work/san-testthat.log" 2>&1) || true
  if ! count_suite "$work/san-testthat.count" "sanitizer testthat: "; then
    tail -n 40 "$work/san-testthat.log"
    [ -f "$work/san-testthat.count" ] || echo "sanitizer testthat did not finish"
  fi
else
  tail -n 40 "$work/san-install.log" 2>/dev/null
  echo "sanitizer build of the package failed"
  failed=$((failed + 1)); status=1
fi
if ls "$san_logs"/* >/dev/null 2>&1; then
  for f in "$san_logs"/*; do echo "--- $f"; head -n 40 "$f"; done
  echo "sanitizer reports found"
  failed=$((failed + 1)); status=1
fi

echo "== benchmark problem set (gradients, solutions, feasibility)"
if Rscript "$root/bench/check_problems.R" --no-peers \
     --counts="$work/problems.count" >"$work/problems.log" 2>&1; then :; fi
if ! count_suite "$work/problems.count" "problem definitions: "; then
  tail -n 20 "$work/problems.log"
fi

echo "== benchmark gate (every problem the baseline solves is still solved)"
# bench/gate.R against bench/baseline.csv, with the package built above
if [ -d "$lib/Rudirod" ]; then
  R_LIBS="$lib${R_LIBS:+:$R_LIBS}" Rscript "$root/bench/gate.R" \
    --counts="$work/gate.count" >"$work/gate.log" 2>&1 || true
  sed -n '/^== default against the baseline/,$p' "$work/gate.log" | head -n 60
  if ! count_suite "$work/gate.count" "gate: " && [ ! -f "$work/gate.count" ]; then
    tail -n 20 "$work/gate.log"
  fi
else
  echo "no package build to run the gate with"
  suite_missing
fi

echo "$passed passed, $failed failed"
exit $status
