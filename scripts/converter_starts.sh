#!/usr/bin/env bash
# Starts each converter afresh, many times, on an 800x600 screen of its own
# under a window manager, as the window-manager test of the converters does
# once in the suite: a fault that shows in only a few starts in many (a
# window left a few pixels wide, a toolkit critical) shows here.
# Usage: scripts/converter_starts.sh [starts, default 30]. Needs the build
# that ./test.sh makes in build/test.
set -euo pipefail
cd "$(dirname "$0")/.."
starts="${1:-30}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake --build build/test --target quorlin_gui_tests Quorlin Brisvel Tandrel
cd build/test
xvfb-run -a tools/quorlin/quorlin_gui_tests \
  --gtest_filter='ConverterWindowsUnderAWindowManager.*' --gtest_repeat="$starts" --gtest_brief=1
