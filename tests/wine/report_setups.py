"""The set-ups that run nitscope.exe itself under Wine and check its report against what the test
set up (the screens given to the X server) and against user32's view of the monitors. Values
that Wine makes up (adapter names, ids, LUIDs) are only read, never held to a value."""

import os
import re
import shutil
import subprocess

from wine_differences import XINERAMA_RECTANGLES, for_wine
from wine_runs import (HERE, Failure, Screen, all_outputs, check, check_clean_exit, check_outputs_agree_with_user32,
                       find_wine, on_display, rectangle, run_on_display, run_without_display, text_mode_lines)

# Two screens of different sizes, the second to the right of the first and lower.
TWO_SCREENS = [Screen(1024, 768, 0, 0), Screen(800, 600, 1024, 168)]


def check_one_screen_report(run, screen):
    check_clean_exit(run)
    check(len(run.adapters) == 1, f"{len(run.adapters)} adapters")
    outputs = run.adapters[0]["outputs"]
    check(len(outputs) == 1, f"{len(outputs)} outputs")
    output = outputs[0]
    check(output["name"] == "\\\\.\\DISPLAY1", f"output name {output['name']!r}")
    check(rectangle(output)[:2] == (screen.width, screen.height),
          f"rectangle {rectangle(output)} for screen {screen}")
    check(output["attached"], "output not attached to the desktop")
    check(output["desktop_mode"] is not None, "no desktop-mode line although Direct3D is available")
    check(run.adapters[0]["name"] != "", "adapter has no name")
    check_outputs_agree_with_user32(run)


def one_screen(paths):
    screen = Screen(1366, 768)
    check_one_screen_report(run_on_display(paths, "xvfb", [screen]), screen)


def no_direct3d(paths):
    screen = Screen(1024, 768)
    run = run_on_display(paths, "xvfb", [screen], extra_env={"WINE_D3D_CONFIG": "renderer=no3d"})
    check_clean_exit(run)
    check(len(run.adapters) >= 1, "no adapter block")
    outputs = all_outputs(run.adapters)
    check(len(outputs) >= 1, "no output block")
    check(all(output["desktop_mode"] is None for output in outputs),
          "a desktop-mode line although no Direct3D device can be made")
    check(rectangle(outputs[0])[:2] == (screen.width, screen.height), f"rectangle {rectangle(outputs[0])}")
    check_outputs_agree_with_user32(run)


def no_display(paths):
    status, out, err = run_without_display(paths, paths.nitscope, "nitscope")
    check(out == "", f"stdout is not empty: {out!r}")
    check(err == "Failed to create DXGI factory: 0x887a0004\n", f"stderr: {err!r}")
    check(status == 1, f"exit status {status}")


def unwritable_stdout(paths):
    """A report that cannot be written is a failed run on the real C runtime too: a full disk
    (/dev/full) and a pipe whose reader has gone."""
    with on_display(paths, "xvfb", [Screen(800, 600)]) as (prefix, xvfb):
        with open("/dev/full", "wb") as full:
            status, err = prefix.run_into(paths.nitscope, full.fileno(), "full-disk", xvfb.display)
        err = text_mode_lines(err, "full-disk stderr")
        check((status, err) == (1, "Failed to write report\n"), f"full disk: exit {status}, stderr {err!r}")

        read_end, write_end = os.pipe()
        os.close(read_end)
        try:
            status, err = prefix.run_into(paths.nitscope, write_end, "closed-pipe", xvfb.display)
        finally:
            os.close(write_end)
        err = text_mode_lines(err, "closed-pipe stderr")
        check((status, err) == (1, "Failed to write report\n"), f"closed pipe: exit {status}, stderr {err!r}")


