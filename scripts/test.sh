#!/usr/bin/env bash
# Builds the program and every test, then runs the tests; then every fuzz
# target runs a few seconds on its seed corpus, so that one that no longer
# builds or fails at once fails the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVOLIN_TESTS=ON
cmake --build build -j"$(nproc)"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 120)
scripts/fuzz.sh -s -j "$(nproc)" 5
