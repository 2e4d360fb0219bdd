#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers and
# with warnings as errors, and runs every test, each within its time limit.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANNE_SANITIZE=ON -DKORVANNE_WERROR=ON
cmake --build build/test
# A limit for every test: a test that hangs fails with its name instead of
# holding up the run (the tests' own TIMEOUT is the same 300 s).
ctest --test-dir build/test --output-on-failure --timeout 300 -j "$(nproc)"
