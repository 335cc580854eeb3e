"""The set-ups that run nitscope_check.exe under Wine: on the built nitscope.exe, where every
check that Wine can show passes, and on stand-ins with one fault each, which it must catch."""

import os
import re
import subprocess

from report_setups import TWO_SCREENS
from wine_runs import (Screen, all_outputs, check, new_prefix, on_display, run_nitscope, text_mode_lines,
                       windows_path)


def checker_lines(nitscope_exit_status):
    """What nitscope_check.exe prints after its platform line for a sound nitscope.exe under Wine,
    which gives no program a console window of its own."""
    return [
        "ok whole-writes",
        "ok matches-platform",
        "skip dpi-awareness: nitscope's process is asked while it waits at its pause, which it never does under Wine",
        "skip pause-in-own-console: Wine gives a new console's window to its conhost process, not to the program, "
        f"so nitscope has no console of its own there (it returned without waiting, exit status {nitscope_exit_status})",
        "ok no-pause-in-shared-console",
        "3 passed, 0 failed, 2 skipped",
    ]


# The checker bounds each of its own waits (60 s for a console check, 120 s for what a pipe still
# holds), so it never hangs; on a loaded machine its whole run may take minutes, which is no
# fault of its own. The set-up waits for it far longer than it takes here (about 5 s).
CHECKER_TIMEOUT = 900


# What the checker says when it could not decide, and nitscope's run in a new console that ended
# with another status than its walk calls for (its console took no writes, or DXGI failed it):
# both are Wine under load failing a process, not the checker's verdict on nitscope. Like a user,
# the set-up then runs the check again, a few times at most; every run that it set aside is
# printed, and the last run is held to the lines due as any other.
INCONCLUSIVE = re.compile(r"could not decide|^skip pause-in-own-console: .* exit status \d+ where \d+ is due", re.M)
CHECKER_RUNS = 3


def inconclusive(out, err):
    """Why a checker run says nothing of the checks, or None."""
    if not out and not err:
        return "it printed nothing: Wine did not run it"
    found = INCONCLUSIVE.search(out.decode("utf-8", "replace"))
    return f"its line says \"{found.group(0)}\"" if found else None


def run_checker(prefix, paths, name, display=None, nitscope=None):
    """Runs nitscope_check.exe, on the nitscope.exe beside it or on `nitscope`. Returns (exit
    status, its platform line, the lines after it); any failure shows all that it printed."""
    checker_exe = os.path.join(paths.windows_build_dir, "nitscope_check.exe")
    for attempt in range(1, CHECKER_RUNS + 1):
        run_name = name if attempt == 1 else f"{name}-again-{attempt}"
        status, out, err = prefix.run(checker_exe, run_name, display,
                                      args=[windows_path(nitscope)] if nitscope else [], timeout=CHECKER_TIMEOUT)
        shown = f"{run_name} ({windows_path(nitscope) if nitscope else 'the nitscope.exe beside it'}): exit " \
                f"{status}, stdout:\n{out.decode('utf-8', 'replace')}\nstderr:\n{err}"
        why = inconclusive(out, err)
        if why is None or attempt == CHECKER_RUNS:
            break
        print(f"{run_name}: run {attempt} of at most {CHECKER_RUNS} decided nothing ({why}); running the check "
              f"again. It printed:\n{shown}", flush=True)
    out = text_mode_lines(out, name + " stdout")
    check(err == "", shown)
    lines = out.splitlines()
    check(lines and re.fullmatch(r"platform: Wine \S+, session \d+", lines[0]), shown)
    return status, lines[0], lines[1:]


def checker(paths):
    """nitscope_check.exe beside the built nitscope.exe, run as a Windows user runs it: without
    a display (nitscope's failure line), on one screen and on two. Every check that Wine can
    show passes; the two that need a console window of nitscope's own are skipped."""
    prefix = new_prefix(paths)
    try:
        status, _, lines = run_checker(prefix, paths, "checker-no-display")
    finally:
        prefix.close()
    check((status, lines) == (0, checker_lines(1)), f"without a display: exit {status}:\n" + "\n".join(lines))
    # The same prefix on each display: it is booted and set up once.
    for kind, screens in (("xvfb", [Screen(1366, 768)]), ("xrandr", TWO_SCREENS)):
        with on_display(paths, kind, screens, prefix=prefix) as (_, server):
            # The set-up is what it claims: nitscope reports one output per screen.
            run = run_nitscope(prefix, paths, f"nitscope-{len(screens)}-screens", server.display)
            outputs = all_outputs(run.adapters)
            check((run.status, len(outputs)) == (0, len(screens)),
                  f"{len(screens)} screens: exit {run.status}, {len(outputs)} outputs")
            status, _, lines = run_checker(prefix, paths, f"checker-{len(screens)}-screens", server.display)
            check((status, lines) == (0, checker_lines(0)),
                  f"{len(screens)} screens: exit {status}:\n" + "\n".join(lines))


