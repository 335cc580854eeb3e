"""The built nitscope-view.html as a file: under 128 KiB; a Content-Security-Policy that comes
before anything it governs and allows only the page's own script and style (by their digests)
and WebAssembly; nothing that names another resource; the reader inside it is the built
reader.wasm, which imports only the three functions that the page gives it; and building the page
again from its sources gives the same bytes."""

import argparse
import base64
import hashlib
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_PAGE = os.path.join(HERE, "..", "..", "viewer", "build_page.py")
MOST_BYTES = 128 * 1024

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def digest(text):
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--node", required=True)
    args = parser.parse_args()
    with open(args.page, "rb") as file:
        data = file.read()
    page = data.decode("utf-8")
    with open(args.wasm, "rb") as file:
        wasm = file.read()
    print("nitscope-view.html: %d bytes (%.1f KiB), of which the reader is %d bytes" % (len(data), len(data) / 1024, len(wasm)))
    check(len(data) < MOST_BYTES, "the page is %d bytes, not under %d" % (len(data), MOST_BYTES))

    policy = re.search(r'<meta http-equiv="Content-Security-Policy" content="([^"]*)">', page)
    scripts = re.findall(r"<script[^>]*>(.*?)</script>", page, re.DOTALL)
    styles = re.findall(r"<style>(.*?)</style>", page, re.DOTALL)
    check(policy is not None, "no Content-Security-Policy")
    check(len(scripts) == 1 and len(styles) == 1, "%d scripts and %d styles, not one of each" % (len(scripts), len(styles)))
    if policy and len(scripts) == 1 and len(styles) == 1:
        check(policy.start() < page.index("<style>") and policy.start() < page.index("<script"),
              "the policy comes after what it governs")
        directives = dict((d.split()[0], d.split()[1:]) for d in policy.group(1).split("; "))
        expected = {
            "default-src": ["'none'"],
            "script-src": [digest(scripts[0]), "'wasm-unsafe-eval'"],
            "style-src": [digest(styles[0])],
            "img-src": ["data:"],
            "base-uri": ["'none'"],
            "form-action": ["'none'"],
        }
        check(directives == expected, "the policy is %r, not %r" % (directives, expected))

    # Nothing names a resource but the page's own icon, which it holds: no element that loads
    # one, no address, no call that fetches.
    icons = re.findall(r'<link rel="icon" href="data:image/svg\+xml,[^"]*">', page)
    check(len(icons) == 1, "the page has %d icons of its own, not one" % len(icons))
    rest = page.replace(icons[0], "") if icons else page
    for pattern in (r"<(link|img|iframe|object|embed|base|audio|video|source)\b", r"\bsrc=", r"https?://(?!www\.w3\.org/2000/svg)",
                    r"\bfetch\(", r"XMLHttpRequest", r"WebSocket", r"EventSource", r"\bimport\(", r"sendBeacon", r"\bhref=\""):
        match = re.search(pattern, rest)
        check(match is None, "the page holds %r" % (match.group(0) if match else ""))

    embedded = re.search(r"export const reader_wasm_base64 = '([A-Za-z0-9+/=]*)';|const reader_wasm_base64 = '([A-Za-z0-9+/=]*)';", page)
    check(embedded is not None and base64.b64decode(embedded.group(1) or embedded.group(2)) == wasm,
          "the page does not hold the built reader.wasm")

    module = subprocess.run([args.node, "-e", """
        const m = new WebAssembly.Module(require('fs').readFileSync(process.argv[1]));
        console.log(JSON.stringify({imports: WebAssembly.Module.imports(m).map(i => i.module + '.' + i.name).sort(),
                                    exports: WebAssembly.Module.exports(m).map(e => e.name).sort()}));""", args.wasm],
                            stdout=subprocess.PIPE, check=True)
    interface = __import__("json").loads(module.stdout)
    check(interface["imports"] == ["wasi_snapshot_preview1.fd_close", "wasi_snapshot_preview1.fd_seek",
                                   "wasi_snapshot_preview1.fd_write"],
          "the reader imports %s, not only the three stream functions that the page gives as traps" % interface["imports"])
    check(interface["exports"] == sorted(["memory", "_initialize", "max_text_size", "input_buffer", "read_tail",
                                          "read_fields", "output_text", "output_size"]),
          "the reader exports %s" % interface["exports"])

    version = re.search(r'<meta name="generator" content="nitscope ([^"]+)">', page)
    with tempfile.TemporaryDirectory() as work:
        again = os.path.join(work, "again.html")
        subprocess.run([sys.executable, BUILD_PAGE, "--wasm", args.wasm, "--version", version.group(1) if version else "",
                        "--out", again], check=True)
        with open(again, "rb") as file:
            check(file.read() == data, "the page built again from its sources is not the same bytes")

    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
