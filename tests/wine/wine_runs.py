"""What the Wine set-ups share: a run of nitscope on a virtual display, its report read by the
checker's own reader (the report_fields program), and user32's view of the monitors to hold it
against. Wine itself is set up by tools/lib/wine_setup.py."""

import contextlib
import dataclasses
import json
import os
import subprocess
import sys
import typing

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "lib"))
from wine_setup import (Failure, Screen, WinePrefix, check, find_wine, start_display,  # noqa: E402,F401
                        windows_path)


@dataclasses.dataclass
class Paths:
    """Where the set-ups find what they run, and where they work."""
    windows_build_dir: str
    work_dir: str
    version: str
    report_fields: str
    # The page's reader, the same reader compiled to WebAssembly: the command that prints its
    # JSON for a file (tests/viewer/wasm_fields.mjs), or empty where there is none.
    wasm_fields: typing.List[str] = dataclasses.field(default_factory=list)

    @property
    def nitscope(self):
        return os.path.join(self.windows_build_dir, "nitscope.exe")

    @property
    def helpers(self):
        return os.path.join(self.windows_build_dir, "tests", "wine", "helpers")

    @property
    def standins(self):
        return os.path.join(self.windows_build_dir, "tests", "standins")


def text_mode_lines(data, what):
    """A Windows program's stdio is in text mode: every line end arrives as CR LF. Checks that,
    and gives the text with plain line ends."""
    text = data.decode("utf-8") if isinstance(data, bytes) else data
    check("\n" not in text.replace("\r\n", ""), f"{what} has a line end without CR: {text!r}")
    check("\r" not in text.replace("\r\n", ""), f"{what} has a stray CR: {text!r}")
    return text.replace("\r\n", "\n")


def read_report(paths, out_path):
    """The report in `out_path`, as nitscope wrote it, read by the checker's reader: a list of
    adapters, each with its "outputs". A report that the checker would refuse fails here too."""
    result = subprocess.run([paths.report_fields, out_path], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=60)
    text = result.stdout.decode("utf-8")
    if paths.wasm_fields:
        page = subprocess.run(paths.wasm_fields + [out_path], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60, check=True)
        page_fields = json.loads(page.stdout)["fields"] + "\n"
        check(page_fields == text, f"the page's reader reads {out_path} otherwise than the checker's:\n"
                                   f"{page_fields}\n{text}")
    fields = json.loads(text) if text.startswith("{") else {}
    if result.returncode != 0 or "adapters" not in fields:
        with open(out_path, "rb") as out:
            report = out.read().decode("utf-8", "replace")
        raise Failure(f"the report cannot be read: {fields.get('error', text)}\n{report}")
    return fields["adapters"]


def all_outputs(adapters):
    return [output for adapter in adapters for output in adapter["outputs"]]


def rectangle(output):
    """An output's rectangle as (width, height, left, top), the order a Screen takes."""
    return (output["width"], output["height"], output["left"], output["top"])


@dataclasses.dataclass
class ReportRun:
    """One run of nitscope: its exit status, its report read into adapters, its standard error,
    and, where the set-up asked user32, its monitors (device name to (left, top, right, bottom))
    on the same display."""
    status: int
    adapters: list
    err: str
    monitors: typing.Optional[typing.Dict[str, tuple]] = None


def run_nitscope(prefix, paths, name, display=None, exe=None, extra_env=None):
    """Runs nitscope (or `exe`) and reads its report into a ReportRun."""
    status, out, err = prefix.run(exe or paths.nitscope, name, display, extra_env)
    text_mode_lines(out, name + " stdout")
    err = text_mode_lines(err, name + " stderr")
    adapters = read_report(paths, os.path.join(prefix.work_dir, name + ".out"))
    check(b"Press any key" not in out, "nitscope paused although Wine gives it no console window of its own")
    return ReportRun(status, adapters, err)


def user32_monitors(prefix, paths, display):
    status, out, err = prefix.run(os.path.join(paths.helpers, "monitors.exe"), "monitors", display)
    out = text_mode_lines(out, "monitors stdout")
    check(status == 0 and err == "", f"monitors.exe failed ({status}): {err}")
    monitors = {}
    for line in out.splitlines():
        device, left, top, right, bottom = line.rsplit(" ", 4)
        monitors[device] = (int(left), int(top), int(right), int(bottom))
    return monitors


def new_prefix(paths, work_dir=None):
    """A prefix of the set-up's own, in its work folder, so set-ups never share a wineserver."""
    work_dir = work_dir or paths.work_dir
    return WinePrefix(os.path.join(work_dir, "prefix"), work_dir)


@contextlib.contextmanager
def on_display(paths, display_kind, screens, work_dir=None, prefix=None):
    """A prefix of the set-up's own (or `prefix`, one it made already) and an X server of
    `display_kind` (see wine_setup.DISPLAY_KINDS) with `screens`, as (prefix, display); Wine's
    session and the server end with the block."""
    work_dir = work_dir or paths.work_dir
    os.makedirs(work_dir, exist_ok=True)
    prefix = prefix or new_prefix(paths, work_dir)
    server = None
    try:
        server = start_display(display_kind, screens, work_dir)
        yield prefix, server
    finally:
        prefix.close()
        if server:
            server.stop()


def run_on_display(paths, display_kind, screens, registry=(), extra_env=None, exe=None, work_dir=None):
    """Runs nitscope and the monitor helper on a display of its own (see on_display), and
    returns a ReportRun."""
    with on_display(paths, display_kind, screens, work_dir) as (prefix, server):
        for key, name, value in registry:
            prefix.set_registry_value(key, name, value)
        run = run_nitscope(prefix, paths, "nitscope", server.display, exe, extra_env)
        run.monitors = user32_monitors(prefix, paths, server.display)
        return run


def run_without_display(paths, exe, name):
    """Boots a prefix of its own and runs `exe` there with no X display. Returns (exit status,
    stdout text, stderr text)."""
    prefix = new_prefix(paths)
    try:
        status, out, err = prefix.run(exe, name)
        return status, text_mode_lines(out, name + " stdout"), text_mode_lines(err, name + " stderr")
    finally:
        prefix.close()


def check_clean_exit(run):
    check(run.status == 0, f"exit status {run.status}, stderr {run.err!r}")
    check(run.err == "", f"stderr is not empty: {run.err!r}")


def check_outputs_agree_with_user32(run):
    outputs = all_outputs(run.adapters)
    monitors = run.monitors
    check(len(outputs) == len(monitors),
          f"{len(outputs)} outputs in the report, {len(monitors)} monitors in user32: {sorted(monitors)}")
    for output in outputs:
        name = output["name"]
        check(name in monitors, f"output {name!r} is not a user32 monitor ({sorted(monitors)})")
        left, top, right, bottom = monitors[name]
        check(rectangle(output) == (right - left, bottom - top, left, top),
              f"{name}: report {rectangle(output)} (width, height, left, top) but user32 has {monitors[name]}")
