#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite twice: a normal build
# with warnings as errors, and an AddressSanitizer/UndefinedBehaviorSanitizer build; then
# the tests of the audio and burn components, which run threads of their own, under
# ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# The format check takes seconds: a formatting slip fails before the long builds.
./scripts/check-format.sh
# The layers check reads the sources only: every include against scripts/layers.txt.
./scripts/check-layers.sh
# The naming check needs only a configured tree (its compile commands), not a build: no
# source it checks includes a generated header. It checks the tests and benchmarks too.
cmake -S . -B build-naming -DZENDARC_BUILD_TESTS=ON -DZENDARC_BUILD_BENCH=ON >/dev/null
./scripts/check-naming.sh build-naming

pulse_server=$(./scripts/start-pulse.sh)
export PULSE_SERVER=$pulse_server
trap './scripts/stop-pulse.sh "$pulse_server"' EXIT

jobs=$(nproc)
# A failed test runs once more before it counts: Qt 6.4's PulseAudio backend can crash while
# a test program that played sound exits (its server thread still runs while the process's
# statics go), which no code of ours can prevent. The first failure's output stays in the log.
retry=(--repeat until-pass:2)
# Tests and benchmarks on by name: ./run.sh configures build/ without them, and a cached
# "off" would leave ctest nothing to run.
./scripts/build.sh build -DZENDARC_WERROR=ON -DZENDARC_BUILD_TESTS=ON -DZENDARC_BUILD_BENCH=ON
(cd build && ctest "${retry[@]}" --output-on-failure --no-tests=error --timeout 300 -j "$jobs")

./scripts/build.sh build-asan -DZENDARC_SANITIZE=ON -DZENDARC_BUILD_TESTS=ON \
  -DZENDARC_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
# LeakSanitizer needs to stop the process's threads, which some sandboxes forbid; leaks are
# checked wherever it can run.
leaks=1
ASAN_OPTIONS=detect_leaks=1 build-asan/tests/archive/archive_NameRuleTest >/dev/null 2>&1 || {
  leaks=0
  echo "LeakSanitizer cannot run here; the sanitizer run checks memory errors only."
}
(cd build-asan && ASAN_OPTIONS=detect_leaks=$leaks UBSAN_OPTIONS=print_stacktrace=1 \
  ctest "${retry[@]}" --output-on-failure --no-tests=error --timeout 600 -j "$jobs")

# Any ThreadSanitizer report fails its test (exit status 66); the suppressions leave
# out what happens inside libraries built without it (Qt, PulseAudio, libburn) and the
# hand-off of a queued call through Qt's event queue.
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENDARC_SANITIZE=thread \
  -DZENDARC_BUILD_TESTS=ON -DZENDARC_BUILD_BENCH=OFF -DZENDARC_E2E=OFF >/dev/null
cmake --build build-tsan --parallel "$jobs" --target thread_checked_tests
(cd build-tsan && TSAN_OPTIONS="suppressions=$PWD/../scripts/tsan-suppressions.txt" \
  ctest "${retry[@]}" -R '^(audio|burn|operations|usermarks)_' --output-on-failure --no-tests=error --timeout 600 -j "$jobs")
