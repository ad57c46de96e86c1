#!/usr/bin/env python3
"""Fails on an #include that crosses a forbidden edge between the layers.

The kernel and GDI sit below the window system, the presentations are sinks and sources
that never reach into it, the tests' driver sits above them all, and the program sees only
the platform's public headers, as do the common dialogs, help and ORBEX, besides their own
folder's headers. Each
offending include is printed as FILE:LINE. Edges that are known and not yet removed are
listed in an allowance file, each with its reason; an allowed edge that is gone is an
error too, so that the list can only shrink.

With --sources it checks instead that every .cpp of the tree is in exactly one target of
the build, as the build's list of its targets' sources says: the source lists are written
out by hand, so a new file that no list names would otherwise go unbuilt unnoticed.

With --links it checks instead that each library of the build links only libraries of
layers below its own, as the build's list of its libraries' links says.
"""

import argparse
import collections
import os
import pathlib
import re
import sys

PROGRAM_DIRS = ("host", "display", "setup", "password")
PUBLIC_DIR = "platform/include"
# Parts written against the public headers as a program is, each keeping to its own folder.
PUBLIC_API_DIRS = ("platform/commdlg", "platform/help", "orbex")
SOURCE_SUFFIXES = {".cpp", ".h"}

# The C headers a program may take from the compiler; the C++ library's headers have no
# suffix. Anything else from the system (Xlib, FreeType, POSIX) belongs to the layer.
STANDARD_C_HEADERS = {
    "assert.h", "ctype.h", "errno.h", "float.h", "limits.h", "math.h", "stdarg.h",
    "stddef.h", "stdint.h", "stdio.h", "stdlib.h", "string.h", "time.h",
}

# (folder the including file is in, folders it must not include from, what the rule says)
RULES = [
    ("platform/kernel", ("platform/user", "platform/gdi", "platform/present",
                         "platform/commdlg", "platform/help"),
     "the kernel includes nothing of the layers above it"),
    ("platform/gdi", ("platform/user",), "GDI includes nothing of the window system"),
    ("platform/present", ("platform/user",), "a presentation includes nothing of the window system"),
]
# The tests' driver sits above the whole layer; only tests, benchmarks and tools use it.
# (The parts on the public headers cannot reach it anyway.)
RULES += [(folder, ("platform/testing",), "the layer includes nothing of the tests' driver above it")
          for folder in ("platform/kernel", "platform/gdi", "platform/user", "platform/present")]

# The native build is a project of its own with its own lists, for itself and its tests.
NATIVE_DIRS = ("platform/native", "tests/native")

# The build's libraries, bottom up; a library may link only those of the groups before its
# own. A library in no group fails, so that a new one is given its place.
LIBRARY_LAYERS = [
    ("the kernel", ("quoravel_kernel",)),
    ("GDI", ("quoravel_gdi",)),
    ("the presentation interface", ("quoravel_present",)),
    ("the presentations and the window system", ("quoravel_present_headless", "quoravel_present_x11",
                                                 "quoravel_user")),
    ("what builds on the window system", ("quoravel_commdlg", "quoravel_help", "orbex", "quoravel_testing")),
    ("the program's resources and its reading of the cookie file", ("quoravel_resources", "quoravel_cookie_file")),
    ("the program", ("quoravel_program",)),
    ("the tools and the start-up's parts", ("quoravel_cookies", "quoravel_idle", "quoravel_rc", "quoravel_startup",
                                            "quoravel_xscreensaver_arguments")),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def resolve(root, including, quote, name):
    """The included file relative to root, or None when it comes from the system."""
    candidates = [including.parent / name] if quote == '"' else []
    candidates += [root / name, root / PUBLIC_DIR / name]
    for candidate in candidates:
        if candidate.is_file():
            return candidate.resolve().relative_to(root.resolve()).as_posix()
    return None


def standard_header(name):
    return "/" not in name and ("." not in name or name in STANDARD_C_HEADERS)


def program_violation(target, name):
    if target is None:
        if standard_header(name):
            return None
        return "the program includes only the platform's public headers and the standard library"
    if under(target, PUBLIC_DIR) or any(under(target, d) for d in PROGRAM_DIRS):
        return None
    return "the program includes only the platform's public headers"


def public_api_violation(folder, target, name):
    if target is None:
        if standard_header(name):
            return None
        return f"{folder} includes only the platform's public headers, its own and the standard library"
    if under(target, PUBLIC_DIR) or under(target, folder):
        return None
    return f"{folder} includes only the platform's public headers and its own"


def layer_violation(source, target):
    if target is None:
        return None
    for folder, forbidden, why in RULES:
        if under(source, folder) and any(under(target, f) for f in forbidden):
            return why
    return None


def violations(root):
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        source = path.relative_to(root).as_posix()
        in_program = any(under(source, d) for d in PROGRAM_DIRS)
        confined = next((d for d in PUBLIC_API_DIRS if under(source, d)), None)
        if not in_program and not confined and not under(source, "platform"):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, name = match.groups()
            target = resolve(root, path, quote, name)
            if confined:
                why = public_api_violation(confined, target, name)
            elif in_program:
                why = program_violation(target, name)
            else:
                why = layer_violation(source, target)
            if why:
                yield source, number, target or name, why


def read_allowance(path):
    """Lines of 'FILE INCLUDED' after the comment that says why; '#' starts a comment."""
    allowed = set()
    for line in path.read_text(encoding="utf-8").splitlines():
        line = line.split("#", 1)[0].strip()
        if line:
            source, target = line.split()
            allowed.add((source, target))
    return allowed


def tree_sources(root):
    """Every .cpp under root outside the build trees and hidden folders, relative to root."""
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith((".", "build")))
        for name in sorted(files):
            if name.endswith(".cpp"):
                yield (pathlib.Path(folder) / name).relative_to(root).as_posix()


