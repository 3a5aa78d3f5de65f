#!/usr/bin/env bash
# Builds the program and starts it; arguments go to the program (e.g. --dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVOLIN_TESTS=OFF
cmake --build build -j"$(nproc)" --target marvolin
exec build/marvolin "$@"
