"""A GitHub repository named as OWNER/REPO, as the tools that publish nitscope take it: the
release's package manifests and the address of the repository's GitHub Pages site."""

import re

# GitHub's rules: an owner is letters, digits and single hyphens inside, at most 39
# characters; a repository is letters, digits, '.', '_' and '-', but not "." or "..".
OWNER = re.compile(r"[A-Za-z0-9](?:-?[A-Za-z0-9])*")
REPOSITORY = re.compile(r"[A-Za-z0-9._-]{1,100}")


def repository_of(argument):
    """(owner, name) of OWNER/REPO; ValueError, with why, for anything else."""
    owner, slash, name = argument.partition("/")
    if not slash or not OWNER.fullmatch(owner) or len(owner) > 39 or not REPOSITORY.fullmatch(name) \
            or name in (".", ".."):
        raise ValueError(f"{argument!r} is not a GitHub repository, OWNER/REPO (an owner of letters, digits and "
                         "single hyphens; a repository name of letters, digits, '.', '_' and '-')")
    return owner, name


def pages_address(owner, name):
    """Where GitHub Pages publishes a repository's site: its owner's host, in lower case, and the
    repository's path, but for the repository named for that host, whose site is the host's root."""
    host = f"{owner.lower()}.github.io"
    return f"https://{host}/" if name.lower() == host else f"https://{host}/{name}/"