def check_two_outputs(run, rectangles):
    """Outputs 0 and 1 of one adapter, \\\\.\\DISPLAY1 and 2, with the given rectangles (width,
    height, left, top), and user32 agrees."""
    check_clean_exit(run)
    outputs = all_outputs(run.adapters)
    check([output["name"] for output in outputs] == ["\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2"],
          f"outputs {[output['name'] for output in outputs]}")
    check([output["index"] for output in outputs] == [0, 1], "outputs are not 0 and 1 of one adapter")
    for output, expected in zip(outputs, rectangles):
        check(rectangle(output) == tuple(expected),
              f"{output['name']}: rectangle {rectangle(output)}, not {tuple(expected)} (width, height, left, top)")
        check(output["attached"], f"{output['name']} not attached")
    check_outputs_agree_with_user32(run)


def two_screens(paths):
    """Two screens, as XRandR outputs and as Xinerama screens."""
    # XRandR, which every Wine follows: each screen an output of Xorg's dummy driver.
    run = run_on_display(paths, "xrandr", TWO_SCREENS, work_dir=os.path.join(paths.work_dir, "xrandr"))
    check_two_outputs(run, [rectangle_of(screen) for screen in TWO_SCREENS])

    # Xinerama, with Wine told not to use XRandR: two Xvfb screens side by side, which no known
    # Wine lays out as X does.
    run = run_on_display(paths, "xinerama", [Screen(1024, 768), Screen(800, 600)],
                         registry=[("HKCU\\Software\\Wine\\X11 Driver", "UseXRandR", "N")],
                         work_dir=os.path.join(paths.work_dir, "xinerama"))
    check_two_outputs(run, for_wine(XINERAMA_RECTANGLES, find_wine().major_version()))


def rectangle_of(screen):
    return (screen.width, screen.height, screen.left, screen.top)


def files_below(top):
    return sorted(os.path.relpath(os.path.join(root, name), top) for root, _, names in os.walk(top) for name in names)


def packaged_zip(paths):
    """`cmake --install` and the release zip both hold the exe, the page, README and licence in
    one folder, the page as it was built, and the zipped exe runs."""
    installed = os.path.join(paths.work_dir, "installed")
    subprocess.run(["cmake", "--install", paths.windows_build_dir, "--prefix", installed], check=True,
                   stdout=subprocess.DEVNULL, timeout=60)
    check(files_below(installed) == ["LICENSE", "README.md", "nitscope-view.html", "nitscope.exe"],
          f"cmake --install lays out {files_below(installed)}")

    folder = f"nitscope-{paths.version}-win64"
    archive = os.path.join(paths.windows_build_dir, "package", folder + ".zip")
    check(os.path.isfile(archive), f"no package at {archive}")
    unpacked = os.path.join(paths.work_dir, "unpacked")
    os.makedirs(unpacked)
    subprocess.run(["cmake", "-E", "tar", "xf", archive], cwd=unpacked, check=True, timeout=60)
    found = files_below(unpacked)
    check(found == sorted(f"{folder}/{name}" for name in ("LICENSE", "README.md", "nitscope-view.html",
                                                          "nitscope.exe")),
          f"zip holds {found}")
    with open(os.path.join(unpacked, folder, "nitscope-view.html"), "rb") as zipped, \
            open(os.path.join(paths.windows_build_dir, "nitscope-view.html"), "rb") as built:
        check(zipped.read() == built.read(), "the zip's nitscope-view.html is not the page that was built")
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
    screen = Screen(1280, 1024)
    check_one_screen_report(
        run_on_display(paths, "xvfb", [screen], exe=os.path.join(unpacked, folder, "nitscope.exe")), screen)


def lavapipe_icd():
    """Mesa names lavapipe's driver file lvp_icd.x86_64.json up to version 24 and lvp_icd.json
    from 25 on."""
    for name in ("lvp_icd.x86_64.json", "lvp_icd.json"):
        path = os.path.join("/usr/share/vulkan/icd.d", name)
        if os.path.isfile(path):
            return path
    check(False, "no lavapipe Vulkan driver (Debian: apt-get install mesa-vulkan-drivers)")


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


