"""The built nitscope-view.html as a file: under 160 KiB; a Content-Security-Policy that comes
before anything it governs and allows only the page's own two scripts (the classic one that says
what a browser lacks, and the module) and its style, by their digests, and WebAssembly; nothing
that names another resource but the address where the page is published, if it was built with
one; the reader inside it, inflated, is the built reader.wasm, which imports only the three
functions that the page gives it; and building the page again from its sources and that address
gives the same bytes."""

import argparse
import base64
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD_PAGE = os.path.join(HERE, "..", "..", "viewer", "build_page.py")
MOST_BYTES = 160 * 1024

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
    classic = re.findall(r"<script>(.*?)</script>", page, re.DOTALL)
    modules = re.findall(r'<script type="module">(.*?)</script>', page, re.DOTALL)
    check(len(scripts) == 2 and len(classic) == 1 and len(modules) == 1 and len(styles) == 1,
          "%d scripts (%d classic, %d modules) and %d styles, not one classic script, one module and one style"
          % (len(scripts), len(classic), len(modules), len(styles)))
    check(page.index("<script>") < page.index('<script type="module">'), "the classic script comes after the module")
    if policy and len(scripts) == 2 and len(styles) == 1:
        check(policy.start() < page.index("<style>") and policy.start() < page.index("<script"),
              "the policy comes after what it governs")
        directives = dict((d.split()[0], d.split()[1:]) for d in policy.group(1).split("; "))
        expected = {
            "default-src": ["'none'"],
            "script-src": [digest(classic[0]), digest(modules[0]), "'wasm-unsafe-eval'"],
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
    # The one address allowed: where the page is published, which its links lead to.
    published = re.search(r'<meta name="nitscope-published-at" content="([^"]*)">', page)
    check(published is not None, "the page does not say where it is published")
    published_at = published.group(1) if published else ""
    check(published_at == "" or re.match(r"^https://[a-z0-9-]+\.github\.io/([A-Za-z0-9._-]+/)?$", published_at),
          "the page says that it is published at %r, which is no GitHub Pages site" % published_at)
    if published_at:
        rest = rest.replace(published_at, "")
    for pattern in (r"<(link|img|iframe|object|embed|base|audio|video|source)\b", r"\bsrc=", r"https?://(?!www\.w3\.org/2000/svg)",
                    r"\bfetch\(", r"XMLHttpRequest", r"WebSocket", r"EventSource", r"\bimport\(", r"sendBeacon", r"\bhref=\""):
        match = re.search(pattern, rest)
        check(match is None, "the page holds %r" % (match.group(0) if match else ""))

    embedded = re.search(r"const reader_wasm_deflated = '([A-Za-z0-9+/=]*)';", page)
    check(embedded is not None and zlib.decompress(base64.b64decode(embedded.group(1))) == wasm,
          "the page does not hold the built reader.wasm")
    size = re.search(r"const reader_wasm_size = (\d+);", page)
    check(size is not None and int(size.group(1)) == len(wasm), "the page does not hold the reader's size")

    module = subprocess.run([args.node, "-e", """
        const m = new WebAssembly.Module(require('fs').readFileSync(process.argv[1]));
        console.log(JSON.stringify({imports: WebAssembly.Module.imports(m).map(i => i.module + '.' + i.name).sort(),
                                    exports: WebAssembly.Module.exports(m).map(e => e.name).sort()}));""", args.wasm],
                            stdout=subprocess.PIPE, check=True)
    interface = __import__("json").loads(module.stdout)
    check(interface["imports"] == ["wasi_snapshot_preview1.fd_close", "wasi_snapshot_preview1.fd_seek",
                                   "wasi_snapshot_preview1.fd_write"],
          "the reader imports %s, not only the three stream functions that the page gives as traps" % interface["imports"])
    check(interface["exports"] == sorted(["memory", "_initialize", "max_text_size", "input_buffer", "read_reach",
                                          "line_kinds", "read_fields", "output_text", "output_size"]),
          "the reader exports %s" % interface["exports"])

    version = re.search(r'<meta name="generator" content="nitscope ([^"]+)">', page)
    with tempfile.TemporaryDirectory() as work:
        again = os.path.join(work, "again.html")
        subprocess.run([sys.executable, BUILD_PAGE, "--wasm", args.wasm, "--version", version.group(1) if version else "",
                        "--published-at", published_at, "--out", again], check=True)
        with open(again, "rb") as file:
            check(file.read() == data, "the page built again from its sources is not the same bytes")

    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
