#!/usr/bin/env python3
"""Writes the page's script: korvane_page.js with the scan codes of the program's keyboard header
written into its table SCAN, so that the page and the program number the extended keys alike.

usage: make_page_script.py KEYBOARD_HEADER PAGE_SCRIPT OUT_SCRIPT"""
import re
import sys

# The one line of the page's script that the table replaces.
MARKER = "const SCAN = /* platform/keyboard.h */ {};"


def read_scan_codes(header):
    text = open(header, encoding="utf-8").read()
    codes = re.findall(r"^constexpr int scan_(\w+) = (0x[0-9A-Fa-f]+);", text, re.MULTILINE)
    if not codes:
        sys.exit("make_page_script: %s names no scan code" % header)
    return codes


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    header, page, out = sys.argv[1:]
    script = open(page, encoding="utf-8").read()
    if script.count(MARKER) != 1:
        sys.exit("make_page_script: %s must hold the line %r once" % (page, MARKER))
    table = ", ".join("%s: %s" % (name, value) for name, value in read_scan_codes(header))
    with open(out, "w", encoding="utf-8") as f:
        f.write(script.replace(MARKER, "const SCAN = { %s };" % table))


main()