def vulkan(paths):
    """wined3d on Vulkan, with Mesa's software driver: a second real renderer, whose vendor id
    (0x10005) is wider than its padded width."""
    icd = lavapipe_icd()
    devices = vulkan_devices(icd)
    check(len(devices) == 1, f"vulkaninfo lists {len(devices)} devices with {icd} alone")
    device = devices[0]
    screen = Screen(1600, 900)
    run = run_on_display(paths, "xvfb", [screen],
                         extra_env={"WINE_D3D_CONFIG": "renderer=vulkan", "VK_ICD_FILENAMES": icd})
    check_one_screen_report(run, screen)
    adapter = run.adapters[0]
    check(adapter["name"] == device["deviceName"],
          f"adapter {adapter['name']!r}, but Vulkan calls the device {device['deviceName']!r}")
    ids = (int(device["vendorID"], 16), int(device["deviceID"], 16))
    check((adapter["vendor_id"], adapter["device_id"]) == ids,
          f"vendor and device ids {adapter['vendor_id']:#x}:{adapter['device_id']:#x}, but Vulkan has "
          f"{ids[0]:#x}:{ids[1]:#x}")


def dpi_manifest(paths):
    """The manifest the loader reads (nitscope's, in a helper that reports what it got): both DPI
    settings come through, and the process is per-monitor aware (2)."""
    status, out, err = run_without_display(paths, os.path.join(paths.helpers, "dpi_awareness.exe"), "dpi_awareness")
    check((status, err) == (0, ""), f"exit status {status}, stderr {err!r}")
    check(out == "dpiAwareness: PerMonitorV2, PerMonitor\ndpiAware: true/pm\nawareness: 2\n",
          f"the loader read: {out!r}")


def crash_explains_itself(paths):
    """A program that crashes under Wine fails its run at once, with no dialog and no hang, and
    the failure quotes the backtrace that Wine's debugger wrote: a crash of nitscope in any
    set-up would explain itself the same way."""
    # With a display, where Wine would otherwise show its crash dialog and wait.
    with on_display(paths, "xvfb", [Screen(800, 600)]) as (prefix, xvfb):
        try:
            prefix.run(os.path.join(paths.helpers, "crashes.exe"), "crashes", xvfb.display)
        except Failure as failure:
            message = str(failure)
        else:
            check(False, "crashes.exe ran without its crash being reported")
        check(message.startswith("crashes crashed: wine: Unhandled page fault on read access to 0000000000000008"),
              f"the failure does not begin with Wine's line: {message}")
        check("Unhandled exception: page fault on read access to 0x0000000000000008" in message and
              re.search(r"^Backtrace:\n=>0 0x[0-9a-f]+ in crashes \(\+0x[0-9a-f]+\)", message, re.MULTILINE),
              f"the failure quotes no backtrace of the crashed thread in crashes.exe: {message}")
        saved = os.path.join(paths.work_dir, "crashes.crash.log")
        with open(saved) as log:
            report = log.read()
        # Past the debugger's own report of the crash, the backtrace of every thread of the
        # process, the crashed one among them: the one that Wine's line names. (How many others
        # there are depends on the moment: the debugger's own break-in thread may have ended.)
        crashed = re.search(r"\(thread ([0-9a-f]+)\)", message, re.IGNORECASE)
        check(crashed, f"Wine's line names no thread: {message}")
        check(re.search(r"^Backtracing for thread " + crashed.group(1).lower() +
                        r" in process [0-9a-f]+ \(.*\\crashes\.exe\):\nBacktrace:\n=>0 ", report, re.MULTILINE),
              f"the debugger's report in {saved} has no backtrace of every thread, or not of thread "
              f"{crashed.group(1)}, which crashed")


SETUPS = {
    "one-screen": one_screen,
    "no-direct3d": no_direct3d,
    "no-display": no_display,
    "two-screens": two_screens,
    "unwritable-stdout": unwritable_stdout,
    "zip": packaged_zip,
    "vulkan": vulkan,
    "dpi-manifest": dpi_manifest,
    "crash": crash_explains_itself,
}
