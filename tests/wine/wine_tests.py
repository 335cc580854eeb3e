#!/usr/bin/env python3
"""Runs the cross-compiled nitscope.exe under Wine with a virtual X display, one set-up per
call, and checks the report against what the test set up (the screen sizes given to Xvfb) and
against a second view of the monitors (user32, through the monitors.exe helper). Values that
Wine makes up (adapter names, ids, LUIDs) are only checked for their form."""

import argparse
import os
import re
import select
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from report_shape import ShapeError, parse_report  # noqa: E402

RUN_TIMEOUT = 90
BOOT_TIMEOUT = 300
NOT_AVAILABLE = "DXGI_ERROR_NOT_AVAILABLE"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def find_wine():
    for candidate in ("/usr/lib/wine/wine64", shutil.which("wine64"), shutil.which("wine")):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    raise Failure("no wine64 loader found (Debian: apt-get install wine64)")


def find_wineserver(wine):
    sibling = os.path.join(os.path.dirname(wine), "wineserver")
    if os.access(sibling, os.X_OK):
        return sibling
    found = shutil.which("wineserver")
    if not found:
        raise Failure("no wineserver found next to " + wine)
    return found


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


class Xvfb:
    """A virtual X server, Xvfb, with one X screen for each of `screens`, (width, height) each."""

    def __init__(self, screens, xinerama, log_path):
        args = ["Xvfb", "-nolisten", "tcp", "-noreset"]
        if xinerama:
            args.append("+xinerama")
        for number, (width, height) in enumerate(screens):
            args += ["-screen", str(number), f"{width}x{height}x24"]
        self.process, self.display, self.log = start_x_server("Xvfb", args, log_path)

    def stop(self):
        stop_x_server(self.process, self.log)


class XorgDummy:
    """An X server whose outputs Wine sees through XRandR, each screen an output of its own at a
    position of the test's choice: Xorg with its dummy driver (xorg-dummy.conf). Wine 10 takes
    every monitor's rectangle from XRandR; without it, it gives each monitor the primary
    screen's rectangle (see two_screens)."""

    def __init__(self, screens, work_dir):
        """`screens` holds (width, height, left, top) for each screen; each size must be a mode
        that the dummy driver lists (1024x768, 800x600, 640x480 among them)."""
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
        for number, (width, height, left, top) in enumerate(screens):
            output = f"DUMMY{number}"
            if number > 0:
                self.xrandr("--addmode", output, f"{width}x{height}")
            self.xrandr("--output", output, "--mode", f"{width}x{height}", "--pos", f"{left}x{top}")
        # A query probes the outputs again: until then the server keeps reporting the ones just
        # switched on as disconnected to clients that ask for its current state, as Wine does.
        self.xrandr()
        # The layout is what the test asked for, as X itself reports it.
        monitors = re.findall(r"^\s*\d+: \S+ (\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+)", self.xrandr("--listmonitors"),
                              re.MULTILINE)
        check([tuple(map(int, monitor)) for monitor in monitors] == [tuple(screen) for screen in screens],
              f"xrandr lays out {monitors}, not {screens}")

    def stop(self):
        stop_x_server(self.process, self.log)


