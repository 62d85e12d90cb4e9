#!/usr/bin/python3
"""Writes THIRD-PARTY-NOTICES.txt for the Windows zip: what buffon.exe holds
besides its own code, each part with its license and the notices its license
requires, and nothing the exe does not hold.

What the exe holds is read from its link map (ld -Map): every archive member
and object file the linker put in. Each Qt object is traced to its source
file in Debian's qt6-base source, and the paragraphs of Debian's copyright
file that cover those files give the holders; Qt's attribution files give
the code bundled in Qt, where they cover a linked file. The MinGW-w64
runtime, winpthreads and GCC's runtime (libgcc, libstdc++) are named from the
copyright files of the Debian packages their archives come from. The font
comes from fonts-liberation2's copyright file.

Usage: third_party_notices.py QT_SOURCE DEBIAN_VERSION LINK_MAP OUTPUT
       third_party_notices.py --web QT_SOURCE DEBIAN_VERSION OUTPUT (the page's)
"""

import fnmatch
import functools
import json
import os
import pathlib
import re
import subprocess
import sys

RULE = "=" * 76

# Where the sources of each static Qt archive lie, most likely first: an
# object's name is its source's base name, which a few folders share.
QT_ARCHIVE_FOLDERS = {
    "Qt6Core": ("src/corelib", "src/3rdparty"),
    "Qt6Gui": ("src/gui", "src/3rdparty"),
    "Qt6Widgets": ("src/widgets", "src/3rdparty"),
    "Qt6EntryPoint": ("src/entrypoint", ),
    "qwindows": ("src/plugins/platforms/windows", "src/gui", "src/3rdparty"),
    "qwindowsvistastyle": ("src/plugins/styles", ),
    "qico": ("src/plugins/imageformats", ),
    "qgif": ("src/plugins/imageformats", ),
    "Qt6BundledHarfbuzz": ("src/3rdparty/harfbuzz-ng", ),
    "Qt6BundledFreetype": ("src/3rdparty/freetype", ),
    "Qt6BundledPcre2": ("src/3rdparty/pcre2", ),
    "Qt6BundledLibpng": ("src/3rdparty/libpng", ),
    "Qt6BundledZLIB": ("src/3rdparty/zlib", ),
}
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".mm")


