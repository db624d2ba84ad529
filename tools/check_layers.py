#!/usr/bin/env python3
"""Checks that the program's layers include only downwards.

Usage: check_layers.py SRC_DIR

Every file below SRC_DIR belongs to one layer (the first rule of LAYER_OF that matches its path).
A file may include the headers of its own layer and of the layers ALLOWED names for it; only
platform/ may include the toolkit, the JPEG library, X11 or POSIX system headers; a platform
header that includes one of those is private to the platform, and the others name none of those
libraries' types. Prints one line per fault and exits 1
when there is any.
"""

import fnmatch
import os
import re
import sys

# (pattern relative to SRC_DIR, layer); the first match wins.
LAYER_OF = [
    ("platform/Types.h", "types"),
    ("platform/*", "platform"),
    ("res/*", "res"),
    ("link/DvrPacket.*", "wire"),
    ("codec/*", "codec"),
    ("controls/*", "controls"),
    ("config/*", "config"),
    ("link/*", "link"),
    ("archive/*", "archive"),
    ("monitor/*", "monitor"),
    ("app/main.cpp", "main"),
    ("app/*", "app"),
    ("CMakeLists.txt", None),
    ("*/CMakeLists.txt", None),
]

LEAF = {"types", "platform", "res", "codec", "controls", "config"}
ALLOWED = {
    "types": {"types"},
    "platform": {"types", "platform"},
    "res": {"types", "platform", "res"},
    "wire": {"types", "wire"},
    "codec": {"types", "platform", "res", "codec"},
    "controls": {"types", "platform", "res", "controls"},
    # The calendar's year box is the read-only edit of the skinned controls.
    "config": {"types", "platform", "res", "controls", "config"},
    # The link reports upward through interfaces of its own; the archive window returns to the
    # live monitor through its host interface; the monitor owns both.
    "link": {"types", "platform", "codec", "wire", "link"},
    "archive": LEAF | {"wire", "link", "archive"},
    "monitor": LEAF | {"wire", "link", "archive", "monitor"},
    "app": LEAF | {"wire", "link", "archive", "monitor", "app"},
    "main": {"types", "platform", "app"},
}

# System headers only the platform may use: Qt, TurboJPEG, libyuv, X11 and POSIX.
FOREIGN = re.compile(
    r"^(Q[A-Za-z]*|Qt[A-Za-z]*/.*|q[a-z]+\.h|turbojpeg\.h|jpeglib\.h|libyuv.*|X11/.*|xcb/.*|"
    r"sys/.*|netinet/.*|arpa/.*|net/.*|netdb\.h|poll\.h|unistd\.h|fcntl\.h|pthread\.h|"
    r"pwd\.h|strings\.h|dirent\.h|signal\.h|termios\.h|dlfcn\.h|semaphore\.h|sched\.h)$")

# Names of those libraries' types, which the platform's public headers must not show.
FOREIGN_TYPE = re.compile(r"\b(Q[A-Z]\w*|Qt::\w+|tj[A-Za-z]\w*|Display\s*\*|XID)\b")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(rel):
    for pattern, layer in LAYER_OF:
        if fnmatch.fnmatchcase(rel, pattern):
            return layer
    return "?"


def includes(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) == "<", m.group(2)


def code_lines(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            yield number, line.split("//", 1)[0]


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    src = os.path.abspath(sys.argv[1])
    files = []
    for root, _, names in os.walk(src):
        for name in sorted(names):
            files.append(os.path.relpath(os.path.join(root, name), src))
    files.sort()

    faults = []
    private = set()
    for rel in files:
        if rel.startswith("platform/") and rel.endswith(".h"):
            if any(system and FOREIGN.match(name) for _, system, name in includes(
                    os.path.join(src, rel))):
                private.add(rel)

    for rel in files:
        if rel.startswith("platform/") and rel.endswith(".h") and rel not in private:
            for number, line in code_lines(os.path.join(src, rel)):
                m = FOREIGN_TYPE.search(line)
                if m:
                    faults.append(f"src/{rel}:{number}: public header names {m.group(1)}")

    for rel in files:
        layer = layer_of(rel)
        if layer is None:
            continue
        if layer == "?":
            faults.append(f"src/{rel}: belongs to no layer (add it to {os.path.basename(__file__)})")
            continue
        for number, system, name in includes(os.path.join(src, rel)):
            where = f"src/{rel}:{number}"
            if system:
                if layer != "platform" and FOREIGN.match(name):
                    faults.append(f"{where}: <{name}> is for src/platform only")
                continue
            target = name
            if not os.path.exists(os.path.join(src, target)):
                target = os.path.normpath(os.path.join(os.path.dirname(rel), name))
            if not os.path.exists(os.path.join(src, target)):
                continue
            target_layer = layer_of(target)
            if layer != "platform" and target in private:
                faults.append(f'{where}: "{name}" is private to src/platform')
            elif target_layer not in ALLOWED[layer]:
                faults.append(f'{where}: "{name}" belongs to {target_layer}, which {layer} may not include')

    for fault in faults:
        print(fault)
    if faults:
        print(f"layer check: {len(faults)} fault(s)")
        return 1
    print(f"layer check: {len(files)} files, no fault")
    return 0


if __name__ == "__main__":
    sys.exit(main())
