#!/usr/bin/env bash
# Builds the whole program and its test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-sanitize/ and runs the suite there. Any report stops the suite that made it, and ctest
# then fails: a sanitizer finding is a failed test, not a warning. The build uses clang, the
# ordinary one g++, so that every change is built by both compilers.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/packages.sh

build=build-sanitize
jobs="${TOBIRAKO_JOBS:-2}"
sanitizers="-fsanitize=address,undefined -fno-omit-frame-pointer"

# A folder configured for another compiler (by an earlier version of this script) is made anew:
# CMake cannot change the compiler of a configured folder.
if [ -f "$build/CMakeCache.txt" ] &&
   ! grep -q '^CMAKE_CXX_COMPILER:.*clang++' "$build/CMakeCache.txt"; then
    rm -rf "$build"
fi
# -O1 keeps the suite quick enough while leaving the stack traces readable; the benchmarks are
# left out, they are no tests.
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="-O1 $sanitizers" \
        -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
fi
cmake --build "$build" --parallel "$jobs" -- --no-print-directory >/dev/null

# Leaks are looked for: our own are faults. What Qt keeps until exit on purpose (plugins, fonts,
# the caches its libraries fill once) is listed, by its Qt or system library, in the suppressions.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
if command -v llvm-symbolizer >/dev/null 2>&1; then
    export ASAN_SYMBOLIZER_PATH="$(command -v llvm-symbolizer)"
fi

cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$jobs"
echo "sanitize: every suite passed under AddressSanitizer and UndefinedBehaviorSanitizer"
