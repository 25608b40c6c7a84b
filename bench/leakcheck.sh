#!/usr/bin/env bash
# Memory check of repeated solves: runs zefmin() a thousand times on a small
# problem, then the entry point directly without releases between the calls
# and with calls that a running solve refuses, under valgrind, and fails when
# valgrind finds memory that the package lost. Slow (a few minutes); not part
# of the test command.
# Needs valgrind and the package installed (tools/setup.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
command -v valgrind >/dev/null || bash "$root/tools/deps.sh" valgrind
log=$(mktemp)
R --vanilla -d "valgrind --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=3" \
  -f "$root/bench/leakcheck.R" >"$log" 2>&1 || { tail -n 60 "$log"; echo "leak check failed"; exit 1; }
grep -E "definitely lost|ERROR SUMMARY" "$log"
grep -q "definitely lost: 0 bytes" "$log" || ! grep -q "definitely lost" "$log"
echo "leak check passed"
