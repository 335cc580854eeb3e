"""Where a known Wine does otherwise than Windows and than the X server it runs on, in one table,
as Wine's own tests mark such a place `todo_wine`: each entry names what it expects of each
Wine's major version. A Wine newer than every row is held to the newest row at or below it, so
that a Wine that behaves differently fails, showing what it did, and gets a row of its own."""

# Two Xvfb screens joined by Xinerama, 1024x768 and 800x600, with Wine told not to use XRandR:
# each output's rectangle as (width, height, left, top).
#  - Wine 8 gives each monitor its screen's size, but puts every monitor at the origin.
#  - Wine 10 takes a monitor's rectangle from its display mode, and without XRandR every
#    monitor has the primary screen's mode at the origin.
XINERAMA_RECTANGLES = {
    8: [(1024, 768, 0, 0), (800, 600, 0, 0)],
    10: [(1024, 768, 0, 0), (1024, 768, 0, 0)],
}


def for_wine(table, major_version):
    """The row of `table` for a Wine of `major_version`: its own, or the newest one before it."""
    known = [version for version in table if version <= major_version]
    if not known:
        raise KeyError(f"Wine {major_version} is older than every Wine that the table knows ({sorted(table)})")
    return table[max(known)]
