#!/usr/bin/env python3
"""Builds resources/QUORAVEL.DAT from resources/cookies.txt.

The text source holds one cookie per block, blocks separated by a line that is only "%";
notes starting with "#" may come before the first "%". The cookie file is Windows-1252
text: each cookie is a marker line (the byte 0x01 alone) and then its text lines, every
line ended by CR LF.

    tools/make_cookies.py [SOURCE.txt [OUTPUT.DAT]]
"""
import sys

MARKER = b"\x01"
MAX_LINES = 6
MAX_WIDTH = 70


def read_cookies(source):
    with open(source, encoding="utf-8") as f:
        lines = f.read().split("\n")
    while lines and lines[0].startswith("#"):
        lines.pop(0)
    if not lines or lines[0] != "%":
        raise SystemExit(f"{source}:1: the cookies must start with a '%' line")
    cookies, current, start = [], [], 2
    for number, line in enumerate(lines[1:], start=2):
        if line == "%":
            cookies.append((start, current))
            current, start = [], number + 1
        else:
            current.append(line.rstrip())
    cookies.append((start, current))
    return [(start, _trim(text)) for start, text in cookies]


def _trim(text):
    while text and not text[-1]:
        text.pop()
    return text


def encode(source, cookies):
    out = bytearray()
    for start, text in cookies:
        if not 1 <= len(text) <= MAX_LINES:
            raise SystemExit(f"{source}:{start}: a cookie has 1 to {MAX_LINES} lines, this one {len(text)}")
        out += MARKER + b"\r\n"
        for offset, line in enumerate(text):
            where = f"{source}:{start + offset}"
            if len(line) > MAX_WIDTH:
                raise SystemExit(f"{where}: line is longer than {MAX_WIDTH} characters")
            try:
                data = line.encode("cp1252")
            except UnicodeEncodeError as e:
                raise SystemExit(f"{where}: {e.object[e.start]!r} has no Windows-1252 form")
            if any(b < 0x20 and b != 0x09 for b in data):
                raise SystemExit(f"{where}: control characters are not text")
            out += data + b"\r\n"
    return bytes(out)


def main(argv):
    source = argv[0] if argv else "resources/cookies.txt"
    output = argv[1] if len(argv) > 1 else "resources/QUORAVEL.DAT"
    data = encode(source, read_cookies(source))
    with open(output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1:])
