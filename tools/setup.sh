#!/usr/bin/env bash
# Sets up what is missing, builds and installs the package, and solves a
# demonstration problem.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/deps.sh"
R CMD INSTALL --no-multiarch "$root"
Rscript "$root/tools/demo.R"
