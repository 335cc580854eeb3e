#!/usr/bin/env python3
"""Builds nitscope-view.html, one file that holds the whole page: page.html with style.css, the
JavaScript modules joined into one module script (both without their comments and indentation),
a small classic script that says what a browser lacks where that module cannot run, and the
reader's WebAssembly, deflated, as base64.
Its Content-Security-Policy allows exactly those scripts and that style, by their SHA-256, and
nothing from anywhere. The address where the page is published (its GitHub Pages site), if
given, is where the links that it makes lead. The same inputs give the same bytes.

    build_page.py --wasm READER.wasm --version VERSION [--published-at URL] --out nitscope-view.html
"""

import argparse
import base64
import hashlib
import os
import re
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# The page's own icon, inside it: without one, a browser asks the server for /favicon.ico, which
# the policy refuses with an error in the console.
ICON = ("data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 16 16'%3E"
        "%3Cpath d='M3 14 7 2 14 10z' fill='none' stroke='%2356B4E9' stroke-width='2'/%3E%3C/svg%3E")
ENTRY = "main.mjs"
# The module that carries the reader, made here from the .wasm file rather than kept as a source.
WASM_MODULE = "reader_wasm.mjs"
FALLBACK = "fallback.js"
# An address of the page's own: https, no quote, no angle bracket, no space, ending in "/".
PUBLISHED_AT = re.compile(r"^https://[A-Za-z0-9.-]+(/[A-Za-z0-9._~%-]+)*/$")

IMPORT = re.compile(r"^import\s*\{([^}]*)\}\s*from\s*'\./([a-z_]+\.mjs)';\n", re.MULTILINE)
EXPORT = re.compile(r"^export (async function|function|const) ([a-z_][a-z0-9_]*)", re.MULTILINE)


class BuildError(Exception):
    pass


def module_text(source_dir, name, wasm):
    if name == WASM_MODULE:
        # Deflated, it is some 40 % of its size, and the page inflates it as it starts.
        deflated = base64.b64encode(zlib.compress(wasm, 9)).decode("ascii")
        return "export const reader_wasm_deflated = '%s';\nexport const reader_wasm_size = %d;\n" % (deflated, len(wasm))
    with open(os.path.join(source_dir, name), encoding="utf-8") as file:
        return file.read()


def parse_module(name, text):
    """The module's imports as (names, module) pairs, its exported names, and its body with
    neither an import nor an export keyword left."""
    imports = [([n.strip() for n in names.split(",") if n.strip()], module) for names, module in IMPORT.findall(text)]
    body = IMPORT.sub("", text)
    exports = [match.group(2) for match in EXPORT.finditer(body)]
    body = EXPORT.sub(lambda match: "%s %s" % (match.group(1), match.group(2)), body)
    # Only the forms above are joined; any other would be left broken in the page.
    for line in body.splitlines():
        if re.match(r"^\s*(import|export)\b", line):
            raise BuildError("%s: a form of import or export that the page's build does not join: %s" % (name, line))
    return imports, exports, body


def compact(name, body):
    """The module without its comments on lines of their own, its indentation and its blank lines,
    which the sources keep for their readers and the page does without: what is left runs the
    same, line for line. A template literal over more than one line would change, so none may."""
    lines = []
    for line in body.splitlines():
        text = line.strip()
        if text == "" or text.startswith("//"):
            continue
        if text.replace("\\`", "").count("`") % 2 != 0:
            raise BuildError("%s: a template literal goes on past this line, which the page's build cannot compact: %s" % (name, text))
        lines.append(text)
    return "\n".join(lines) + "\n"


def compact_style(style):
    """The style without its comments, indentation and blank lines, which only its readers need."""
    style = re.sub(r"/\*.*?\*/", "", style, flags=re.DOTALL)
    return "".join(line.strip() + "\n" for line in style.splitlines() if line.strip())


def variable_of(name):
    return "module_" + name[:-len(".mjs")]


def joined_script(source_dir, wasm):
    """Every module reached from the entry, each in a scope of its own, dependencies first."""
    done = []
    parsed = {}

    def visit(name, path):
        if name in path:
            raise BuildError("modules import each other in a circle: " + " -> ".join(path + [name]))
        if name in parsed:
            return
        imports, exports, body = parse_module(name, module_text(source_dir, name, wasm))
        parsed[name] = (imports, exports, body)
        for _, module in imports:
            visit(module, path + [name])
        done.append(name)

    visit(ENTRY, [])
    pieces = []
    for name in done:
        imports, exports, body = parsed[name]
        body = compact(name, body)
        for names, module in imports:
            missing = set(names) - set(parsed[module][1])
            if missing:
                raise BuildError("%s imports what %s does not export: %s" % (name, module, ", ".join(sorted(missing))))
        bindings = "".join("const { %s } = %s;\n" % (", ".join(names), variable_of(module)) for names, module in imports)
        if name == ENTRY:
            pieces.append("// %s\n%s%s" % (name, bindings, body))
        else:
            pieces.append("// %s\nconst %s = (() => {\n%s%sreturn { %s };\n})();\n"
                          % (name, variable_of(name), bindings, body, ", ".join(exports)))
    return "\n".join(pieces)


def digest(text):
    return "'sha256-%s'" % base64.b64encode(hashlib.sha256(text.encode("utf-8")).digest()).decode("ascii")


def build(source_dir, wasm, version, published_at=""):
    if published_at and not PUBLISHED_AT.match(published_at):
        raise BuildError("the address where the page is published is not an https address ending in /: " + published_at)
    script = "\n" + joined_script(source_dir, wasm)
    with open(os.path.join(source_dir, FALLBACK), encoding="utf-8") as file:
        fallback = "\n" + file.read()
    with open(os.path.join(source_dir, "style.css"), encoding="utf-8") as file:
        style = "\n" + compact_style(file.read())
    with open(os.path.join(source_dir, "page.html"), encoding="utf-8") as file:
        page = file.read()
    if "</script" in (script + fallback).lower() or "</style" in style.lower():
        raise BuildError("a script or style would end its own element")
    policy = "; ".join([
        "default-src 'none'",
        "script-src %s %s 'wasm-unsafe-eval'" % (digest(fallback), digest(script)),
        "style-src %s" % digest(style),
        "img-src data:",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    for key, value in (("@CONTENT_SECURITY_POLICY@", policy), ("@VERSION@", version), ("@ICON@", ICON),
                       ("@PUBLISHED_AT@", published_at), ("@STYLE@", style), ("@FALLBACK_SCRIPT@", fallback),
                       ("@SCRIPT@", script)):
        if key not in page:
            raise BuildError("page.html has no " + key)
        page = page.replace(key, value)
    return page


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wasm", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--published-at", default="")
    parser.add_argument("--source-dir", default=HERE)
    args = parser.parse_args()
    with open(args.wasm, "rb") as file:
        wasm = file.read()
    try:
        page = build(args.source_dir, wasm, args.version, args.published_at)
    except BuildError as error:
        print("build_page: %s" % error, file=sys.stderr)
        return 1
    with open(args.out, "w", encoding="utf-8", newline="\n") as file:
        file.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
