#!/usr/bin/env python3
"""The layer check names each include across a forbidden edge, lets through what the
platform's public headers and the standard library give (and, to the parts written on
the public headers, their own folder's), and fails on an allowance entry whose edge is
gone."""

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
    "{allowance}: platform/help/gone.cpp no longer includes platform/user/window.h; remove it from the allowance",
]


def main():
    with tempfile.TemporaryDirectory() as directory:
        root = pathlib.Path(directory)
        for name, text in TREE.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        run = subprocess.run([sys.executable, str(CHECKER), "--root", str(root)],
                             capture_output=True, text=True)
        expected = [line.format(allowance=root / "tools" / "layer_allowance.txt") for line in EXPECTED]
        got = run.stdout.splitlines()
        if run.returncode != 1 or got != expected:
            print(f"exit code {run.returncode}, output:\n{run.stdout}{run.stderr}\nexpected:\n" + "\n".join(expected))
            return 1
    print("the layer check names every forbidden include and every stale allowance")
    return 0


if __name__ == "__main__":
    sys.exit(main())
