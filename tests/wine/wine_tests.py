#!/usr/bin/env python3
"""Runs one Wine set-up: the cross-compiled nitscope.exe under Wine on a virtual display (see
report_setups.py), or nitscope_check.exe on it and on stand-ins with one fault each (see
checker_setups.py). Wine, its prefix and the X servers come from tools/lib/wine_setup.py; every
report is read by the checker's own reader."""

import argparse
import os
import shutil
import subprocess
import sys

import checker_setups
import report_setups
from wine_runs import Failure, Paths

SETUPS = {**report_setups.SETUPS, **checker_setups.SETUPS}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("setup", choices=sorted(SETUPS))
    parser.add_argument("--windows-build-dir", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--version", default="")
    parser.add_argument("--report-fields", required=True, help="the host build of the checker's report reader")
    parser.add_argument("--wasm-fields", nargs="*", default=[],
                        help="the command that prints the page's reading of a report (node wasm_fields.mjs WASM)")
    args = parser.parse_args()
    paths = Paths(args.windows_build_dir, args.work_dir, args.version, args.report_fields, args.wasm_fields)
    if not os.path.isfile(paths.nitscope):
        print(f"FAIL: {paths.nitscope} is not built (cmake --build --preset windows)")
        return 1
    shutil.rmtree(paths.work_dir, ignore_errors=True)
    os.makedirs(paths.work_dir)
    try:
        SETUPS[args.setup](paths)
    except (Failure, subprocess.SubprocessError, OSError) as error:
        print(f"FAIL {args.setup}: {error}")
        print(f"(logs and captured output in {paths.work_dir})")
        return 1
    print(f"ok {args.setup}")
    shutil.rmtree(paths.work_dir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
