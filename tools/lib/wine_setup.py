#!/usr/bin/env python3
"""Wine's set-up, once for every program here that runs Windows programs under Wine: tools/run,
tools/check-windows-build and the Wine tests. It finds Wine and wineserver, gives Wine its
environment, makes and boots a prefix, starts and stops a virtual X server (Xvfb, or Xorg's
dummy driver for outputs laid out through XRandR), and makes a crash explain itself: Wine's
debugger writes the backtrace of every thread of the crashed process into a log, with no dialog
and no hang.

As a library: WinePrefix, Display and start_display. From a shell:

    wine_setup.py session --prefix DIR [--screen WxH | --no-display] -- COMMAND...

boots the prefix (kept, when it is there already), starts Xvfb with one screen unless
--no-display, and runs COMMAND with Wine's environment, WINE and WINESERVER naming the loader and
the server and NITSCOPE_WINE_SESSION the prefix; then ends Wine and the X server. Its exit status
is COMMAND's, or 2 when the set-up fails, or 4 when COMMAND passed but a program under it
crashed."""

import argparse
import dataclasses
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

# No Mono or Gecko prompts. And none of Wine's HID, USB and Bluetooth bus drivers, which no
# program here uses: Wine 10.0's winedevice.exe now and then crashes loading them, and its report
# lands on the standard error of whichever program started the services (docs/tests-and-ci.md).
DLL_OVERRIDES = "mscoree,mshtml=;winebus.sys,wineusb.sys,winebth.sys=d"

RUN_TIMEOUT = 90
# On a heavily loaded machine Wine has killed a program (SIGKILL) as it ended, after it had
# written all that it writes: its exit status is lost although it ran to its end. Nothing else
# here sends that signal. Such a run is made again, this many times in all at most.
RUNS_WHEN_KILLED = 3
BOOT_TIMEOUT = 300

# Where Wine's debugger writes, inside the prefix's C: drive (a path without spaces that every
# Windows program of the prefix can name).
DEBUGGER_FOLDER = "nitscope-debugger"
# What the debugger does on a crash, after its own report of the faulting thread: the
# backtrace of every thread (Wine 10's of the crashed process; Wine 8's of every process), then
# it ends the crashed process, so nothing waits.
DEBUGGER_COMMANDS = "echo Backtraces of every thread:\nbt all\nkill\n"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


@dataclasses.dataclass(frozen=True)
class Wine:
    loader: str
    server: str

    def major_version(self):
        text = subprocess.run([self.loader, "--version"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, timeout=60).stdout.decode("utf-8", "replace")
        match = re.match(r"wine-(\d+)", text)
        check(match, f"wine --version printed {text!r}")
        return int(match.group(1))


def find_wine():
    """Debian's wine64 loader is not on the PATH; wineserver stands beside it."""
    for candidate in ("/usr/lib/wine/wine64", shutil.which("wine64"), shutil.which("wine")):
        if candidate and os.access(candidate, os.X_OK):
            loader = candidate
            break
    else:
        raise Failure("no wine64 loader found (Debian: apt-get install wine64)")
    server = os.path.join(os.path.dirname(loader), "wineserver")
    if not os.access(server, os.X_OK):
        server = shutil.which("wineserver")
        check(server, "no wineserver found next to " + loader)
    return Wine(loader, server)


@dataclasses.dataclass(frozen=True)
class Screen:
    """A screen of the virtual display: its size, and where it stands on the desktop."""
    width: int
    height: int
    left: int = 0
    top: int = 0


def start_x_server(name, args, log_path):
    """Starts the X server `args` on a display number that it picks itself (-displayfd), its
    output in `log_path`. Returns (process, display, log file) once it accepts clients."""
    read_end, write_end = os.pipe()
    log = open(log_path, "wb")
    process = subprocess.Popen([args[0], "-displayfd", str(write_end), *args[1:]], pass_fds=(write_end,),
                               stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    os.close(write_end)
    try:
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read_end], [], [], 30)
            chunk = os.read(read_end, 16) if ready else b""
            if not chunk:
                stop_x_server(process, log)
                raise Failure(f"{name} did not start; see {log_path}")
            number += chunk
    finally:
        os.close(read_end)
    return process, ":" + number.decode().strip(), log


def stop_x_server(process, log):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(10)
    log.close()


class Display:
    """A virtual X server: `display` is its DISPLAY; stop() ends it."""

    def stop(self):
        stop_x_server(self.process, self.log)