def source_violations(root, listing, skipped):
    """Lines of 'TARGET<tab>PATH' against the tree; files directly in a skipped folder
    belong to targets this build does not configure."""
    owners = collections.defaultdict(list)
    for line in listing.read_text(encoding="utf-8").splitlines():
        target, path = line.split("\t")
        try:
            source = pathlib.Path(path).resolve().relative_to(root.resolve()).as_posix()
        except ValueError:
            continue  # generated in the build tree
        owners[source].append(target)
    for source in tree_sources(root):
        if any(under(source, d) for d in NATIVE_DIRS) or source.rpartition("/")[0] in skipped:
            continue
        targets = owners.get(source, [])
        if not targets:
            yield f"{source}: in no target of the build"
        elif len(targets) > 1:
            yield f"{source}: in {len(targets)} targets ({', '.join(sorted(targets))})"


def link_violations(listing):
    """Lines of 'LIBRARY<tab>LINKED<tab>...' naming the libraries of ours each one links."""
    rank = {name: number for number, (_, names) in enumerate(LIBRARY_LAYERS) for name in names}
    for line in listing.read_text(encoding="utf-8").splitlines():
        library, *links = line.split("\t")
        for name in [library] + links:
            if name not in rank:
                yield f"{name}: in no layer of LIBRARY_LAYERS in tools/check_layers.py"
        for link in links:
            if library in rank and link in rank and rank[link] >= rank[library]:
                yield (f"{library} ({LIBRARY_LAYERS[rank[library]][0]}) links {link} "
                       f"({LIBRARY_LAYERS[rank[link]][0]}), which is not below it")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", type=pathlib.Path, default=pathlib.Path(__file__).resolve().parent.parent)
    parser.add_argument("--allowance", type=pathlib.Path,
                        help="known edges still to remove (default: tools/layer_allowance.txt under the root)")
    parser.add_argument("--sources", type=pathlib.Path,
                        help="the build's list of its targets' sources: check those instead of the includes")
    parser.add_argument("--links", type=pathlib.Path,
                        help="the build's list of its libraries' links: check those instead of the includes")
    parser.add_argument("--skip", action="append", default=[],
                        help="a folder whose files this build does not configure (with --sources)")
    args = parser.parse_args()
    if args.sources:
        failed = False
        for problem in source_violations(args.root, args.sources, set(args.skip)):
            print(problem)
            failed = True
        if not failed:
            print(f"every .cpp is in exactly one target (listed in {args.sources})")
        return 1 if failed else 0
    if args.links:
        problems = sorted(set(link_violations(args.links)))
        for problem in problems:
            print(problem)
        if not problems:
            print(f"every library links only layers below its own (listed in {args.links})")
        return 1 if problems else 0

    allowance = args.allowance or args.root / "tools" / "layer_allowance.txt"
    allowed = read_allowance(allowance) if allowance.is_file() else set()

    failed = False
    seen = set()
    for source, number, target, why in violations(args.root):
        seen.add((source, target))
        if (source, target) not in allowed:
            print(f"{source}:{number}: includes {target}: {why}")
            failed = True
    for source, target in sorted(allowed - seen):
        print(f"{allowance}: {source} no longer includes {target}; remove it from the allowance")
        failed = True
    if not failed:
        print(f"no include crosses a forbidden edge ({len(allowed)} allowed, listed in {allowance})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
