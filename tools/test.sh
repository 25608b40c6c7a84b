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
  R_LIBS="$lib${R_LIBS:+:$R_LIBS}" Rscript "$root/tools/testthat_count.R" \
    "$root/tests/testthat" "$work/testthat.count" || true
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
  (cd "$san_build" && env "${san_env[@]}" ctest --output-on-failure -j"$(nproc)") >"$work/san-ctest.log" 2>&1
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of' "$work/san-ctest.log" | tail -n 1)
  echo "sanitizer C++: ${line:-no result}"
  if [ -n "$line" ]; then
    f=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')
    t=$(echo "$line" | sed -E 's/.* failed out of ([0-9]+).*/\1/')
    passed=$((passed + t - f))
    failed=$((failed + f))
    [ "$f" -eq 0 ] || { status=1; grep -E '\*\*\*|Failed' "$work/san-ctest.log" | tail -n 20; }
  else
    tail -n 40 "$work/san-ctest.log"
    failed=$((failed + 1)); status=1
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
  if [ -f "$work/san-testthat.count" ]; then
    sed 's/^testthat/sanitizer testthat/' "$work/san-testthat.count"
    p=$(sed -E 's/testthat: ([0-9]+) passed.*/\1/' "$work/san-testthat.count")
    f=$(sed -E 's/.* ([0-9]+) failed.*/\1/' "$work/san-testthat.count")
    passed=$((passed + p))
    failed=$((failed + f))
    [ "$f" -eq 0 ] || { status=1; tail -n 40 "$work/san-testthat.log"; }
  else
    tail -n 40 "$work/san-testthat.log"
    echo "sanitizer testthat did not finish"
    failed=$((failed + 1)); status=1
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
