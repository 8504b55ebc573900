#!/usr/bin/env bash
# Sets up, builds a release of the programs alone (no tests, no benchmarks) in build/package
# and makes the Debian package there: build/package/package/kivora_<version>_<arch>.deb.
# Prints the package's path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build/package
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVURN_SANITIZE=OFF \
  -DVURN_TESTS=OFF -DVURN_BENCH=OFF >/dev/null
cmake --build "$dir" --target package >&2
ls "$dir"/package/kivora_*.deb
