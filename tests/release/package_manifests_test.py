#!/usr/bin/env python3
"""tools/package-manifests on the built release zip, for an example repository: the Scoop and
winget manifests, parsed as JSON and as YAML, hold the zip's digest, name a folder and an exe
that are in the zip, point at the release's download, carry CMake's version and description and
every field that the two package managers need, and keep to the rules that winget documents for
its fields. Two runs give the same bytes; a bad OWNER/REPO or a missing zip is refused with
status 2 and nothing written."""

import argparse
import datetime
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import zipfile

import yaml

OWNER, REPO = "example-owner", "nitscope-fork"
FAILURES = []


def check(condition, message):
    if not condition:
        FAILURES.append(message)
    return condition


# winget's documented rules (its manifest schema), for the fields written here.
IDENTIFIER = re.compile(r'[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}')
VERSION = re.compile(r'[^\\/:*?"<>|\x01-\x1f]{1,128}')
TAG = re.compile(r"\S{1,40}")
URL = re.compile(r"https?://.{1,2040}")
OS_VERSION_PART = r"(0|[1-9][0-9]{0,3}|[1-5][0-9]{4}|6[0-4][0-9]{3}|65[0-4][0-9]{2}|655[0-2][0-9]|6553[0-5])"
OS_VERSION = re.compile(OS_VERSION_PART + r"(\." + OS_VERSION_PART + r"){0,3}")
SHA256 = re.compile(r"[A-Fa-f0-9]{64}")
SCHEMA_LINE = "# yaml-language-server: $schema=https://aka.ms/winget-manifest.{}.1.12.0.schema.json"


def run_tool(tool, build_dir, *arguments):
    return subprocess.run([sys.executable, tool, "--build-dir", build_dir, *arguments], stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=60)


