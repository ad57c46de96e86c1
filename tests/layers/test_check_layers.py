#!/usr/bin/env python3
"""The layer check names each include across a forbidden edge, lets through what the
platform's public headers and the standard library give (and, to the parts written on
the public headers, their own folder's) and what the tests' driver takes from below, and
fails on an allowance entry whose edge is gone; given the build's target sources, it names
each .cpp in no target or in more than one; given the build's libraries' links, each link
to a layer not below and each library in no layer."""

import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check_layers.py"

TREE = {
    "platform/include/windows.h": "",
    "platform/include/commdlg.h": "",
    "platform/user/window.h": "",
    "platform/gdi/font.h": "",
    "platform/gdi/paint.cpp": '#include "platform/gdi/font.h"\n#include "platform/user/window.h"\n',
    "platform/gdi/relative.cpp": '#include "../user/window.h"\n',
    "platform/kernel/clock.cpp": '#include <cstdint>\n#include "platform/gdi/font.h"\n',
    "platform/present/x11/x.cpp": '#include <X11/Xlib.h>\n#include "platform/gdi/font.h"\n',
    "platform/present/headless/screen.cpp": '#include "platform/user/window.h"\n',
    "platform/testing/driver.h": "",
    "platform/testing/driver.cpp": '#include "platform/testing/driver.h"\n#include "platform/user/window.h"\n',
    "platform/user/queue.cpp": '#include "platform/testing/driver.h"\n',
    "platform/user/timers.cpp": '#include "platform/user/window.h"\n',
    "host/saver.cpp": '#include <windows.h>\n#include <cstring>\n#include <string.h>\n'
                      '#include <unistd.h>\n#include "platform/gdi/font.h"\n',
    "orbex/about.cpp": '#include "platform/include/windows.h"\n#include "platform/user/window.h"\n'
                       '#include "orbex/box.h"\n#include "platform/commdlg/parts.h"\n',
    "orbex/box.h": "",
    "platform/commdlg/parts.h": "",
    "platform/commdlg/font.cpp": '#include <windows.h>\n#include "parts.h"\n#include <vector>\n'
                                 '#include <fontconfig/fontconfig.h>\n#include "platform/gdi/font.h"\n',
    "platform/help/view.cpp": '#include <commdlg.h>\n#include "../commdlg/parts.h"\n',
    "tools/layer_allowance.txt": "# why it stays\norbex/about.cpp platform/user/window.h\n"
                                 "# why it stayed\nplatform/help/gone.cpp platform/user/window.h\n",
}

EXPECTED = [
    "host/saver.cpp:4: includes unistd.h: the program includes only the platform's public headers and the standard library",
    "host/saver.cpp:5: includes platform/gdi/font.h: the program includes only the platform's public headers",
    "orbex/about.cpp:4: includes platform/commdlg/parts.h: orbex includes only the platform's public headers and its own",
    "platform/commdlg/font.cpp:4: includes fontconfig/fontconfig.h: platform/commdlg includes only the platform's public "
    "headers, its own and the standard library",
    "platform/commdlg/font.cpp:5: includes platform/gdi/font.h: platform/commdlg includes only the platform's public headers "
    "and its own",
    "platform/gdi/paint.cpp:2: includes platform/user/window.h: GDI includes nothing of the window system",
    "platform/gdi/relative.cpp:1: includes platform/user/window.h: GDI includes nothing of the window system",
    "platform/help/view.cpp:2: includes platform/commdlg/parts.h: platform/help includes only the platform's public headers "
    "and its own",
    "platform/kernel/clock.cpp:2: includes platform/gdi/font.h: the kernel includes nothing of the layers above it",
    "platform/present/headless/screen.cpp:1: includes platform/user/window.h: a presentation includes nothing of the window system",
    "platform/user/queue.cpp:1: includes platform/testing/driver.h: the layer includes nothing of the tests' driver above it",
    "{allowance}: platform/help/gone.cpp no longer includes platform/user/window.h; remove it from the allowance",
]


# The native build's sources, a skipped folder's, a build tree's and a generated one outside
# the tree do not count; a skipped folder's subfolders do. "{root}" is the tree's root.
SOURCES_TREE = {
    "platform/kernel/file.cpp": "",
    "platform/gdi/font.cpp": "",
    "tests/unit/gdi/font_test.cpp": "",
    "platform/native/startup.cpp": "",
    "tests/native/probe.cpp": "",
    "bench/text.cpp": "",
    "bench/x11/floor.cpp": "",
    "build-asan/generated/tables.cpp": "",
    "sources.txt": "quoravel_kernel\t{root}/platform/kernel/file.cpp\n"
                   "test_gdi\t{root}/tests/unit/gdi/font_test.cpp\n"
                   "test_fonts\t{root}/tests/unit/gdi/font_test.cpp\n"
                   "quoravel_resources\t/elsewhere/generated/tables.cpp\n",
}

SOURCES_EXPECTED = [
    "bench/x11/floor.cpp: in no target of the build",
    "platform/gdi/font.cpp: in no target of the build",
    "tests/unit/gdi/font_test.cpp: in 2 targets (test_fonts, test_gdi)",
]


# Links up, sideways, down, and from and to libraries in no layer.
LINKS_TREE = {
    "links.txt": "quoravel_gdi\tquoravel_kernel\tquoravel_user\n"
                 "quoravel_present_x11\tquoravel_present_headless\tquoravel_gdi\n"
                 "quoravel_kernel\n"
                 "quoravel_fonts\tquoravel_kernel\n"
                 "quoravel_help\tquoravel_widgets\n",
}

LINKS_EXPECTED = [
    "quoravel_fonts: in no layer of LIBRARY_LAYERS in tools/check_layers.py",
    "quoravel_gdi (GDI) links quoravel_user (the presentations and the window system), which is not below it",
    "quoravel_present_x11 (the presentations and the window system) links quoravel_present_headless "
    "(the presentations and the window system), which is not below it",
    "quoravel_widgets: in no layer of LIBRARY_LAYERS in tools/check_layers.py",
]


def failure(tree, arguments, expected):
    """What went wrong when the check does not fail on the tree with exactly the lines expected."""
    with tempfile.TemporaryDirectory() as directory:
        root = pathlib.Path(directory)
        for name, text in tree.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text.replace("{root}", str(root)))
        run = subprocess.run([sys.executable, str(CHECKER), "--root", str(root)]
                             + [argument.replace("{root}", str(root)) for argument in arguments],
                             capture_output=True, text=True)
        expected = [line.format(allowance=root / "tools" / "layer_allowance.txt") for line in expected]
        if run.returncode == 1 and run.stdout.splitlines() == expected:
            return None
        return f"exit code {run.returncode}, output:\n{run.stdout}{run.stderr}\nexpected:\n" + "\n".join(expected)


def main():
    failures = [failure(TREE, [], EXPECTED),
                failure(SOURCES_TREE, ["--sources", "{root}/sources.txt", "--skip", "bench"], SOURCES_EXPECTED),
                failure(LINKS_TREE, ["--links", "{root}/links.txt"], LINKS_EXPECTED)]
    failures = [f for f in failures if f]
    for f in failures:
        print(f)
    if failures:
        return 1
    print("the layer check names every forbidden include, every stale allowance, every source in no target "
          "or in two and every link to a layer not below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
