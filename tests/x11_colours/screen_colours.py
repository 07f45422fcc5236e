"""Checks a screenshot of the program's About box for the VGA colours, pixel by pixel.

Usage: screen_colours.py SCREENSHOT

The program's 80x25 screen is found as the box around every pixel of VGA cyan (00AAAA): its top
and bottom status rows are cyan from the first column to the last. The cells are then looked at:
  backdrop  the status row and the inside of the About box: cyan, 00AAAA
  frame     the block at the left end of the frame row and the box's left edge: yellow, FFFF55
  text      the K of "KORVANE": black on cyan, so every pixel lies between 000000 and 00AAAA
            (red 0, green equal to blue) and some are near black
Prints what it measured; exits 0 when all hold, 1 when one does not.
"""
import collections
import subprocess
import sys

CYAN, YELLOW = 0x00AAAA, 0xFFFF55


def load(path):
    data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                          check=True).stdout
    magic, size, _, pixels = data.split(b"\n", 3)
    assert magic == b"P6"
    width, height = map(int, size.split())
    return width, height, pixels


def main():
    width, height, pixels = load(sys.argv[1])

    def at(x, y):
        i = (y * width + x) * 3
        return pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]

    cyan = b"\x00\xaa\xaa"
    xs, ys = [], []
    for y in range(height):
        row = pixels[y * width * 3:(y + 1) * width * 3]
        found = [i // 3 for i in range(0, len(row), 3) if row[i:i + 3] == cyan] \
            if cyan in row else []
        if found:
            xs += [found[0], found[-1]]
            ys.append(y)
    if not xs:
        common = collections.Counter(at(x, y) for y in range(0, height, 4)
                                     for x in range(0, width, 4)).most_common(6)
        print("no pixel of VGA cyan 00AAAA; most common colours: " +
              " ".join("%06X" % colour for colour, _ in common))
        return 1
    left, right, top, bottom = min(xs), max(xs), min(ys), max(ys)
    cell_width = (right - left + 1) / 80
    cell_height = (bottom - top + 1) / 25

    def centre(row, column):
        return at(int(left + (column + 0.5) * cell_width), int(top + (row + 0.5) * cell_height))

    def cell(row, column):
        return [at(int(left + column * cell_width) + dx, int(top + row * cell_height) + dy)
                for dy in range(int(cell_height)) for dx in range(int(cell_width))]

    faults = []
    print("screen at %d,%d-%d,%d, cells of %.2f x %.2f pixels" %
          (left, top, right, bottom, cell_width, cell_height))
    if abs(cell_width - round(cell_width)) > 0.05 or abs(cell_height - round(cell_height)) > 0.05:
        faults.append("the cyan does not span 80 x 25 whole cells")
    for what, row, column, want in (("backdrop, status row", 0, 40, CYAN),
                                    ("backdrop, inside the box", 10, 40, CYAN),
                                    ("frame, left end", 2, 0, YELLOW),
                                    ("frame, box edge", 10, 5, YELLOW)):
        got = centre(row, column)
        print("%s: %06X (VGA %06X)" % (what, got, want))
        if got != want:
            faults.append(what)
    ink = cell(5, 32)
    off_line = [p for p in ink if p >> 16 != 0 or abs((p >> 8 & 255) - (p & 255)) > 1]
    darkest = min(p & 255 for p in ink)
    print("text: darkest %06X, %d of %d pixels off the line from 000000 to 00AAAA" %
          (min(ink, key=lambda p: p & 255), len(off_line), len(ink)))
    if off_line or darkest > 0x30:
        faults.append("text")
    if faults:
        print("not the VGA colours: " + ", ".join(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
