#!/usr/bin/env bash
# Installs what building and testing need and is missing: R with its
# development files, testthat, knitr, rmarkdown and pandoc (for the
# vignette), future, future.apply and progressr (zefmin_multistart() and its
# tests), lme4, bbmle and fitdistrplus (the tests of zefmin_lme4() and
# zefmin_optim() with their clients), a C++ toolchain with the address and
# undefined-behaviour sanitizer runtimes, CMake and GoogleTest.
# Uses Debian's packages; needs root for the installation itself.
set -euo pipefail

need=()
command -v R >/dev/null 2>&1 || need+=(r-base-dev)
[ -f /usr/share/R/include/R.h ] || need+=(r-base-dev)
Rscript -e 'quit(status = !requireNamespace("testthat", quietly = TRUE))' >/dev/null 2>&1 || need+=(r-cran-testthat)
Rscript -e 'quit(status = !requireNamespace("knitr", quietly = TRUE))' >/dev/null 2>&1 || need+=(r-cran-knitr)
Rscript -e 'quit(status = !requireNamespace("rmarkdown", quietly = TRUE))' >/dev/null 2>&1 || need+=(r-cran-rmarkdown)
Rscript -e 'quit(status = !requireNamespace("quadprog", quietly = TRUE))' >/dev/null 2>&1 || need+=(r-cran-quadprog)
for p in future future.apply progressr lme4 bbmle fitdistrplus; do
  Rscript -e "quit(status = !requireNamespace('$p', quietly = TRUE))" >/dev/null 2>&1 ||
    need+=("r-cran-$(echo "$p" | tr 'A-Z' 'a-z')")
done
command -v pandoc >/dev/null 2>&1 || need+=(pandoc)
command -v g++ >/dev/null 2>&1 || need+=(g++)
if command -v g++ >/dev/null 2>&1; then
  # the sanitizer runtimes come with the compiler's support library
  gcc_dev="libgcc-$(g++ -dumpversion | cut -d. -f1)-dev"
  [ -e "$(g++ -print-file-name=libasan.so)" ] || need+=("$gcc_dev")
  [ -e "$(g++ -print-file-name=libubsan.so)" ] || need+=("$gcc_dev")
fi
command -v make >/dev/null 2>&1 || need+=(make)
command -v cmake >/dev/null 2>&1 || need+=(cmake)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
for p in "$@"; do need+=("$p"); done

if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "missing packages: ${need[*]} (run this script as root to install them)" >&2
    exit 1
  fi
  echo "installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $(printf '%s\n' "${need[@]}" | sort -u) >/dev/null
fi