def linked_files(link_map):
    """The archive members (archive, member) and the loose object files the
    link map says were linked."""
    members, objects = set(), set()
    member_line = re.compile(r"^(\S+\.a)\(([^)]+)\)")
    with open(link_map, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            if line.startswith("Discarded input sections") or line.startswith("Memory Configuration"):
                break
            found = member_line.match(line)
            if found:
                members.add((os.path.normpath(found.group(1)), found.group(2)))
    with open(link_map, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            if line.startswith("LOAD ") and line.rstrip().endswith(".o"):
                objects.add(os.path.normpath(line[5:].strip()))
    if not members:
        raise SystemExit(f"{link_map}: no archive members: not a GNU ld link map")
    return members, objects


def archive_name(path):
    name = pathlib.Path(path).name
    return name[3:-2] if name.startswith("lib") else name[:-2]


class QtSources:
    """Qt's source files by base name."""

    def __init__(self, qt_source):
        self.root = qt_source
        self.by_name = {}
        for folder, _, names in sorted(os.walk(qt_source / "src")):
            for name in sorted(names):
                if name.endswith(SOURCE_SUFFIXES):
                    relative = pathlib.Path(folder, name).relative_to(qt_source).as_posix()
                    self.by_name.setdefault(name, []).append(relative)

    def sources_of(self, archive, member):
        """The source files an object of a Qt archive was built from; none for
        moc's and rcc's generated code, which Qt's own Files: * covers."""
        source = re.sub(r"\.obj$", "", member)
        candidates = self.by_name.get(source, [])
        for folder in QT_ARCHIVE_FOLDERS.get(archive, ()):
            inside = [path for path in candidates if path.startswith(folder + "/")]
            if inside:
                return self.with_headers(inside)
        return self.with_headers(candidates)

    def with_headers(self, files):
        """The files and their own headers beside them (qfoo.h, qfoo_p.h),
        whose inline code is compiled into the same object."""
        found = list(files)
        for path in files:
            stem = pathlib.PurePosixPath(path).with_suffix("")
            for header in (f"{stem}.h", f"{stem}_p.h"):
                if (self.root / header).is_file():
                    found.append(header)
        return found


def debian_paragraphs(copyright_file):
    text = pathlib.Path(copyright_file).read_text(encoding="utf-8")
    return [paragraph.strip("\n") for paragraph in re.split(r"\n\s*\n", text) if paragraph.strip()]


def field(paragraph, name):
    """A field of a Debian copyright paragraph, its continuation lines joined."""
    found = re.search(rf"^{name}:(.*(?:\n[ \t].*)*)", paragraph, re.M)
    return found.group(1).strip() if found else ""


def covering_paragraphs(paragraphs, files):
    """The Files paragraphs that cover the files: as Debian's format says,
    the last paragraph whose pattern matches a file is the one for it."""
    patterns = [(index, field(paragraph, "Files").split()) for index, paragraph in enumerate(paragraphs)
                if paragraph.startswith("Files:")]
    chosen = set()
    for path in files:
        last = None
        for index, globs in patterns:
            if any(fnmatch.fnmatchcase(path, glob) for glob in globs):
                last = index
        if last is not None:
            chosen.add(last)
    return sorted(chosen)


def license_paragraphs(paragraphs, chosen):
    """The stand-alone License paragraphs that the chosen paragraphs name."""
    names = set()
    for index in chosen:
        names.update(re.split(r"\s+(?:or|and)\s+|,\s*", field(paragraphs[index], "License").splitlines()[0]))
    return [paragraph for paragraph in paragraphs
            if paragraph.startswith("License:") and field(paragraph, "License").splitlines()[0] in names]


def qt_attributions(qt_source, files):
    """Qt's attribution entries whose code is among the linked files."""
    for path in sorted(qt_source.glob("src/**/qt_attribution.json")):
        folder = path.parent.relative_to(qt_source).as_posix() + "/"
        inside = [name[len(folder):] for name in files if name.startswith(folder)]
        if not inside:
            continue
        entries = json.loads(path.read_text(encoding="utf-8"), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            if covers(path.parent, entry, inside):
                yield path.parent, entry


def covers(folder, entry, inside):
    """Whether an attribution entry covers one of the linked files of its
    folder: its Files list them, or its Path names their folder or (as a
    header) the file itself."""
    listed = entry.get("Files")
    if listed:
        listed = listed.split() if isinstance(listed, str) else listed
        return any(pathlib.PurePosixPath(name).name in listed or name in listed for name in inside)
    path = entry.get("Path", "").strip("/")
    if not path or path == ".":
        return True
    if any(name.startswith(path + "/") for name in inside):
        return True
    if pathlib.PurePosixPath(path).suffix == "":
        return False
    stem = re.sub(r"_p$", "", pathlib.PurePosixPath(path).stem)
    if any(pathlib.PurePosixPath(name).stem == stem for name in inside):
        return True
    # A file that a linked file includes whole, as a table.
    include = f'#include "{pathlib.PurePosixPath(path).name}"'
    return any(include in (folder / name).read_text(encoding="utf-8", errors="replace") for name in inside)


def attribution_text(folder, entry):
    name = entry.get("Name", folder.name)
    out = [RULE, f"{name}" + (f", version {entry['Version']}" if entry.get("Version") else ""), RULE]
    for key, label in (("QtParts", "In"), ("License", "License"), ("LicenseId", "License id"),
                       ("Homepage", "Home page"), ("Copyright", "Copyright")):
        value = entry.get(key)
        if value:
            value = ", ".join(value) if isinstance(value, list) else str(value)
            out.append(f"{label}: {value}")
    files = entry.get("LicenseFiles") or ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])
    for file_name in files:
        text = (folder / file_name).read_text(encoding="utf-8", errors="replace").strip()
        out += ["", f"--- {file_name}", text]
    return out + [""]


GCC_RUNTIME = re.compile(r"^(libgcc.*|libstdc\+\+.*|libsupc\+\+.*|crtbegin\.o|crtend\.o)$")


@functools.lru_cache(maxsize=None)
def debian_package(path):
    """The Debian package that installed a file, and its copyright file."""
    result = subprocess.run(["dpkg", "-S", os.path.realpath(path)], capture_output=True, text=True)
    if result.returncode != 0:
        raise SystemExit(f"{path} is linked into buffon.exe but no Debian package holds it")
    package = result.stdout.split(":")[0]
    return package, pathlib.Path("/usr/share/doc") / package / "copyright"


def section(text, start, end):
    """The part of a copyright file from the line starting with start to the
    line before the one starting with end."""
    found = re.search(rf"^{re.escape(start)}.*?(?=^{re.escape(end)})", text, re.M | re.S)
    if not found:
        raise SystemExit(f"no section {start!r} .. {end!r} in a toolchain copyright file")
    return found.group(0).strip()


def mingw_notice(copyright_file, archives):
    """The MinGW-w64 runtime (its startup code, C runtime glue, import
    libraries) and winpthreads: the copyright file's paragraphs for the crt
    and winpthreads sources, and the licenses they name."""
    paragraphs = debian_paragraphs(copyright_file)
    chosen = []
    for index, paragraph in enumerate(paragraphs):
        globs = field(paragraph, "Files").split() if paragraph.startswith("Files:") else []
        if globs == ["*"] or any(
                glob.startswith("mingw-w64-crt/") and not glob.startswith("mingw-w64-crt/profile/") or
                glob.startswith("mingw-w64-libraries/winpthreads/") and "tests" not in glob for glob in globs):
            chosen.append(index)
    out = [RULE, "MinGW-w64 runtime and winpthreads (statically linked)", RULE,
           "Linked from: " + ", ".join(sorted(archives)), f"From Debian's {copyright_file}:", ""]
    out += [paragraphs[index] + "\n" for index in chosen]
    out += [paragraph + "\n" for paragraph in license_paragraphs(paragraphs, chosen)]
    return out


def gcc_notice(copyright_file, archives):
    text = pathlib.Path(copyright_file).read_text(encoding="utf-8")
    return [RULE, "GCC runtime: libgcc and libstdc++ (statically linked)", RULE,
            "Linked from: " + ", ".join(sorted(archives)), f"From Debian's {copyright_file}:", "",
            section(text, "The following runtime libraries are licensed", "The libbacktrace library"), "",
            section(text, "GCC RUNTIME LIBRARY EXCEPTION", "libquadmath/"), "",
            "The GNU General Public License, version 3, is LICENSE.txt beside this file.", ""]


def qt_notice(qt_source, debian_version, qt_files, parts, linked_from, files_said="source files linked"):
    """Qt's part: Debian's paragraphs for the files, the licenses they name,
    and Qt's attributions that cover them."""
    paragraphs = debian_paragraphs(qt_source / "debian" / "copyright")
    chosen = covering_paragraphs(paragraphs, qt_files)
    out = [RULE, f"Qt {debian_version.split('+')[0]} (qtbase): {parts}", RULE, linked_from,
           f"From Debian's copyright file of qt6-base, the paragraphs for the {len(qt_files)} {files_said}:", ""]
    out += [paragraphs[index] + "\n" for index in chosen]
    out += [paragraph + "\n" for paragraph in license_paragraphs(paragraphs, chosen)]
    for name in ("LGPL-3.0-only.txt", "GPL-2.0-only.txt", "GPL-3.0-only.txt"):
        path = qt_source / "LICENSES" / name
        if path.exists():
            out += [f"--- {name}", path.read_text(encoding="utf-8", errors="replace").strip(), ""]
    for folder, entry in qt_attributions(qt_source, qt_files):
        out += attribution_text(folder, entry)
    return out


def font_notice():
    fonts = pathlib.Path("/usr/share/doc/fonts-liberation2/copyright")
    return [RULE, "Liberation Sans (regular and bold), from Debian's fonts-liberation2", RULE,
            next(p for p in debian_paragraphs(fonts) if p.startswith("Files: *\n")), ""]


def write(output, out):
    output.write_text("\r\n".join("\n".join(out).split("\n")) + "\r\n", encoding="utf-8")


# The page's Qt: wasm-ld's link map is not ld's, so the page names every
# source file of the Qt folders it links from (more than it holds, never
# less); its C and C++ runtime is emscripten's, named by Debian's emscripten
# copyright file whole.
WEB_QT_FOLDERS = ("src/corelib", "src/gui", "src/widgets", "src/opengl", "src/plugins/platforms/wasm",
                  "src/plugins/imageformats/gif", "src/plugins/imageformats/ico", "src/3rdparty/harfbuzz-ng",
                  "src/3rdparty/freetype", "src/3rdparty/pcre2", "src/3rdparty/libpng", "src/3rdparty/zlib",
                  "src/3rdparty/double-conversion", "src/3rdparty/md4c", "src/3rdparty/forkfd", "src/3rdparty/sha3",
                  "src/3rdparty/tinycbor", "src/3rdparty/easing", "src/3rdparty/icc", "src/3rdparty/rfc6234",
                  "src/3rdparty/blake2")


def web_main(qt_source, debian_version, output):
    qt_files = sorted(path.relative_to(qt_source).as_posix() for folder in WEB_QT_FOLDERS
                      if (qt_source / folder).is_dir() for path in (qt_source / folder).rglob("*") if path.is_file())
    emscripten = pathlib.Path("/usr/share/doc/emscripten/copyright")
    out = [
        "Third-party software in buffon.wasm",
        "",
        "buffon.wasm holds, besides buffon's own code (GPL-3.0-or-later, see",
        "LICENSE.txt), parts of Qt built from Debian's qt6-base source package,",
        f"version {debian_version}, the C and C++ runtime of Debian's emscripten it",
        "was built with, and the Liberation Sans font from Debian's",
        "fonts-liberation2. Each part's license and notice follow, as the sources",
        "state them.",
        "",
    ]
    out += qt_notice(qt_source, debian_version, qt_files, "Qt Core, Qt Gui, Qt Widgets and their browser platform",
                     "From the folders: " + ", ".join(WEB_QT_FOLDERS), "files of those folders")
    out += [RULE, "The C and C++ runtime of emscripten (musl, libc++, libc++abi, compiler-rt)", RULE,
            f"From Debian's {emscripten}:", "", emscripten.read_text(encoding="utf-8"), ""]
    out += font_notice()
    write(output, out)


def main():
    if sys.argv[1] == "--web":
        web_main(pathlib.Path(sys.argv[2]), sys.argv[3], pathlib.Path(sys.argv[4]))
        return
    qt_source, debian_version = pathlib.Path(sys.argv[1]), sys.argv[2]
    link_map, output = sys.argv[3], pathlib.Path(sys.argv[4])
    members, objects = linked_files(link_map)
    qt_prefix = None
    qt_files, toolchain = set(), {}
    sources = QtSources(qt_source)
    for archive, member in sorted(members):
        name = archive_name(archive)
        if name in QT_ARCHIVE_FOLDERS:
            qt_files.update(sources.sources_of(name, member))
        elif not archive.startswith("src/") and "/buffon_" not in archive:
            package, copyright_file = debian_package(archive)
            toolchain.setdefault(copyright_file, set()).add(pathlib.Path(archive).name)
    for path in objects:
        if os.path.isabs(path):
            package, copyright_file = debian_package(path)
            toolchain.setdefault(copyright_file, set()).add(pathlib.Path(path).name)
    unknown = sorted({archive_name(archive) for archive, _ in members if "qt-" in archive and "/lib" in archive} -
                     set(QT_ARCHIVE_FOLDERS))
    if unknown:
        raise SystemExit(f"Qt archives linked that the notices do not know: {unknown}")

    out = [
        "Third-party software in buffon.exe",
        "",
        "buffon.exe is one file: besides buffon's own code (GPL-3.0-or-later, see",
        "LICENSE.txt) it holds the parts of Qt named below, built from Debian's",
        f"qt6-base source package, version {debian_version}, the runtime of the",
        "MinGW-w64 toolchain and GCC it was built with, and the Liberation Sans font",
        "from Debian's fonts-liberation2. Each part's license and notice follow, as",
        "the sources state them.",
        "",
    ]
    qt_archives = sorted({archive_name(archive) for archive, _ in members if archive_name(archive) in QT_ARCHIVE_FOLDERS})
    out += qt_notice(qt_source, debian_version, qt_files, "Qt Core, Qt Gui, Qt Widgets and their Windows platform",
                     "Linked from: " + ", ".join(f"lib{name}.a" for name in qt_archives))
    for copyright_file, archives in sorted(toolchain.items()):
        runtime = {name for name in archives if not GCC_RUNTIME.match(name)}
        if runtime:
            out += mingw_notice(copyright_file, runtime)
    gcc = {name for archives in toolchain.values() for name in archives if GCC_RUNTIME.match(name)}
    if gcc:
        # libgcc and libstdc++ come from two packages of one GCC source, with one copyright file.
        copyright_file = min(path for path, archives in toolchain.items() if archives & gcc)
        out += gcc_notice(copyright_file, gcc)
    out += font_notice()
    write(output, out)


if __name__ == "__main__":
    main()
