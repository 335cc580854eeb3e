"""The page's reader, the checker's own compiled to WebAssembly, against the native build of it
(the report_fields program, the host build of nitscope_check.exe --report-fields): the same
JSON, byte for byte, and the same verdict, for every report of the fuzz corpus, every text of the
reader's broken-report table and the page's test reports. The Wine tests hold every report they
read to both readers in the same way (tests/wine/wine_runs.py)."""

import argparse
import glob
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def made_reports(report_maker, work_dir):
    """The page's test reports, as nitscope writes them on Windows (CR LF), and the broken table."""
    broken = os.path.join(work_dir, "broken")
    os.makedirs(broken, exist_ok=True)
    subprocess.run([report_maker, "broken", broken], check=True)
    paths = sorted(glob.glob(os.path.join(broken, "*.txt")))
    for name in ("hdr", "calibrated", "edges", "markup", "largest", "findings"):
        text = subprocess.run([report_maker, name], check=True, stdout=subprocess.PIPE).stdout
        path = os.path.join(work_dir, name + ".txt")
        with open(path, "wb") as out:
            out.write(text.replace(b"\n", b"\r\n"))
        paths.append(path)
    return paths


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--node", required=True)
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--report-fields", required=True)
    parser.add_argument("--report-maker", required=True)
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--work-dir", required=True)
    args = parser.parse_args()
    os.makedirs(args.work_dir, exist_ok=True)

    corpus = sorted(glob.glob(os.path.join(args.corpus, "*")))
    made = made_reports(args.report_maker, args.work_dir)
    if not corpus or len(made) < 10:
        fail("too few reports to compare: %d in the corpus, %d made" % (len(corpus), len(made)))
    files = corpus + made

    result = subprocess.run([args.node, os.path.join(HERE, "wasm_fields.mjs"), args.wasm] + files,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    if result.returncode != 0:
        fail("the WebAssembly reader failed: " + result.stderr.decode("utf-8", "replace"))
    wasm = [json.loads(line) for line in result.stdout.decode("utf-8").splitlines()]
    if [w["file"] for w in wasm] != files:
        fail("the WebAssembly reader did not read every file")

    refused = 0
    for path, page in zip(files, wasm):
        native = subprocess.run([args.report_fields, path], stdout=subprocess.PIPE, timeout=60)
        if native.returncode != page["status"] or native.stdout != (page["fields"] + "\n").encode("utf-8"):
            fail("%s: native status %d, %r; WebAssembly status %d, %r"
                 % (path, native.returncode, native.stdout[:400], page["status"], page["fields"][:400]))
        refused += page["status"]
        if path in made:
            # The browser tests hold the page's saved JSON to the native reader's.
            with open(os.path.splitext(path)[0] + ".json", "wb") as out:
                out.write(native.stdout)
    print("The WebAssembly reader agrees with the native one on %d texts (%d from the corpus, %d made here); "
          "%d of them it refuses, as the native one does." % (len(files), len(corpus), len(made), refused))


if __name__ == "__main__":
    main()
