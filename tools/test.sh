#!/usr/bin/env bash
# Runs every test: the C++ unit tests of the solver core (GoogleTest through
# CTest), the R tests (testthat) against the installed package, and
# R CMD check of the built tarball, vignette included. Ends with one line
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

echo "== C++ unit tests"
build="$root/build/ci"
if cmake -S "$root/tests/cpp" -B "$build" >"$work/cmake.log" 2>&1 &&
   cmake --build "$build" -j"$(nproc)" >>"$work/cmake.log" 2>&1; then
  (cd "$build" && ctest --output-on-failure -j"$(nproc)") | tee "$work/ctest.log"
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of' "$work/ctest.log" | tail -n 1)
  if [ -n "$line" ]; then
    f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
    t=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
    passed=$((passed + t - f))
    failed=$((failed + f))
    [ "$f" -eq 0 ] || status=1
  else
    failed=$((failed + 1)); status=1
  fi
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
  R_LIBS="$lib${R_LIBS:+:$R_LIBS}" Rscript -e '
    res <- testthat::test_dir(commandArgs(TRUE)[1], package = "Rudirod",
                              load_package = "installed", stop_on_failure = FALSE,
                              reporter = testthat::ProgressReporter$new(show_praise = FALSE))
    df <- as.data.frame(res)
    bad <- df$failed > 0 | df$error
    writeLines(sprintf("testthat: %d passed, %d failed, %d skipped",
                       sum(!bad & !df$skipped), sum(bad), sum(df$skipped & !bad)),
               file.path(commandArgs(TRUE)[2], "testthat.count"))
  ' "$root/tests/testthat" "$work" || true
  if [ -f "$work/testthat.count" ]; then
    cat "$work/testthat.count"
    p=$(sed -E 's/testthat: ([0-9]+) passed.*/\1/' "$work/testthat.count")
    f=$(sed -E 's/.* ([0-9]+) failed.*/\1/' "$work/testthat.count")
    passed=$((passed + p))
    failed=$((failed + f))
    [ "$f" -eq 0 ] || status=1
  else
    echo "testthat did not run"
    failed=$((failed + 1)); status=1
  fi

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

echo "== benchmark problem set (gradients, solutions, feasibility)"
if Rscript "$root/bench/check_problems.R" --no-peers >"$work/problems.log" 2>&1; then :; fi
tail -n 3 "$work/problems.log"
line=$(grep -E '^[0-9]+ passed, [0-9]+ failed$' "$work/problems.log" | tail -n 1)
if [ -n "$line" ]; then
  p=${line%% passed*}
  f=$(echo "$line" | sed -E 's/.* ([0-9]+) failed/\1/')
  passed=$((passed + p))
  failed=$((failed + f))
  [ "$f" -eq 0 ] || status=1
else
  failed=$((failed + 1)); status=1
fi

echo "$passed passed, $failed failed"
exit $status
