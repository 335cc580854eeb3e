#!/usr/bin/env python3
"""Runs the host tests built for gcov and fails unless each named source has at least the given
share of its lines run. Usage: check_coverage.py --tests BINARY --gcov GCOV --objects DIR
--at-least PERCENT SOURCE... (each SOURCE relative to the project; its gcov notes are found under
the objects folder by that path, wherever CMake put the folder of a source from outside the tests)."""

import argparse
import glob
import os
import re
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tests", required=True)
    parser.add_argument("--gcov", required=True)
    parser.add_argument("--objects", required=True)
    parser.add_argument("--at-least", type=float, required=True)
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()
    # Counts from an earlier run would add to this one's.
    for stale in glob.glob(os.path.join(args.objects, "**", "*.gcda"), recursive=True):
        os.remove(stale)
    run = subprocess.run([args.tests], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         timeout=300)
    if run.returncode != 0:
        print(run.stdout.decode("utf-8", "replace")[-4000:])
        print(f"FAIL: the host tests built for gcov failed ({run.returncode})")
        return 1
    failed = False
    for source in args.sources:
        found = glob.glob(os.path.join(args.objects, "**", source + ".gcno"), recursive=True)
        if len(found) != 1:
            print(f"FAIL: {len(found)} gcov notes for {source} under {args.objects}")
            failed = True
            continue
        notes = os.path.abspath(found[0])
        result = subprocess.run([args.gcov, "-n", notes], cwd=os.path.dirname(notes), stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        text = result.stdout.decode("utf-8", "replace")
        match = re.search(r"File '[^']*" + re.escape(os.path.basename(source)) + r"'\nLines executed:([0-9.]+)% of (\d+)",
                          text)
        if result.returncode != 0 or not match:
            print(f"FAIL: gcov gave no line counts for {source}:\n{text}")
            failed = True
            continue
        share, lines = float(match.group(1)), int(match.group(2))
        verdict = "ok" if share >= args.at_least else "FAIL"
        print(f"{verdict} {source}: {share:.2f}% of {lines} lines run (at least {args.at_least:g}% due)")
        failed = failed or share < args.at_least
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
