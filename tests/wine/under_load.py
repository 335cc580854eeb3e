#!/usr/bin/env python3
"""The checker's Wine suites, run again and again on a machine kept busy on purpose: busy loops on
every core (and whatever else the machine is doing), with wine.checker and wine.checker-faults
side by side, as ctest -j2 runs them. Every run's whole output is kept; a failing run's is
printed. The verdicts must not depend on how fast the machine is, so every run must pass.

    tests/wine/under_load.py --runs 20 [--busy N] [--build-dir build]

It needs the Windows build and the host build (tools/test makes both). Too slow for .ci/run's
budget (each round takes about a minute here); users and CI run it on their own."""

import argparse
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROJECT = os.path.abspath(os.path.join(HERE, "..", ".."))
SUITES = ("checker", "checker-faults")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=20, help="rounds of both suites (default 20)")
    parser.add_argument("--busy", type=int, default=2 * (os.cpu_count() or 1),
                        help="busy loops to start (default: two for every core)")
    parser.add_argument("--build-dir", default=os.path.join(PROJECT, "build"))
    parser.add_argument("--windows-build-dir", default=None, help="the Windows build to run (default: BUILD/windows)")
    parser.add_argument("--keep-dir", default=None, help="where every run's output goes (default: BUILD/under-load)")
    args = parser.parse_args()
    windows = os.path.abspath(args.windows_build_dir or os.path.join(args.build_dir, "windows"))
    host = os.path.abspath(os.path.join(args.build_dir, "host"))
    report_fields = os.path.join(host, "tests", "report_fields")
    # Wine takes only an absolute prefix path.
    keep = os.path.abspath(args.keep_dir or os.path.join(args.build_dir, "under-load"))
    for needed in (os.path.join(windows, "nitscope_check.exe"), report_fields):
        if not os.path.isfile(needed):
            print(f"under_load: {needed} is not built (tools/test builds it)")
            return 2
    os.makedirs(keep, exist_ok=True)

    busy = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(args.busy)]
    failed = {suite: [] for suite in SUITES}
    try:
        for run in range(1, args.runs + 1):
            started = time.monotonic()
            children = {}
            for suite in SUITES:
                log_path = os.path.join(keep, f"{suite}-{run:03}.log")
                log = open(log_path, "wb")
                children[suite] = (subprocess.Popen(
                    [sys.executable, "-W", "error", os.path.join(HERE, "wine_tests.py"), suite,
                     "--windows-build-dir", windows, "--work-dir", os.path.join(keep, f"{suite}-{run:03}"),
                     "--report-fields", report_fields],
                    stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT), log, log_path)
            for suite, (child, log, log_path) in children.items():
                status = child.wait(timeout=1200)
                log.close()
                if status != 0:
                    failed[suite].append(run)
                    with open(log_path, encoding="utf-8", errors="replace") as text:
                        print(f"--- run {run}, {suite} failed (exit {status}); {log_path}:\n{text.read()}")
            print(f"run {run}: {', '.join(f'{s} {len(failed[s])} failed' for s in SUITES)} "
                  f"({time.monotonic() - started:.0f} s)", flush=True)
    finally:
        for loop in busy:
            loop.kill()
            loop.wait()
    for suite in SUITES:
        print(f"wine.{suite}: {args.runs - len(failed[suite])} of {args.runs} passed under {args.busy} busy loops"
              + (f"; failed in runs {failed[suite]}" if failed[suite] else ""))
    return 1 if any(failed.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