class Xvfb(Display):
    """Xvfb with one X screen for each of `screens` (their sizes; Xvfb lays them out itself),
    side by side as one desktop with Xinerama."""

    def __init__(self, screens, work_dir, xinerama=False):
        args = ["Xvfb", "-nolisten", "tcp", "-noreset"]
        if xinerama:
            args.append("+xinerama")
        for number, screen in enumerate(screens):
            args += ["-screen", str(number), f"{screen.width}x{screen.height}x24"]
        self.process, self.display, self.log = start_x_server("Xvfb", args, os.path.join(work_dir, "xvfb.log"))


class XorgDummy(Display):
    """Xorg with its dummy driver (xorg-dummy.conf): each screen an XRandR output of its own, of
    the screen's size at the screen's position, which every Wine follows. Each size must be a
    mode that the dummy driver lists (1024x768, 800x600, 640x480 among them)."""

    def __init__(self, screens, work_dir):
        # No configuration from the machine's xorg.conf.d: an empty folder stands in for it.
        config_dir = os.path.join(work_dir, "xorg.conf.d")
        os.makedirs(config_dir, exist_ok=True)
        xorg = "/usr/lib/xorg/Xorg" if os.access("/usr/lib/xorg/Xorg", os.X_OK) else shutil.which("Xorg")
        check(xorg, "no Xorg (Debian: apt-get install xserver-xorg-core xserver-xorg-video-dummy)")
        # -sharevts: the server takes the virtual terminal it finds and never switches the
        # console of a machine it runs on to one of its own.
        args = [xorg, "-config", os.path.join(HERE, "xorg-dummy.conf"), "-configdir", config_dir,
                "-logfile", os.path.join(work_dir, "xorg.log"), "-noreset", "-nolisten", "tcp",
                "-sharevts", "-novtswitch"]
        self.process, self.display, self.log = start_x_server("Xorg", args, os.path.join(work_dir, "xorg.out"))
        try:
            self.lay_out(screens)
        except Failure:
            self.stop()
            raise

    def xrandr(self, *args):
        env = dict(os.environ, DISPLAY=self.display)
        result = subprocess.run(["xrandr", *args], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, timeout=60)
        text = result.stdout.decode("utf-8", "replace")
        check(result.returncode == 0, f"xrandr {' '.join(args)} failed ({result.returncode}): {text}")
        return text

    def lay_out(self, screens):
        for number, screen in enumerate(screens):
            output, mode = f"DUMMY{number}", f"{screen.width}x{screen.height}"
            if number > 0:
                self.xrandr("--addmode", output, mode)
            self.xrandr("--output", output, "--mode", mode, "--pos", f"{screen.left}x{screen.top}")
        # A query probes the outputs again: until then the server keeps reporting the ones just
        # switched on as disconnected to clients that ask for its current state, as Wine does.
        self.xrandr()
        # The layout is what the test asked for, as X itself reports it.
        monitors = re.findall(r"^\s*\d+: \S+ (\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+)", self.xrandr("--listmonitors"),
                              re.MULTILINE)
        laid_out = [Screen(*map(int, monitor)) for monitor in monitors]
        check(laid_out == list(screens), f"xrandr lays out {laid_out}, not {list(screens)}")


# How a display is made: Xvfb's own layout, Xvfb's screens joined by Xinerama, or XRandR outputs
# at the screens' positions.
DISPLAY_KINDS = {
    "xvfb": lambda screens, work_dir: Xvfb(screens, work_dir),
    "xinerama": lambda screens, work_dir: Xvfb(screens, work_dir, xinerama=True),
    "xrandr": XorgDummy,
}


def start_display(kind, screens, work_dir):
    return DISPLAY_KINDS[kind](screens, work_dir)


def registry_string(text):
    """`text` as a string value of a .reg file, which escapes backslashes and quotes."""
    return text.replace("\\", "\\\\").replace('"', '\\"')


def windows_path(path):
    """The path as a Windows program under Wine names it: Wine maps Z: to the Unix root."""
    return "Z:" + path.replace("/", "\\")


