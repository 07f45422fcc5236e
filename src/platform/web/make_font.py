#!/usr/bin/env python3
"""Writes the page's font table: 256 glyphs of 8x16 pixels (16 bytes each, top row first, bit 7
leftmost) in code page 437 order, taken from Debian's VGA-design console fonts, and the fonts'
licence notice beside it.

usage: make_font.py CP437_HEADER FONT_DIR COPYRIGHT_GZ OUT_TABLE OUT_NOTICE"""
import gzip
import os
import re
import sys

# No single file has every glyph: the first file that draws a code point gives it. The Greek
# and Cyrillic sets come first because they draw the triangles as triangles.
FONT_FILES = ["FullGreek-VGA16", "FullCyrSlav-VGA16", "Uni2-VGA16", "Lat15-VGA16",
              "CyrKoi-VGA16", "Arabic-VGA16"]
# Code points that none of them draws, and the nearest one that they do.
STAND_INS = {0x25BA: 0x25B6, 0x25C4: 0x25C0}


def read_cp437(header):
    text = open(header, encoding="utf-8").read()
    table = text[text.index("cp437_to_unicode"):]
    table = table[table.index("{") + 1:table.index("};")]
    table = re.sub(r"//[^\n]*", "", table)
    codes = [int(value, 16) for value in re.findall(r"0x[0-9A-Fa-f]+", table)]
    if len(codes) != 256:
        sys.exit("make_font: %s holds %d code points, not 256" % (header, len(codes)))
    return codes


def read_psf1(path):
    """The glyphs of a PSF1 font with a Unicode table, as {code point: 16 bytes}."""
    data = gzip.open(path).read()
    if data[0:2] != b"\x36\x04":
        sys.exit("make_font: %s is not a PSF1 font" % path)
    mode, height = data[2], data[3]
    count = 512 if mode & 1 else 256
    if height != 16 or not mode & 2:
        sys.exit("make_font: %s is not 8x16 with a Unicode table" % path)
    glyphs = {}
    offset = 4 + count * height
    for glyph in range(count):
        bitmap = data[4 + glyph * height:4 + (glyph + 1) * height]
        in_sequence = False
        while True:
            value = data[offset] | data[offset + 1] << 8
            offset += 2
            if value == 0xFFFF:
                break
            if value == 0xFFFE:
                in_sequence = True  # combining sequences follow: not single code points
            elif not in_sequence:
                glyphs.setdefault(value, bitmap)
    return glyphs


def main():
    header, font_dir, copyright_gz, out_table, out_notice = sys.argv[1:6]
    fonts = [read_psf1(os.path.join(font_dir, name + ".psf.gz")) for name in FONT_FILES]
    table = bytearray()
    for byte, code in enumerate(read_cp437(header)):
        if byte == 0 or code in (0x20, 0xA0):
            table += bytes(16)
            continue
        code = STAND_INS.get(code, code)
        bitmap = next((font[code] for font in fonts if code in font), None)
        if bitmap is None:
            sys.exit("make_font: no console font draws U+%04X (byte %02X)" % (code, byte))
        table += bitmap
    with open(out_table, "wb") as out:
        out.write(table)
    notice = gzip.open(copyright_gz).read().decode("utf-8")
    with open(out_notice, "w", encoding="utf-8") as out:
        out.write("The screen font of this page (font.bin) is drawn from the VGA-design console\n"
                  "fonts of Debian's console-setup-linux package (%s).\n"
                  "Their copyright and licence terms follow, as that package states them.\n\n"
                  % ", ".join(FONT_FILES))
        out.write(notice)


main()
