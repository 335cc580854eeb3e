#!/usr/bin/env python3
"""Runs a libFuzzer target as a test: first every input of the seed corpus, then a fixed number
of inputs mutated from a fixed seed, so that a run is the same every time. New inputs go to a
folder of the work folder, never into the committed corpus; a crashing input is written under
the work folder, and the test fails naming it."""

import argparse
import glob
import os
import shutil
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--fuzzer", required=True)
    parser.add_argument("--corpus", required=True, help="the committed seed corpus, only read")
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--runs", type=int, required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--max-len", type=int, default=8192)
    args = parser.parse_args()

    seeds = sorted(glob.glob(os.path.join(args.corpus, "*")))
    if not seeds:
        print(f"FAIL: no seed inputs in {args.corpus}")
        return 1
    found = os.path.join(args.work_dir, "found")
    crashes = os.path.join(args.work_dir, "crashes")
    shutil.rmtree(args.work_dir, ignore_errors=True)
    os.makedirs(found)
    os.makedirs(crashes)
    # libFuzzer writes what it finds into the first folder and only reads the others.
    command = [args.fuzzer, f"-seed={args.seed}", f"-runs={args.runs}", f"-max_len={args.max_len}",
               "-print_final_stats=1", f"-artifact_prefix={crashes}{os.sep}", found, args.corpus]
    print(" ".join(command), flush=True)
    result = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=1200)
    output = result.stdout.decode("utf-8", "replace")
    kept = sorted(os.listdir(crashes))
    if result.returncode != 0 or kept:
        print(output[-8000:])
        print(f"FAIL: the fuzzer exited with {result.returncode}; inputs kept in {crashes}: {', '.join(kept) or 'none'}")
        return 1
    stats = [line for line in output.splitlines() if line.startswith("stat::number_of_executed_units")]
    print(f"ok: {len(seeds)} seed inputs replayed, then mutated inputs from seed {args.seed}; "
          + (stats[0] if stats else "no run count printed"))
    if not stats or int(stats[0].split(":")[-1]) < args.runs:
        print("FAIL: fewer inputs ran than asked for")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
