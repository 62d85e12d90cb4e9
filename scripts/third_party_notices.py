#!/usr/bin/python3
"""Writes THIRD-PARTY-NOTICES.txt for the Windows zip: what buffon.exe holds
besides its own code, each with its name, version, license and the notice
its license requires, taken from the sources the build used: Debian's
qt6-base source package (its copyright file for Qt itself, and Qt's own
attribution files for the code bundled in it) and fonts-liberation2's
copyright file for the built-in font.

Usage: third_party_notices.py QT_SOURCE DEBIAN_VERSION OUTPUT
"""

import json
import pathlib
import sys

# Parts of Qt's source that buffon.exe does not hold: other platforms, and
# modules and libraries the Windows build leaves out.
NOT_BUILT = ("android", "wasm", "xcb", "cocoa", "gradle", "dbus", "network", "testlib", "libjpeg", "libpsl",
             "forkfd", "tests", "examples", "util", "cmake")


def attributions(qt_source):
    for path in sorted(qt_source.glob("src/**/qt_attribution.json")):
        parts = path.relative_to(qt_source).parts
        if any(part in NOT_BUILT for part in parts):
            continue
        entries = json.loads(path.read_text(encoding="utf-8"), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            yield path.parent, entry


def license_texts(folder, entry):
    files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])
    for name in files:
        text = (folder / name).read_text(encoding="utf-8", errors="replace").strip()
        yield name, text


def debian_paragraph(copyright_file, files_line):
    """The paragraph of a Debian copyright file that begins with files_line."""
    for paragraph in copyright_file.read_text(encoding="utf-8").split("\n\n"):
        if paragraph.startswith(files_line + "\n"):
            return paragraph
    raise SystemExit(f"{copyright_file}: no paragraph {files_line!r}")


def main():
    qt_source, debian_version, output = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    rule = "=" * 76
    out = [
        "Third-party software in buffon.exe",
        "",
        "buffon.exe is one file: besides buffon's own code (GPL-3.0-or-later, see",
        "LICENSE.txt) it holds the parts of Qt named below, built from Debian's",
        f"qt6-base source package, version {debian_version}, and the Liberation Sans font",
        "from Debian's fonts-liberation2. Each part's license and notice follow, as",
        "the sources state them.",
        "",
    ]
    qt = debian_paragraph(qt_source / "debian" / "copyright", "Files: *")
    out += [rule, f"Qt {debian_version.split('+')[0]} (qtbase): Qt Core, Qt Gui, Qt Widgets and their Windows platform", rule,
            "From Debian's copyright file of qt6-base:", "", qt, ""]
    for folder in ("LGPL-3.0-only.txt", "GPL-2.0-only.txt", "GPL-3.0-only.txt"):
        path = qt_source / "LICENSES" / folder
        if path.exists():
            out += [f"--- {folder}", path.read_text(encoding="utf-8", errors="replace").strip(), ""]
    for folder, entry in attributions(qt_source):
        name = entry.get("Name", folder.name)
        out += [rule, f"{name}" + (f", version {entry['Version']}" if entry.get("Version") else ""), rule]
        for key, label in (("QtParts", "In"), ("License", "License"), ("LicenseId", "License id"),
                           ("Homepage", "Home page"), ("Copyright", "Copyright")):
            value = entry.get(key)
            if value:
                value = ", ".join(value) if isinstance(value, list) else str(value)
                out.append(f"{label}: {value}")
        for file_name, text in license_texts(folder, entry):
            out += ["", f"--- {file_name}", text]
        out.append("")
    fonts = pathlib.Path("/usr/share/doc/fonts-liberation2/copyright")
    out += [rule, "Liberation Sans (regular and bold), from Debian's fonts-liberation2", rule,
            debian_paragraph(fonts, "Files: *"), ""]
    output.write_text("\r\n".join("\n".join(out).split("\n")) + "\r\n", encoding="utf-8")


if __name__ == "__main__":
    main()