class WinePrefix:
    """A private Wine prefix of its own, so set-ups never share a wineserver or a desktop."""

    def __init__(self, work_dir, wine):
        self.wine = wine
        self.wineserver = find_wineserver(wine)
        self.path = os.path.join(work_dir, "prefix")
        self.work_dir = work_dir
        self.base_env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        self.base_env.update(WINEPREFIX=self.path, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                             WINEARCH="win64")
        if not self.base_env.get("XDG_RUNTIME_DIR"):
            # Without one (containers, CI, chroots, ssh), Wine 10's Wayland driver has the
            # Wayland library write an error line to every program's standard error.
            runtime_dir = os.path.join(work_dir, "xdg-runtime")
            os.makedirs(runtime_dir, mode=0o700, exist_ok=True)
            self.base_env["XDG_RUNTIME_DIR"] = runtime_dir
        self.call(["wineboot", "-i"], "wineboot", BOOT_TIMEOUT)

    def env(self, display=None, extra=None):
        env = dict(self.base_env)
        if display:
            env["DISPLAY"] = display
        env.update(extra or {})
        return env

    def call(self, args, log_name, timeout):
        log_path = os.path.join(self.work_dir, log_name + ".log")
        with open(log_path, "wb") as log:
            result = subprocess.run([self.wine] + args, env=self.env(), stdin=subprocess.DEVNULL,
                                    stdout=log, stderr=subprocess.STDOUT, timeout=timeout)
        self.wait_idle()
        check(result.returncode == 0, f"{' '.join(args)} failed ({result.returncode}); see {log_path}")

    def set_registry_value(self, key, name, value):
        self.call(["reg", "add", key, "/v", name, "/t", "REG_SZ", "/d", value, "/f"], "reg", BOOT_TIMEOUT)

    def wait_idle(self):
        subprocess.run([self.wineserver, "-w"], env=self.env(), timeout=BOOT_TIMEOUT)

    def run(self, exe, name, display=None, extra_env=None, args=()):
        """Runs `exe` with its stdout and stderr in files (Wine's helper processes inherit the
        handles, so a pipe might never see its end). Returns (exit status, stdout, stderr)."""
        out_path = os.path.join(self.work_dir, name + ".out")
        with open(out_path, "wb") as out:
            status, err = self.run_into(exe, out.fileno(), name, display, extra_env, args)
        with open(out_path, "rb") as out:
            return status, text_mode_lines(out.read(), name + " stdout"), err

    def run_into(self, exe, stdout, name, display=None, extra_env=None, args=()):
        """Runs `exe` with `args`, standard output going to `stdout` (a file descriptor) and its
        stderr in a file. Returns (exit status, stderr)."""
        err_path = os.path.join(self.work_dir, name + ".err")
        with open(err_path, "wb") as err:
            try:
                result = subprocess.run([self.wine, exe, *args], env=self.env(display, extra_env),
                                        cwd=os.path.dirname(exe), stdin=subprocess.DEVNULL,
                                        stdout=stdout, stderr=err, timeout=RUN_TIMEOUT)
            except subprocess.TimeoutExpired:
                raise Failure(f"{name} did not return within {RUN_TIMEOUT} s (waiting for a key?)")
        with open(err_path, "rb") as err:
            return result.returncode, text_mode_lines(err.read(), name + " stderr")

    def close(self):
        subprocess.run([self.wineserver, "-k"], env=self.env(), timeout=60)


def text_mode_lines(data, what):
    """A Windows program's stdio is in text mode: every line end arrives as CR LF. Checks that,
    and gives the text with plain line ends."""
    text = data.decode("utf-8")
    check("\n" not in text.replace("\r\n", ""), f"{what} has a line end without CR: {text!r}")
    check("\r" not in text.replace("\r\n", ""), f"{what} has a stray CR: {text!r}")
    return text.replace("\r\n", "\n")


def user32_monitors(prefix, helpers, display):
    status, out, err = prefix.run(os.path.join(helpers, "monitors.exe"), "monitors", display)
    check(status == 0 and err == "", f"monitors.exe failed ({status}): {err}")
    monitors = {}
    for line in out.splitlines():
        device, left, top, right, bottom = line.rsplit(" ", 4)
        monitors[device] = (int(left), int(top), int(right), int(bottom))
    return monitors


def all_outputs(adapters):
    return [output for adapter in adapters for output in adapter["outputs"]]


def check_outputs_agree_with_user32(adapters, monitors):
    outputs = all_outputs(adapters)
    check(len(outputs) == len(monitors),
          f"{len(outputs)} outputs in the report, {len(monitors)} monitors in user32: {sorted(monitors)}")
    for output in outputs:
        name = output["name"]
        check(name in monitors, f"output {name!r} is not a user32 monitor ({sorted(monitors)})")
        left, top, right, bottom = monitors[name]
        check((output["left"], output["top"], output["width"], output["height"])
              == (left, top, right - left, bottom - top),
              f"{name}: report {output['coordinates']} but user32 has {monitors[name]}")


def start_display(work_dir, screens, xinerama=False):
    """Xvfb for screens given as (width, height); Xorg's dummy driver for screens given as
    (width, height, left, top)."""
    if screens and len(screens[0]) == 4:
        return XorgDummy(screens, work_dir)
    return Xvfb(screens, xinerama, os.path.join(work_dir, "xvfb.log"))


