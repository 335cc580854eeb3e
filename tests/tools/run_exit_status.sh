#!/usr/bin/env bash
# tools/run's exit status on Windows, where CI's MSYS2 job accepts 0 and 1 as nitscope's own:
# a failed configure or build must give neither, and a built nitscope's status must come
# through as it is. A copy of the script runs in a scratch tree, with `uname` saying MSYS2 and a
# stand-in `cmake` that fails where the case says, or "builds" a nitscope.exe that exits 1.
# Usage: run_exit_status.sh PROJECT_DIR WORK_DIR
set -euo pipefail
project=$1 work=$2
rm -rf "$work"
mkdir -p "$work/bin"

cat >"$work/bin/uname" <<'SCRIPT'
#!/bin/sh
echo MINGW64_NT-10.0-20348
SCRIPT
# FAIL_AT: configure, build or nothing. The build's nitscope.exe exits 1 and says so; the
# arguments are written down so the case can see the build type.
cat >"$work/bin/cmake" <<'SCRIPT'
#!/bin/sh
echo "$*" >>"$LOG"
case "$1" in
    -B) [ "$FAIL_AT" != configure ] || exit 1 ;;
    --build)
        [ "$FAIL_AT" != build ] || exit 1
        mkdir -p build/native
        printf '#!/bin/sh\necho "nitscope ran"\nexit 1\n' >build/native/nitscope.exe
        chmod +x build/native/nitscope.exe
        ;;
esac
exit 0
SCRIPT
chmod +x "$work/bin/uname" "$work/bin/cmake"

failures=0
# Each case: where the stand-in fails, the exit status due, and a text due in the output.
while read -r fail_at due text; do
    tree="$work/tree-$fail_at"
    mkdir -p "$tree/tools"
    cp "$project/tools/run" "$tree/tools/run"
    status=0
    output=$(cd "$tree" && PATH="$work/bin:$PATH" FAIL_AT=$fail_at LOG="$tree/cmake.log" tools/run 2>&1) ||
        status=$?
    if [ "$status" -ne "$due" ] || [[ "$output" != *"$text"* ]]; then
        echo "FAIL: the $fail_at case: exit status $status (due $due), output: $output"
        failures=$((failures + 1))
    elif ! grep -q -- "-DCMAKE_BUILD_TYPE=MinSizeRel" "$tree/cmake.log" ||
        { [ "$fail_at" != configure ] && ! grep -q -- "--config MinSizeRel" "$tree/cmake.log"; }; then
        echo "FAIL: the $fail_at case: not a MinSizeRel build: $(cat "$tree/cmake.log")"
        failures=$((failures + 1))
    else
        echo "ok the $fail_at case: exit status $status"
    fi
done <<'CASES'
configure 3 run: the build failed (cmake -B build/native)
build 3 run: the build failed (cmake --build build/native)
nothing 1 nitscope ran
CASES
[ "$failures" -eq 0 ]
