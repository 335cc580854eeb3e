"""tools/pages-address: where a repository's GitHub Pages site is, which CI builds the page with,
and what it refuses."""

import os
import subprocess
import sys
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "pages-address")


def run(*arguments):
    return subprocess.run([sys.executable, TOOL, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True, check=False)


class PagesAddress(unittest.TestCase):
    def test_addresses(self):
        cases = [
            # The host is the owner in lower case; the path keeps the repository's own case.
            ("Some-One/nitscope", "https://some-one.github.io/nitscope/\n"),
            ("someone/NitScope.Tools_2", "https://someone.github.io/NitScope.Tools_2/\n"),
            # The repository named for the owner's host is the host's root.
            ("Some-One/some-one.github.io", "https://some-one.github.io/\n"),
            ("Some-One/Some-One.github.io", "https://some-one.github.io/\n"),
        ]
        for argument, address in cases:
            result = run(argument)
            self.assertEqual((result.returncode, result.stdout), (0, address), argument)

    def test_refused(self):
        for arguments in ([], ["nitscope"], ["-owner/nitscope"], ["owner/.."], ["owner/a b"], ["a/b", "c/d"]):
            result = run(*arguments)
            self.assertEqual((result.returncode, result.stdout), (2, ""), arguments)
            self.assertNotEqual(result.stderr, "", arguments)


if __name__ == "__main__":
    unittest.main()
