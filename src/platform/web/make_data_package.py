#!/usr/bin/env python3
"""Packs the data files for the page into one file that it fetches at its start: a header line,
a line "NAME SIZE" for each file, an empty line, then the files' bytes one after the other. The
same files give the same bytes, wherever they are packed.

usage: make_data_package.py OUTPUT FILE..."""
import os
import sys

HEADER = b"KORVANE-DATA 1\n"


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    output, files = sys.argv[1], sys.argv[2:]
    index, contents = [HEADER], []
    for path in files:
        name = os.path.basename(path)
        if not name.isascii() or " " in name or "\n" in name:
            sys.exit("make_data_package.py: %s: a data file's name is one word of ASCII" % path)
        with open(path, "rb") as f:
            data = f.read()
        index.append(b"%s %d\n" % (name.encode("ascii"), len(data)))
        contents.append(data)
    partial = output + ".part"
    with open(partial, "wb") as f:
        f.write(b"".join(index) + b"\n" + b"".join(contents))
    os.replace(partial, output)


main()