def written_files(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as manifest:
                found[os.path.relpath(path, folder)] = manifest.read()
    return found


def check_scoop(scoop, version, description, zip_path, digest, folder, entries):
    download = f"https://github.com/{OWNER}/{REPO}/releases/download/v{version}/{os.path.basename(zip_path)}"
    check(scoop["version"] == version, f"scoop version {scoop['version']!r}, CMake's {version!r}")
    check(scoop["description"] == description, f"scoop description {scoop['description']!r}")
    check(scoop["homepage"] == f"https://github.com/{OWNER}/{REPO}", f"scoop homepage {scoop['homepage']!r}")
    check(scoop["license"] == "MIT", f"scoop license {scoop['license']!r}")
    release = scoop["architecture"]["64bit"]
    check(release["url"] == download, f"scoop url {release['url']!r}, not {download!r}")
    check(release["hash"] == digest, f"scoop hash {release['hash']!r}, the zip's {digest}")
    check(release["extract_dir"] == folder, f"scoop extract_dir {release['extract_dir']!r}, the zip's {folder!r}")
    check(scoop["bin"] == "nitscope.exe" and f"{release['extract_dir']}/{scoop['bin']}" in entries,
          f"scoop bin {scoop['bin']!r} is not in the zip's {release['extract_dir']}/")
    check(scoop["checkver"] == {"github": f"https://github.com/{OWNER}/{REPO}"}, f"scoop checkver {scoop['checkver']}")
    # Autoupdate, with the version put in, gives this release's values; the hash is read from
    # the .sha256 file published beside the zip.
    update = scoop["autoupdate"]["architecture"]["64bit"]
    check("$version" in update["url"] and update["url"].replace("$version", version) == download,
          f"scoop autoupdate url {update['url']!r}")
    check(update["extract_dir"].replace("$version", version) == folder,
          f"scoop autoupdate extract_dir {update['extract_dir']!r}")
    check(update["hash"] == {"url": "$url.sha256"}, f"scoop autoupdate hash {update['hash']}")


def check_winget(texts, version, description, opening, zip_path, digest, entries, day):
    identifier = f"{OWNER}.nitscope"
    parsed = {}
    for kind, name in (("version", f"{identifier}.yaml"), ("installer", f"{identifier}.installer.yaml"),
                       ("defaultLocale", f"{identifier}.locale.en-US.yaml")):
        text = texts.get(os.path.join("winget", name), b"").decode("utf-8")
        if not check(text, f"no winget/{name}"):
            continue
        check(text.splitlines()[0] == SCHEMA_LINE.format(kind), f"{name}: first line {text.splitlines()[0]!r}")
        # Quoted, so that 1.10 stays a text.
        check(f'\nPackageVersion: "{version}"\n' in text, f"{name}: PackageVersion is not quoted")
        manifest = yaml.safe_load(text)
        parsed[kind] = manifest
        check(manifest["PackageIdentifier"] == identifier and IDENTIFIER.fullmatch(identifier),
              f"{name}: PackageIdentifier {manifest['PackageIdentifier']!r}")
        check(manifest["PackageVersion"] == version and VERSION.fullmatch(version),
              f"{name}: PackageVersion {manifest['PackageVersion']!r}")
        check(manifest["ManifestType"] == kind, f"{name}: ManifestType {manifest['ManifestType']!r}")
        check(manifest["ManifestVersion"] == "1.12.0", f"{name}: ManifestVersion {manifest['ManifestVersion']!r}")
    if len(parsed) < 3:
        return
    check(parsed["version"]["DefaultLocale"] == "en-US", "DefaultLocale")

    installer = parsed["installer"]
    check(installer["InstallerType"] == "zip" and installer["NestedInstallerType"] == "portable",
          f"installer types {installer['InstallerType']!r}, {installer['NestedInstallerType']!r}")
    nested = installer["NestedInstallerFiles"]
    check(len(nested) == 1 and "\\" in nested[0]["RelativeFilePath"]
          and nested[0]["RelativeFilePath"].replace("\\", "/") in entries
          and nested[0]["RelativeFilePath"].endswith("\\nitscope.exe"),
          f"NestedInstallerFiles {nested} name no nitscope.exe of the zip")
    check(nested[0]["PortableCommandAlias"] == "nitscope", f"PortableCommandAlias {nested[0]['PortableCommandAlias']!r}")
    check(installer["MinimumOSVersion"] == "10.0.15063.0" and OS_VERSION.fullmatch(installer["MinimumOSVersion"]),
          f"MinimumOSVersion {installer['MinimumOSVersion']!r}")
    check(installer["ReleaseDate"] == day, f"ReleaseDate {installer['ReleaseDate']}, the zip's entries are of {day}")
    check(len(installer["Installers"]) == 1, f"{len(installer['Installers'])} installers")
    entry = installer["Installers"][0]
    download = f"https://github.com/{OWNER}/{REPO}/releases/download/v{version}/{os.path.basename(zip_path)}"
    check(entry["Architecture"] == "x64", f"Architecture {entry['Architecture']!r}")
    check(entry["InstallerUrl"] == download, f"InstallerUrl {entry['InstallerUrl']!r}, not {download!r}")
    check(SHA256.fullmatch(entry["InstallerSha256"]) and entry["InstallerSha256"].lower() == digest,
          f"InstallerSha256 {entry['InstallerSha256']!r}, the zip's {digest}")

    locale = parsed["defaultLocale"]
    expected = {
        "PackageLocale": "en-US", "Publisher": OWNER, "PackageName": "nitscope", "License": "MIT",
        "PackageUrl": f"https://github.com/{OWNER}/{REPO}",
        "LicenseUrl": f"https://github.com/{OWNER}/{REPO}/blob/v{version}/LICENSE",
        "ShortDescription": description, "Description": opening, "Moniker": "nitscope",
        "Tags": ["hdr", "dxgi", "display", "monitor"],
    }
    for field, value in expected.items():
        check(locale.get(field) == value, f"locale {field} {locale.get(field)!r}, not {value!r}")
    check(2 <= len(locale["Publisher"]) <= 256 and 2 <= len(locale["PackageName"]) <= 256, "Publisher or name length")
    check(3 <= len(locale["ShortDescription"]) <= 256, f"ShortDescription of {len(locale['ShortDescription'])}")
    check(3 <= len(locale["Description"]) <= 10000, f"Description of {len(locale['Description'])}")
    check(TAG.fullmatch(locale["Moniker"]) and len(locale["Tags"]) <= 16 and all(TAG.fullmatch(t) for t in locale["Tags"]),
          f"Moniker or Tags {locale['Moniker']!r}, {locale['Tags']}")
    for field in ("PackageUrl", "LicenseUrl", "PublisherUrl", "ReleaseNotesUrl"):
        check(URL.fullmatch(locale[field]), f"locale {field} {locale[field]!r} is not a URL")


def refusals(tool, work_dir, good_build):
    """Each refused argument or zip: status 2, a message, and no manifests folder."""
    cases = [
        (good_build, ["example-owner"]), (good_build, ["example-owner/"]), (good_build, ["/nitscope"]),
        (good_build, ["-owner/nitscope"]), (good_build, ["owner-/nitscope"]), (good_build, ["ow--ner/nitscope"]),
        (good_build, ["own.er/nitscope"]), (good_build, ["owner/nit scope"]), (good_build, ["owner/.."]),
        (good_build, ["owner/nitscope/extra"]), (good_build, ["owner/nit$cope"]), (good_build, ["a" * 33 + "/nitscope"]),
        (good_build, []),
    ]
    missing = os.path.join(work_dir, "no-zip")
    os.makedirs(os.path.join(missing, "package"))
    cases.append((missing, [f"{OWNER}/{REPO}"]))
    for build_dir, arguments in cases:
        shutil.rmtree(os.path.join(build_dir, "package", "manifests"), ignore_errors=True)
        result = run_tool(tool, build_dir, *arguments)
        shown = f"{arguments} in {os.path.basename(build_dir)}"
        check(result.returncode == 2, f"{shown}: exit status {result.returncode}, not 2")
        check(result.stderr.strip() != "", f"{shown}: no message")
        check(not os.path.exists(os.path.join(build_dir, "package", "manifests")), f"{shown}: manifests were written")
    # An owner of exactly 32 characters is a winget identifier segment.
    check(run_tool(tool, good_build, "a" * 32 + "/nitscope").returncode == 0, "an owner of 32 characters is refused")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--package-dir", required=True, help="the Windows build's package folder")
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--description", required=True)
    parser.add_argument("--readme", required=True)
    args = parser.parse_args()

    shutil.rmtree(args.work_dir, ignore_errors=True)
    build_dir = os.path.join(args.work_dir, "build")
    package = os.path.join(build_dir, "package")
    os.makedirs(package)
    zip_name = f"nitscope-{args.version}-win64.zip"
    for name in (zip_name, zip_name + ".sha256"):
        shutil.copy2(os.path.join(args.package_dir, name), package)
    zip_path = os.path.join(package, zip_name)
    with open(zip_path, "rb") as zip_file:
        digest = hashlib.sha256(zip_file.read()).hexdigest()
    with zipfile.ZipFile(zip_path) as archive:
        entries = {info.filename for info in archive.infolist()}
        days = {datetime.datetime(*info.date_time).date() for info in archive.infolist()}
    folder = f"nitscope-{args.version}-win64"
    with open(args.readme, encoding="utf-8") as readme:
        opening = " ".join(readme.read().split("\n\n")[1].split())

    first = run_tool(args.tool, build_dir, f"{OWNER}/{REPO}")
    check(first.returncode == 0, f"exit status {first.returncode}: {first.stderr}")
    manifests = os.path.join(package, "manifests")
    texts = written_files(manifests)
    check(sorted(texts) == sorted([os.path.join("scoop", "nitscope.json")] +
                                  [os.path.join("winget", f"{OWNER}.nitscope{kind}.yaml")
                                   for kind in ("", ".installer", ".locale.en-US")]),
          f"written: {sorted(texts)}")
    if os.path.join("scoop", "nitscope.json") in texts:
        check_scoop(json.loads(texts[os.path.join("scoop", "nitscope.json")]), args.version, args.description,
                    zip_path, digest, folder, entries)
    check(len(days) == 1, f"the zip's entries are of {sorted(days)}")
    check_winget(texts, args.version, args.description, opening, zip_path, digest, entries, min(days))

    second = run_tool(args.tool, build_dir, f"{OWNER}/{REPO}")
    check(second.returncode == 0 and written_files(manifests) == texts, "a second run gave other bytes")
    # A digest file that names another zip: the manifests would not hold the published one.
    with open(zip_path + ".sha256", "w", encoding="utf-8") as wrong:
        wrong.write("0" * 64 + "  " + zip_name + "\n")
    shutil.rmtree(manifests)
    result = run_tool(args.tool, build_dir, f"{OWNER}/{REPO}")
    check(result.returncode == 2 and not os.path.exists(manifests),
          f"a zip that its .sha256 does not name: exit status {result.returncode}")
    shutil.copy2(os.path.join(args.package_dir, zip_name + ".sha256"), package)
    refusals(args.tool, args.work_dir, build_dir)

    for failure in FAILURES:
        print("FAIL: " + failure)
    if FAILURES:
        return 1
    print(f"ok: the manifests of {zip_name} for {OWNER}/{REPO} hold the zip (SHA-256 {digest})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
