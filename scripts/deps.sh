#!/usr/bin/env bash
# Installs the Debian packages that building (and, with "test", testing;
# with "bench", the benchmarks; with "fuzz", the fuzz targets) needs, only
# those that are missing.
set -euo pipefail
need=(cmake g++ make qt6-base-dev libgtest-dev fonts-dejavu-core)
for what in "$@"; do
  case "$what" in
    test) need+=(direwolf) ;;
    bench) need+=(libbenchmark-dev) ;;
    # clang, and the libFuzzer and sanitizer runtimes of that clang.
    fuzz) need+=(clang libclang-rt-dev) ;;
  esac
done
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  # direwolf is wanted for one integration test only; its test skips without it.
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" || {
    core=()
    for p in "${missing[@]}"; do [ "$p" = direwolf ] || core+=("$p"); done
    [ ${#core[@]} -eq 0 ] || $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${core[@]}"
  }
fi
