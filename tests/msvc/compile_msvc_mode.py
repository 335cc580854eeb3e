#!/usr/bin/env python3
"""Compiles every Windows translation unit of the project as the msvc preset compiles it with
cl.exe: clang in MSVC mode, given the flags that CMake gives cl.exe for that preset (/W4 /WX
among them), against Wine's Windows and C-runtime headers in the SDK's place (see
clang-cl-wine.cmake and sdk_defaults.h). Any diagnostic at all fails the test, as does a Windows
source that no target compiles."""

import argparse
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# Where the Windows programs' sources live: nitscope, nitscope_check and its stand-ins, the
# report probe and the Wine tests' helpers; but for the reader's page-only sources.
WINDOWS_SOURCE_DIRS = ("src", "reader", "checker", "tests/standins", "tests/probe", "tests/wine/helpers")


def page_only_sources(project):
    """What reader/sources.cmake lists for the page alone (NITSCOPE_READER_PAGE_SOURCES), which
    only clang builds, for WebAssembly and the host tests."""
    with open(os.path.join(project, "reader", "sources.cmake"), encoding="utf-8") as file:
        listed = re.search(r"set\(NITSCOPE_READER_PAGE_SOURCES\s+([^)]*)\)", file.read())
    return {"reader/" + os.path.basename(path) for path in listed.group(1).split()} if listed else set()


def windows_sources(project):
    found = set()
    for folder in WINDOWS_SOURCE_DIRS:
        for root, _, names in os.walk(os.path.join(project, folder)):
            found.update(os.path.relpath(os.path.join(root, name), project)
                         for name in names if name.endswith(".cpp"))
    return found - page_only_sources(project)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--project", required=True)
    parser.add_argument("--work-dir", required=True)
    args = parser.parse_args()
    project = os.path.abspath(args.project)

    shutil.rmtree(args.work_dir, ignore_errors=True)
    configure = subprocess.run(
        ["cmake", "-S", project, "-B", args.work_dir, "-G", "Unix Makefiles",
         "--toolchain", os.path.join(HERE, "clang-cl-wine.cmake"),
         "-DCMAKE_BUILD_TYPE=MinSizeRel", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
         # The stand-ins and the Wine helpers too, which only cross builds make by default.
         "-DNITSCOPE_BUILD_TEST_PROGRAMS=ON"],
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
    if configure.returncode != 0:
        print(configure.stdout)
        print("FAIL: configuring for clang in MSVC mode")
        return 1

    with open(os.path.join(args.work_dir, "compile_commands.json"), encoding="utf-8") as commands_file:
        commands = json.load(commands_file)
    failures = []
    compiled = set()
    for entry in commands:
        source = os.path.relpath(entry["file"], project)
        if not source.endswith(".cpp"):
            continue
        compiled.add(source)
        arguments = shlex.split(entry["command"])
        if "/W4" not in arguments or "/WX" not in arguments:
            failures.append(f"{source} is compiled without /W4 /WX")
        result = subprocess.run(arguments, cwd=entry["directory"], stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
        if result.returncode != 0 or result.stdout.strip():
            failures.append(f"{source} (exit status {result.returncode}):\n{result.stdout}")
    missing = sorted(windows_sources(project) - compiled)
    if missing:
        failures.append("Windows sources that no target compiled: " + ", ".join(missing))

    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        return 1
    print(f"ok: {len(compiled)} Windows translation units, {len(commands)} compiles, no diagnostic")
    return 0


if __name__ == "__main__":
    sys.exit(main())