def run_display_setup(args, screens, xinerama=False, registry=None, extra_env=None, exe=None, work_dir=None):
    """Boots a prefix, starts an X server with `screens` (see start_display), runs nitscope and
    the monitor helper, and returns (status, adapters, stderr, monitors, stdout)."""
    wine = find_wine()
    work_dir = work_dir or args.work_dir
    prefix = WinePrefix(work_dir, wine)
    server = None
    try:
        for key, name, value in registry or []:
            prefix.set_registry_value(key, name, value)
        server = start_display(work_dir, screens, xinerama)
        status, out, err = prefix.run(exe or args.exe, "nitscope", server.display, extra_env)
        try:
            adapters = parse_report(out)
        except ShapeError as error:
            raise Failure(f"report shape: {error}\n{out}")
        check("Press any key" not in out, "nitscope paused although Wine gives it no console window of its own")
        monitors = user32_monitors(prefix, args.helpers, server.display)
        return status, adapters, err, monitors, out
    finally:
        prefix.close()
        if server:
            server.stop()


def run_without_display(args, exe, name):
    """Boots a prefix of its own and runs `exe` there with no X display. Returns (exit status,
    stdout, stderr)."""
    prefix = WinePrefix(args.work_dir, find_wine())
    try:
        return prefix.run(exe, name)
    finally:
        prefix.close()


def check_clean_exit(status, err):
    check(status == 0, f"exit status {status}, stderr {err!r}")
    check(err == "", f"stderr is not empty: {err!r}")


def check_one_screen_report(status, adapters, err, monitors, screen):
    check_clean_exit(status, err)
    check(len(adapters) == 1, f"{len(adapters)} adapters")
    outputs = adapters[0]["outputs"]
    check(len(outputs) == 1, f"{len(outputs)} outputs")
    output = outputs[0]
    check(output["name"] == "\\\\.\\DISPLAY1", f"output name {output['name']!r}")
    check((output["width"], output["height"]) == screen, f"coordinates {output['coordinates']} for screen {screen}")
    check(output["attached"] == "TRUE", "output not attached to the desktop")
    check(output["desktop_mode"] is not None, "no desktop-mode line although Direct3D is available")
    check(adapters[0]["name"] != "", "adapter has no name")
    check_outputs_agree_with_user32(adapters, monitors)


def one_screen(args):
    screen = (1366, 768)
    status, adapters, err, monitors, _ = run_display_setup(args, [screen])
    check_one_screen_report(status, adapters, err, monitors, screen)


def no_direct3d(args):
    screen = (1024, 768)
    status, adapters, err, monitors, _ = run_display_setup(
        args, [screen], extra_env={"WINE_D3D_CONFIG": "renderer=no3d"})
    check_clean_exit(status, err)
    check(len(adapters) >= 1, "no adapter block")
    outputs = all_outputs(adapters)
    check(len(outputs) >= 1, "no output block")
    check(all(output["desktop_mode"] is None for output in outputs),
          "a desktop-mode line although no Direct3D device can be made")
    check((outputs[0]["width"], outputs[0]["height"]) == screen, f"coordinates {outputs[0]['coordinates']}")
    check_outputs_agree_with_user32(adapters, monitors)


def no_display(args):
    status, out, err = run_without_display(args, args.exe, "nitscope")
    check(out == "", f"stdout is not empty: {out!r}")
    check(err == "Failed to create DXGI factory: 0x887a0004\n", f"stderr: {err!r}")
    check(status == 1, f"exit status {status}")


def unwritable_stdout(args):
    """A report that cannot be written is a failed run on the real C runtime too: a full disk
    (/dev/full) and a pipe whose reader has gone."""
    wine = find_wine()
    prefix = WinePrefix(args.work_dir, wine)
    xvfb = Xvfb([(800, 600)], False, os.path.join(args.work_dir, "xvfb.log"))
    try:
        with open("/dev/full", "wb") as full:
            status, err = prefix.run_into(args.exe, full.fileno(), "full-disk", xvfb.display)
        check((status, err) == (1, "Failed to write report\n"), f"full disk: exit {status}, stderr {err!r}")

        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            status, err = prefix.run_into(args.exe, write_end, "closed-pipe", xvfb.display)
        finally:
            os.close(write_end)
        check((status, err) == (1, "Failed to write report\n"), f"closed pipe: exit {status}, stderr {err!r}")
    finally:
        prefix.close()
        xvfb.stop()


# Two screens of different sizes, the second to the right of the first and lower: (width,
# height, left, top) each.
TWO_SCREENS = [(1024, 768, 0, 0), (800, 600, 1024, 168)]


