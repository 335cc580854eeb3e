#!/usr/bin/env python3
"""Every relative link in README.md and docs/*.md must name a file that exists and, after a #,
a heading of that file (as GitHub makes its anchor). Links to other sites are not followed."""

import os
import re
import sys

FENCE = re.compile(r"^\s*(```|~~~)")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def prose_lines(text):
    """The lines outside fenced code blocks, with their numbers."""
    inside = False
    for number, line in enumerate(text.splitlines(), 1):
        if FENCE.match(line):
            inside = not inside
            continue
        if not inside:
            yield number, line


def anchor(heading):
    """GitHub's anchor for a heading: lower case, code marks and punctuation dropped, spaces as
    hyphens."""
    text = heading.strip().lower()
    text = re.sub(r"[^\w\- ]", "", text)
    return text.replace(" ", "-")


def anchors(text):
    found = set()
    seen = {}
    for _, line in prose_lines(text):
        match = HEADING.match(line)
        if not match:
            continue
        base = anchor(match.group(2))
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def links(text):
    """(line number, target) for each link of the prose in `text`; inline code holds none."""
    for number, line in prose_lines(text):
        for target in LINK.findall(re.sub(r"`[^`]*`", "", line)):
            yield number, target


def broken_links(path):
    """(line number, link, why) for each link in the file at `path` that resolves to nothing."""
    with open(path, encoding="utf-8") as source:
        text = source.read()
    problems = []
    for number, target in links(text):
        if re.match(r"^[a-z][a-z0-9+.-]*:", target):
            continue
        file_part, _, fragment = target.partition("#")
        target_path = os.path.normpath(os.path.join(os.path.dirname(path), file_part)) if file_part else path
        if not os.path.exists(target_path):
            problems.append((number, target, "no such file"))
            continue
        if fragment:
            if not target_path.endswith(".md"):
                problems.append((number, target, "a heading in a file that is not Markdown"))
                continue
            with open(target_path, encoding="utf-8") as linked:
                if fragment not in anchors(linked.read()):
                    problems.append((number, target, f"no heading #{fragment} in {os.path.basename(target_path)}"))
    return problems


def documents(project):
    docs = os.path.join(project, "docs")
    names = sorted(name for name in os.listdir(docs) if name.endswith(".md")) if os.path.isdir(docs) else []
    return [os.path.join(project, "README.md")] + [os.path.join(docs, name) for name in names]


def main():
    project = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    paths = documents(project)
    failures = 0
    count = 0
    for path in paths:
        with open(path, encoding="utf-8") as source:
            count += sum(1 for _ in links(source.read()))
        for number, target, why in broken_links(path):
            print(f"FAIL {os.path.relpath(path, project)}:{number}: ({target}): {why}")
            failures += 1
    if failures:
        return 1
    print(f"ok: {count} links in {len(paths)} documents")
    return 0


if __name__ == "__main__":
    sys.exit(main())