# Each stand-in nitscope.exe has one fault, and the check that must find it with the start of
# the checker's message.
STANDIN_FAULTS = [
    ("line-writes", "whole-writes", "standard output: message 1 ends inside the adapter block at bytes 0-"),
    ("wrong-device-id", "matches-platform", "adapter 0 Device ID: report "),
    ("shifted-coordinates", "matches-platform", "adapter 0 output 0 Coordinates: report "),
    ("wrong-desktop-mode", "matches-platform", "adapter 0 output 0 Desktop mode: report "),
    ("no-desktop-mode", "matches-platform", "adapter 0 output 0 Desktop mode: report none, DXGI DXGI_FORMAT_"),
    ("pause-in-any-console", "no-pause-in-shared-console",
     "it wrote \"Press any key to continue . . .\" in a console that is not its own"),
]


def checker_faults(paths):
    """nitscope_check.exe on stand-ins, each a nitscope.exe in a folder of its own with one
    fault: each is caught by its check, and the checker never hangs on one that waits."""
    with on_display(paths, "xvfb", [Screen(1280, 1024)]) as (prefix, xvfb):
        for standin, check_name, why in STANDIN_FAULTS:
            exe = os.path.join(paths.standins, standin, "nitscope.exe")
            check(os.path.isfile(exe), f"no stand-in at {exe}")
            status, _, lines = run_checker(prefix, paths, "checker-" + standin, xvfb.display, exe)
            shown = f"{standin}: exit {status}:\n" + "\n".join(lines)
            check(status == 1, shown)
            faults = [line for line in lines if line.startswith("not ok ")]
            check(any(line.startswith(f"not ok {check_name}: {why}") for line in faults), shown)
            if standin == "pause-in-any-console":
                # Under Wine its console is conhost's, and it waits there all the same: the checker
                # sees its prompt on that console, and the key it writes there ends it.
                check(any(re.fullmatch(r"not ok pause-in-own-console: it waits for a key in a new console, whose "
                                       r"window belongs to process \d+, not to nitscope \(a key ended it, exit "
                                       r"status 0\)", line) for line in faults), shown)
            else:
                # One fault, one failed check: the others still pass.
                expected = [line if not line.startswith(f"ok {check_name}") else None for line in checker_lines(0)]
                expected[-1] = "2 passed, 1 failed, 2 skipped"
                check([None if line in faults else line for line in lines] == expected, shown)


def report_fields_role(paths):
    """The checker's --report-fields role reads a saved report as the host's reader does: the
    same JSON for nitscope's report, and the same first fault for a broken one."""
    with on_display(paths, "xvfb", [Screen(1024, 768)]) as (prefix, xvfb):
        run_nitscope(prefix, paths, "nitscope", xvfb.display)
        saved = os.path.join(paths.work_dir, "nitscope.out")
        with open(saved, "rb") as report:
            broken = report.read().replace(b"\r\n", b"\n", 1)
        broken_path = os.path.join(paths.work_dir, "broken.out")
        with open(broken_path, "wb") as report:
            report.write(broken)
        checker_exe = os.path.join(paths.windows_build_dir, "nitscope_check.exe")
        for path, due_status in ((saved, 0), (broken_path, 1)):
            host = subprocess.run([paths.report_fields, path], stdout=subprocess.PIPE, timeout=60)
            name = "fields-" + os.path.basename(path)
            status, out, err = prefix.run(checker_exe, name, xvfb.display, args=["--report-fields", windows_path(path)])
            check((status, err) == (due_status, ""), f"{name}: exit {status}, stderr {err!r}")
            check(host.returncode == due_status, f"report_fields {path}: exit {host.returncode}")
            check(text_mode_lines(out, name) == host.stdout.decode("utf-8"),
                  f"{name}: the checker printed {out!r}, the host's reader {host.stdout!r}")


SETUPS = {
    "checker": checker,
    "checker-faults": checker_faults,
    "checker-report-fields": report_fields_role,
}