class WinePrefix:
    """A Wine prefix in `path` with logs in `work_dir`: booted unless it was, with Wine's
    debugger set to explain crashes. Every program runs with Wine's environment."""

    def __init__(self, path, work_dir, wine=None):
        self.wine = wine or find_wine()
        self.path = path
        self.work_dir = work_dir
        self.base_env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.base_env.update(WINEPREFIX=self.path, WINEDEBUG="-all", WINEDLLOVERRIDES=DLL_OVERRIDES,
                             WINEARCH="win64")
        if not self.base_env.get("XDG_RUNTIME_DIR"):
            # Without one (containers, CI, chroots, ssh), Wine 10's Wayland driver has the
            # Wayland library write an error line to every program's standard error.
            runtime_dir = os.path.join(work_dir, "xdg-runtime")
            os.makedirs(runtime_dir, mode=0o700, exist_ok=True)
            self.base_env["XDG_RUNTIME_DIR"] = runtime_dir
        self.debugger_folder = os.path.join(self.path, "drive_c", DEBUGGER_FOLDER)
        if not os.path.isfile(os.path.join(self.path, "system.reg")):
            self.call(["wineboot", "-i"], "wineboot", BOOT_TIMEOUT)
        self.explain_crashes()

    def explain_crashes(self):
        """On an unhandled exception Wine starts the debugger named in AeDebug, and shows a
        crash dialog first where there is a display; that would wait for a click. Here the
        dialog is off and the debugger writes the backtrace of every thread of the crashed
        process into debugger.log."""
        os.makedirs(self.debugger_folder, exist_ok=True)
        self.forget_crashes()
        with open(os.path.join(self.debugger_folder, "commands.txt"), "w") as commands:
            commands.write(DEBUGGER_COMMANDS)
        folder = "C:\\" + DEBUGGER_FOLDER
        debugger = (f"C:\\windows\\system32\\cmd.exe /c C:\\windows\\system32\\winedbg.exe --file "
                    f"{folder}\\commands.txt %ld %ld >>{folder}\\debugger.log 2>&1")
        # One import of all three values: each call into the prefix costs a wait for it to idle.
        with open(os.path.join(self.debugger_folder, "settings.reg"), "w") as reg:
            reg.write("REGEDIT4\n\n"
                      "[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n"
                      '"ShowCrashDialog"=dword:00000000\n\n'
                      "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug]\n"
                      f'"Debugger"="{registry_string(debugger)}"\n'
                      '"Auto"="1"\n')
        self.call(["regedit", "/S", f"{folder}\\settings.reg"], "regedit", BOOT_TIMEOUT)

    def env(self, display=None, extra=None):
        env = dict(self.base_env)
        if display:
            env["DISPLAY"] = display
        env.update(extra or {})
        return env

    def call(self, args, log_name, timeout):
        log_path = os.path.join(self.work_dir, log_name + ".log")
        with open(log_path, "ab") as log:
            result = subprocess.run([self.wine.loader] + args, env=self.env(), stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=subprocess.STDOUT, timeout=timeout)
        self.wait_idle()
        check(result.returncode == 0, f"{' '.join(args)} failed ({result.returncode}); see {log_path}")

    def set_registry_value(self, key, name, value):
        self.call(["reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", value, "/f"], "reg", BOOT_TIMEOUT)

    def wait_idle(self):
        subprocess.run([self.wine.server, "-w"], env=self.env(), timeout=BOOT_TIMEOUT)

    def forget_crashes(self):
        """Each crash is reported once: a kept prefix starts without the last run's report."""
        path = os.path.join(self.debugger_folder, "debugger.log")
        if os.path.isfile(path):
            os.remove(path)

    def crash_report(self):
        """What Wine's debugger wrote since the prefix was made, or "" when nothing crashed."""
        path = os.path.join(self.debugger_folder, "debugger.log")
        if not os.path.isfile(path):
            return ""
        with open(path, "rb") as log:
            return log.read().decode("utf-8", "replace").replace("\r\n", "\n")

    def check_no_crash(self, name, err):
        """A crash fails the run, quoting Wine's line and the crashed thread's backtrace; the
        debugger's whole report (every thread) is in the work folder."""
        if "wine: Unhandled" not in err and "starting debugger" not in err:
            return
        # The debugger has written everything once the crashed process and it have ended.
        self.wait_idle()
        report = self.crash_report()
        saved = os.path.join(self.work_dir, name + ".crash.log")
        with open(saved, "w") as out:
            out.write(report)
        self.forget_crashes()
        raise Failure(f"{name} crashed: {err.strip()}\n{crash_summary(report)}\n"
                      f"(Wine's debugger on every thread: {saved})")

    def run(self, exe, name, display=None, extra_env=None, args=(), timeout=RUN_TIMEOUT):
        """Runs `exe` with its stdout and stderr in files (Wine's helper processes inherit the
        handles, so a pipe might never see its end). Returns (exit status, stdout bytes, stderr
        text). A run that does not return in `timeout` seconds fails with what it printed; one
        that Wine killed as it ended, its status lost, is made again (what it printed is
        shown, and kept aside as NAME.killed-N.out and .err)."""
        out_path = os.path.join(self.work_dir, name + ".out")
        for attempt in range(1, RUNS_WHEN_KILLED + 1):
            with open(out_path, "wb") as out:
                try:
                    status, err = self.run_into(exe, out.fileno(), name, display, extra_env, args, timeout)
                except Failure as failure:
                    with open(out_path, "rb") as printed:
                        raise Failure(f"{failure}\nits standard output so far:\n"
                                      f"{printed.read().decode('utf-8', 'replace')}") from None
            if status != -signal.SIGKILL or attempt == RUNS_WHEN_KILLED:
                break
            kept = os.path.join(self.work_dir, f"{name}.killed-{attempt}")
            os.replace(out_path, kept + ".out")
            os.replace(os.path.join(self.work_dir, name + ".err"), kept + ".err")
            with open(kept + ".out", "rb") as printed:
                shown = printed.read().decode("utf-8", "replace")
            # Printed whole: a passing run's work folder does not stay.
            print(f"{name}: killed by SIGKILL (Wine, on a loaded machine), so its exit status is lost; running it "
                  f"again. Its standard output:\n{shown}\nIts standard error:\n{err}", flush=True)
        with open(out_path, "rb") as out:
            return status, out.read(), err

    def run_into(self, exe, stdout, name, display=None, extra_env=None, args=(), timeout=RUN_TIMEOUT):
        """Runs `exe` with `args`, standard output going to `stdout` (a file descriptor) and its
        stderr in a file. Returns (exit status, stderr as text); a crash is a Failure."""
        err_path = os.path.join(self.work_dir, name + ".err")
        with open(err_path, "wb") as err:
            try:
                result = subprocess.run([self.wine.loader, exe, *args], env=self.env(display, extra_env),
                                        cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL,
                                        stdout=stdout, stderr=err, timeout=timeout)
            except subprocess.TimeoutExpired:
                with open(err_path, "rb") as printed:
                    raise Failure(f"{name} did not return within {timeout} s (waiting for a key?); its standard "
                                  f"error:\n{printed.read().decode('utf-8', 'replace')}") from None
        with open(err_path, "rb") as err:
            text = err.read().decode("utf-8", "replace")
        self.check_no_crash(name, text)
        return result.returncode, text

    def close(self):
        subprocess.run([self.wine.server, "-k"], env=self.env(), timeout=60)


