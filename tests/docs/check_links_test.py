#!/usr/bin/env python3
"""The link check itself: GitHub's anchors, and a small tree of documents with good and broken
links."""

import os
import tempfile
import unittest

from check_links import anchor, anchors, broken_links


class AnchorTest(unittest.TestCase):
    def test_headings_become_githubs_anchors(self):
        cases = [
            ("Building nitscope", "building-nitscope"),
            ("Is this display in HDR?", "is-this-display-in-hdr"),
            ("Quick start (Debian or Ubuntu)", "quick-start-debian-or-ubuntu"),
            ("`nitscope_check.exe` and its checks", "nitscope_checkexe-and-its-checks"),
            ("Exit status and failures", "exit-status-and-failures"),
        ]
        for heading, expected in cases:
            with self.subTest(heading=heading):
                self.assertEqual(anchor(heading), expected)

    def test_repeated_headings_are_numbered_and_code_blocks_hold_none(self):
        text = "# Tests\n## Tests\n```sh\n# not a heading\n```\n"
        self.assertEqual(anchors(text), {"tests", "tests-1"})


class BrokenLinksTest(unittest.TestCase):
    def test_each_kind_of_target(self):
        with tempfile.TemporaryDirectory() as top:
            os.makedirs(os.path.join(top, "docs"))
            with open(os.path.join(top, "docs", "guide.md"), "w", encoding="utf-8") as guide:
                guide.write("# Guide\n\n## Reproducible builds\n")
            readme = os.path.join(top, "README.md")
            with open(readme, "w", encoding="utf-8") as source:
                source.write("# Top\n\n"
                             "[ok file](docs/guide.md) [ok heading](docs/guide.md#reproducible-builds)\n"
                             "[ok here](#top) [web](https://example.org/x.md) `[code](missing.md)`\n"
                             "[missing file](docs/other.md)\n"
                             "[missing heading](docs/guide.md#building)\n"
                             "[missing here](#bottom)\n"
                             "```\n[in a block](missing.md)\n```\n")
            self.assertEqual(broken_links(readme), [
                (5, "docs/other.md", "no such file"),
                (6, "docs/guide.md#building", "no heading #building in guide.md"),
                (7, "#bottom", "no heading #bottom in README.md"),
            ])


if __name__ == "__main__":
    unittest.main()
