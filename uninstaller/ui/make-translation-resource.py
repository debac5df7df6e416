#!/usr/bin/env python3
"""Turns translations.txt (UTF-8, LF) into the bytes of the translation resource:
UTF-16 little-endian with the mark FF FE, lines ending in CR LF.

usage: make-translation-resource.py INPUT OUTPUT
"""
import sys


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8", newline="") as source:
        text = source.read()
    if text.startswith("\ufeff"):
        text = text[1:]
    lines = text.replace("\r\n", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    data = "\ufeff" + "".join(line + "\r\n" for line in lines)
    with open(sys.argv[2], "wb") as target:
        target.write(data.encode("utf-16-le"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