def crash_summary(report):
    """The debugger's first lines: the exception, and the crashed thread's backtrace."""
    lines = report.splitlines()
    kept = [line for line in lines if line.startswith("Unhandled exception")]
    if "Backtrace:" in lines:
        start = lines.index("Backtrace:")
        end = start + 1
        while end < len(lines) and re.match(r"^(=>| )\s*\d+ 0x", lines[end]):
            end += 1
        kept += lines[start:end]
    return "\n".join(kept) if kept else "(Wine's debugger wrote nothing)"


def session(args):
    """The shell's way in: see the module's description."""
    work_dir = tempfile.mkdtemp(prefix="wine-session-")
    prefix = display = None
    try:
        os.makedirs(args.prefix, exist_ok=True)
        prefix = WinePrefix(os.path.abspath(args.prefix), work_dir)
        if not args.no_display:
            width, height = (int(n) for n in args.screen.split("x"))
            display = start_display("xvfb", [Screen(width, height)], work_dir)
        env = prefix.env(display.display if display else None,
                         {"WINE": prefix.wine.loader, "WINESERVER": prefix.wine.server,
                          "NITSCOPE_WINE_SESSION": prefix.path})
        status = subprocess.run(args.command, env=env).returncode
        report = prefix.crash_report()
        if report:
            print(f"wine_setup: a program crashed under Wine:\n{crash_summary(report)}", file=sys.stderr)
            status = status or 4
        return status
    except (Failure, subprocess.SubprocessError, OSError) as error:
        print(f"wine_setup: {error}", file=sys.stderr)
        return 2
    finally:
        if prefix:
            prefix.close()
        if display:
            display.stop()
        shutil.rmtree(work_dir, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command_name", required=True)
    run = commands.add_parser("session", help="run COMMAND with Wine's environment and a virtual display")
    run.add_argument("--prefix", required=True, help="the Wine prefix, made and booted when it is not there")
    run.add_argument("--screen", default="1920x1080", help="the virtual display's size, WIDTHxHEIGHT")
    run.add_argument("--no-display", action="store_true", help="no X server: DISPLAY stays unset")
    run.add_argument("command", nargs="+", help="the command, after --")
    return session(parser.parse_args())


if __name__ == "__main__":
    sys.exit(main())
