#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: a normal build
# with warnings as errors, and an AddressSanitizer/UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh

pulse_server=$(./scripts/start-pulse.sh)
export PULSE_SERVER=$pulse_server
trap 'pactl exit >/dev/null 2>&1 || true' EXIT

jobs=$(nproc)
./scripts/build.sh build -DZENDARC_WERROR=ON
(cd build && ctest --output-on-failure --timeout 300 -j "$jobs")

./scripts/build.sh build-asan -DZENDARC_SANITIZE=ON -DZENDARC_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure --timeout 600 -j "$jobs")

./scripts/check-format.sh