def wine_major_version(wine):
    text = subprocess.run([wine, "--version"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=60).stdout.decode("utf-8", "replace")
    match = re.match(r"wine-(\d+)", text)
    check(match, f"wine --version printed {text!r}")
    return int(match.group(1))


def check_two_outputs(status, adapters, err, monitors, rectangles):
    """Outputs 0 and 1 of one adapter, \\.\DISPLAY1 and 2, with the given rectangles (width,
    height, left, top), and user32 agrees."""
    check_clean_exit(status, err)
    outputs = all_outputs(adapters)
    check([output["name"] for output in outputs] == ["\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2"],
          f"outputs {[output['name'] for output in outputs]}")
    check([int(output["index"]) for output in outputs] == [0, 1], "outputs are not 0 and 1 of one adapter")
    for output, rectangle in zip(outputs, rectangles):
        check((output["width"], output["height"], output["left"], output["top"]) == rectangle,
              f"{output['name']}: coordinates {output['coordinates']} (width, height, top, left), "
              f"not {rectangle} (width, height, left, top)")
        check(output["attached"] == "TRUE", f"{output['name']} not attached")
    check_outputs_agree_with_user32(adapters, monitors)


def two_screens(args):
    """Two screens, as XRandR outputs and as Xinerama screens."""
    # XRandR, which every Wine follows: each screen an output of Xorg's dummy driver.
    check_two_outputs(*run_display_setup(args, TWO_SCREENS, work_dir=os.path.join(args.work_dir, "xrandr"))[:4],
                      TWO_SCREENS)

    # Xinerama, with Wine told not to use XRandR: two Xvfb screens side by side.
    status, adapters, err, monitors, _ = run_display_setup(
        args, [(1024, 768), (800, 600)], xinerama=True,
        registry=[("HKCU\\Software\\Wine\\X11 Driver", "UseXRandR", "N")],
        work_dir=os.path.join(args.work_dir, "xinerama"))
    # Neither Wine lays them out as X does: Wine 8 puts every monitor at the origin, each with
    # its screen's size; Wine 10 takes a monitor's rectangle from its display mode, and without
    # XRandR every monitor has the primary screen's mode at the origin.
    if wine_major_version(find_wine()) < 10:
        rectangles = [(1024, 768, 0, 0), (800, 600, 0, 0)]
    else:
        rectangles = [(1024, 768, 0, 0), (1024, 768, 0, 0)]
    check_two_outputs(status, adapters, err, monitors, rectangles)


def report_bytes(args):
    """The report pieces for fixed records must be the same bytes from the Windows build as
    from the host build."""
    host = subprocess.run([args.host_probe], stdout=subprocess.PIPE, check=True, timeout=60).stdout.decode("utf-8")
    status, windows, err = run_without_display(args, os.path.join(args.windows_build_dir, "report_probe.exe"), "report_probe")
    check(status == 0 and err == "", f"report_probe.exe failed ({status}): {err}")
    if windows != host:
        for number, (a, b) in enumerate(zip(host.splitlines(), windows.splitlines()), 1):
            check(a == b, f"line {number} differs: host {a!r}, Windows {b!r}")
        raise Failure(f"different lengths: host {len(host)} bytes, Windows {len(windows)} bytes")
    check(len(host) > 0, "the probe printed nothing")


def files_below(top):
    return sorted(os.path.relpath(os.path.join(root, name), top) for root, _, names in os.walk(top) for name in names)


def packaged_zip(args):
    """`cmake --install` and the release zip both hold the exe, README and licence in one
    folder, and the zipped exe runs."""
    installed = os.path.join(args.work_dir, "installed")
    subprocess.run(["cmake", "--install", args.windows_build_dir, "--prefix", installed], check=True,
                   stdout=subprocess.DEVNULL, timeout=60)
    check(files_below(installed) == ["LICENSE", "README.md", "nitscope.exe"],
          f"cmake --install lays out {files_below(installed)}")

    folder = f"nitscope-{args.version}-win64"
    archive = os.path.join(args.windows_build_dir, "package", folder + ".zip")
    check(os.path.isfile(archive), f"no package at {archive}")
    unpacked = os.path.join(args.work_dir, "unpacked")
    os.makedirs(unpacked)
    subprocess.run(["cmake", "-E", "tar", "xf", archive], cwd=unpacked, check=True, timeout=60)
    found = files_below(unpacked)
    check(found == sorted(f"{folder}/{name}" for name in ("LICENSE", "README.md", "nitscope.exe")),
          f"zip holds {found}")
    # The README in the zip is the repository's, written for the person who unpacked it: the
    # builder's and tester's sections live in docs/, which the zip does not hold.
    with open(os.path.join(unpacked, folder, "README.md"), "rb") as zipped, \
            open(os.path.join(HERE, "..", "..", "README.md"), "rb") as repository:
        readme = zipped.read()
        check(readme == repository.read(), "the zip's README.md is not the repository's")
    headings = re.findall(rb"^#+ (.*)$", readme, re.MULTILINE)
    for section in (b"Reproducible builds", b"Building on Windows", b"Checking nitscope on Windows", b"Tests",
                    b"Continuous integration", b"Source layout", b"Layout"):
        check(section not in headings, f"the zip's README has the section {section.decode()!r}")
    screen = (1280, 1024)
    status, adapters, err, monitors, _ = run_display_setup(
        args, [screen], exe=os.path.join(unpacked, folder, "nitscope.exe"))
    check_one_screen_report(status, adapters, err, monitors, screen)


def lavapipe_icd():
    """Mesa names lavapipe's driver file lvp_icd.x86_64.json up to version 24 and lvp_icd.json
    from 25 on."""
    for name in ("lvp_icd.x86_64.json", "lvp_icd.json"):
        path = os.path.join("/usr/share/vulkan/icd.d", name)
        if os.path.isfile(path):
            return path
    raise Failure("no lavapipe Vulkan driver (Debian: apt-get install mesa-vulkan-drivers)")


def vulkan_devices(icd):
    """The devices Vulkan itself lists with only `icd` loaded, from vulkaninfo --summary."""
    vulkaninfo = shutil.which("vulkaninfo")
    check(vulkaninfo, "no vulkaninfo (Debian: apt-get install vulkan-tools)")
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["VK_ICD_FILENAMES"] = icd
    result = subprocess.run([vulkaninfo, "--summary"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, timeout=60)
    text = result.stdout.decode("utf-8", "replace")
    check(result.returncode == 0, f"vulkaninfo failed ({result.returncode}): {text}")
    devices = []
    for line in text.splitlines():
        if re.match(r"^GPU\d+:$", line):
            devices.append({})
        match = re.match(r"^\s+(\w+)\s+= (.*)$", line)
        if match and devices:
            devices[-1][match.group(1)] = match.group(2).strip()
    return devices


def vulkan(args):
    """wined3d on Vulkan, with Mesa's software driver: a second real renderer, whose vendor id
    (0x10005) is wider than its padded width."""
    icd = lavapipe_icd()
    devices = vulkan_devices(icd)
    check(len(devices) == 1, f"vulkaninfo lists {len(devices)} devices with {icd} alone")
    device = devices[0]
    screen = (1600, 900)
    status, adapters, err, monitors, _ = run_display_setup(
        args, [screen], extra_env={"WINE_D3D_CONFIG": "renderer=vulkan", "VK_ICD_FILENAMES": icd})
    check_one_screen_report(status, adapters, err, monitors, screen)
    adapter = adapters[0]
    check(adapter["name"] == device["deviceName"],
          f"adapter {adapter['name']!r}, but Vulkan calls the device {device['deviceName']!r}")
    ids = f"{int(device['vendorID'], 16):04x}:{int(device['deviceID'], 16):04x}"
    check(adapter["device_id"][0] == ids, f"Device ID {adapter['device_id'][0]}, but Vulkan has {ids}")


def dpi_manifest(args):
    """The manifest the loader reads (nitscope's, in a helper that reports what it got): both DPI
    settings come through, and the process is per-monitor aware (2)."""
    status, out, err = run_without_display(args, os.path.join(args.helpers, "dpi_awareness.exe"), "dpi_awareness")
    check_clean_exit(status, err)
    check(out == "dpiAwareness: PerMonitorV2, PerMonitor\ndpiAware: true/pm\nawareness: 2\n",
          f"the loader read: {out!r}")


def windows_path(path):
    """The path as a Windows program under Wine names it: Wine maps Z: to the Unix root."""
    return "Z:" + path.replace("/", "\\")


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


def run_checker(prefix, args, name, display=None, nitscope=None):
    """Runs nitscope_check.exe, on the nitscope.exe beside it or on `nitscope`. Returns (exit
    status, its platform line, the lines after it)."""
    checker_exe = os.path.join(args.windows_build_dir, "nitscope_check.exe")
    status, out, err = prefix.run(checker_exe, name, display, args=[windows_path(nitscope)] if nitscope else [])
    check(err == "", f"{name}: stderr {err!r}")
    lines = out.splitlines()
    check(lines and re.fullmatch(r"platform: Wine \S+, session \d+", lines[0]), f"{name}: platform line in {out!r}")
    return status, lines[0], lines[1:]


def checker(args):
    """nitscope_check.exe beside the built nitscope.exe, run as a Windows user runs it: without
    a display (nitscope's failure line), on one screen and on two. Every check that Wine can
    show passes; the two that need a console window of nitscope's own are skipped."""
    wine = find_wine()
    prefix = WinePrefix(args.work_dir, wine)
    try:
        status, _, lines = run_checker(prefix, args, "checker-no-display")
        check((status, lines) == (0, checker_lines(1)), f"without a display: exit {status}:\n" + "\n".join(lines))
        prefix.close()
        for screens in ([(1366, 768)], TWO_SCREENS):
            server = start_display(args.work_dir, screens)
            try:
                # The set-up is what it claims: nitscope reports one output per screen.
                report_status, out, _ = prefix.run(args.exe, "nitscope", server.display)
                outputs = all_outputs(parse_report(out))
                check((report_status, len(outputs)) == (0, len(screens)),
                      f"{len(screens)} screens: exit {report_status}, {len(outputs)} outputs")
                status, _, lines = run_checker(prefix, args, f"checker-{len(screens)}-screens", server.display)
                check((status, lines) == (0, checker_lines(0)),
                      f"{len(screens)} screens: exit {status}:\n" + "\n".join(lines))
            finally:
                prefix.close()
                server.stop()
    finally:
        prefix.close()


# Each stand-in nitscope.exe has one fault, and the check that must find it.
STANDIN_FAULTS = [
    ("line-writes", "whole-writes", "standard output: message 1 ends inside the adapter block at bytes 0-"),
    ("wrong-device-id", "matches-platform", "adapter 0 Device ID: report "),
    ("shifted-coordinates", "matches-platform", "adapter 0 output 0 Coordinates: report "),
    ("pause-in-any-console", "no-pause-in-shared-console",
     "it wrote \"Press any key to continue . . .\" in a console that is not its own"),
]


def checker_faults(args):
    """nitscope_check.exe on stand-ins, each a nitscope.exe in a folder of its own with one
    fault: each is caught by its check, and the checker never hangs on one that waits."""
    standins = os.path.join(args.windows_build_dir, "tests", "windows", "standins")
    wine = find_wine()
    prefix = WinePrefix(args.work_dir, wine)
    xvfb = Xvfb([(1280, 1024)], False, os.path.join(args.work_dir, "xvfb.log"))
    try:
        for standin, check_name, why in STANDIN_FAULTS:
            exe = os.path.join(standins, standin, "nitscope.exe")
            check(os.path.isfile(exe), f"no stand-in at {exe}")
            status, _, lines = run_checker(prefix, args, "checker-" + standin, xvfb.display, exe)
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
    finally:
        prefix.close()
        xvfb.stop()


SETUPS = {
    "one-screen": one_screen,
    "no-direct3d": no_direct3d,
    "no-display": no_display,
    "two-screens": two_screens,
    "unwritable-stdout": unwritable_stdout,
    "report-bytes": report_bytes,
    "zip": packaged_zip,
    "vulkan": vulkan,
    "checker": checker,
    "checker-faults": checker_faults,
    "dpi-manifest": dpi_manifest,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("setup", choices=sorted(SETUPS))
    parser.add_argument("--windows-build-dir", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--version", default="")
    parser.add_argument("--host-probe", default="")
    args = parser.parse_args()
    args.exe = os.path.join(args.windows_build_dir, "nitscope.exe")
    args.helpers = os.path.join(args.windows_build_dir, "tests", "wine", "helpers")
    if not os.path.isfile(args.exe):
        print(f"FAIL: {args.exe} is not built (cmake --build --preset windows)")
        return 1
    shutil.rmtree(args.work_dir, ignore_errors=True)
    os.makedirs(args.work_dir)
    try:
        SETUPS[args.setup](args)
    except (Failure, subprocess.SubprocessError, OSError) as error:
        print(f"FAIL {args.setup}: {error}")
        print(f"(logs and captured output in {args.work_dir})")
        return 1
    print(f"ok {args.setup}")
    shutil.rmtree(args.work_dir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
