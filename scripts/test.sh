#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers and
# with warnings as errors, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANNE_SANITIZE=ON -DKORVANNE_WERROR=ON
cmake --build build/test
ctest --test-dir build/test --output-on-failure -j "$(nproc)"
