"""The real program on a pseudo-terminal whose other end answers as a terminal of a kind does,
for the terminal's answers to the program's questions about its palette.

Usage: answering_terminal.py SCENARIO

Environment: KORVANE_EXE, KORVANE_DATA (as for the other end-to-end tests).

Each scenario starts the program in colour and quiet (./korvane c) with TERM=xterm-256color,
whose description says that palette entries can be set, plays a terminal, and checks the bytes
the program sent:
  confirms    the palette read back as set (xterm, VTE, kitty, st): entries 16-31 carry the VGA
              colours, and at the end exactly those sixteen are given back, not the whole palette
  ignores     the entry read back with the cube's own colour (Konsole over ssh, no COLORTERM):
              the nearest of the 256 colours, and the entries given back at once
  truecolor   COLORTERM=truecolor (Konsole itself): 24-bit colour, the palette never touched
  silent      no answer at all: the first screen is not held back for one, and after a while
              the nearest of the 256 colours
  late        the answers come only after the program has stopped waiting for them
  split       the answers come a byte at a time
  at-exit     the program is quit before the terminal answers: it reads the answers before it
              gives the terminal back, and none is left for the shell
Wherever answers come, none is read as a key: the About box stays until Space, the main menu
then shows, and no help page opens.

These come on the main menu, where a key that is no key of the menu opens its help page and
Escape asks about leaving; after them F6 opens the Guide with neither before it:
  colour-after-device   the device's answer, and 50 ms later the colour's
  twice                 both answers, then both again
  late-split            both answers after the program stopped waiting, a byte at a time
  overlong              a colour answer of 100 KB: cut off, and the next key answered at once
"""
import os
import sys

from pty_terminal import (CTRL_END, HELP_PAGE, MAIN_MENU, QUIT_QUESTION, Failure, Terminal,
                          expect)

QUESTION = b"\033]4;22;?\007"
DEVICE_QUESTION = b"\033[c"
CONFIRMING = b"\033]4;22;rgb:aaaa/5555/0000\007"
CUBE_COLOUR = b"\033]4;22;rgb:0000/5f5f/0000\007"
DEVICE = b"\033[?64;1;2;6;9;15;16;17;18;21;22;28c"
ABOUT_BOX = b"Barre d'Espacement"

# Palette entries 16-31 set, each to its VGA colour (the description's initc form).
SETS = [b"\033]4;%d;rgb:" % (16 + i) for i in range(16)]
RESETS = [b"\033]104;%d\007" % (16 + i) for i in range(16)]


def since(data, mark):
    at = data.find(mark)
    return data[at:] if at >= 0 else b""


def cells_in_palette(data):
    return b"48;5;19m" in data and b"48;5;37m" not in data and b"48;2;" not in data


def cells_nearest(data):
    return b"48;5;37m" in data and b"48;5;19m" not in data


def main():
    scenario = sys.argv[1]
    environment = {"TERM": "xterm-256color"}
    if scenario == "truecolor":
        environment["COLORTERM"] = "truecolor"
    # The program, then whatever its terminal still holds to be read (nothing may be).
    terminal = Terminal(["c"], environment,
                        shell_after="echo $? > status; stty raw -echo; "
                        "dd bs=1 count=200 iflag=nonblock of=left 2>/dev/null; exec sleep 100")
    try:
        if scenario in LATE_ANSWERS:
            answer_on_the_main_menu(LATE_ANSWERS[scenario], terminal)
        else:
            run(scenario, terminal, terminal.work)
    except Failure as failure:
        print("FAIL (%s): %s" % (scenario, failure), file=sys.stderr)
        print("--- sent:", repr(terminal.output[-3000:]), file=sys.stderr)
        return 1
    finally:
        terminal.close()
    return 0


def colour_after_device(t):
    # Slow to answer: the About box has gone, and Space's click with it, before the answers
    # come (still in the time the program waits for them).
    t.read_for(0.15)
    t.send(DEVICE)
    t.read_for(0.05)
    t.send(CONFIRMING)


def twice(t):
    # Both came on the About box already.
    t.send(CONFIRMING + DEVICE)


def late_split(t):
    t.wait_for("the nearest colours after the wait",
               lambda: cells_nearest(since(t.output, RESETS[-1])))
    for byte in CONFIRMING + DEVICE:
        t.send(bytes([byte]))
        t.read(0.002)


def overlong(t):
    t.send(b"\033]4;22;rgb:" + b"a" * 100000 + b"\007")


LATE_ANSWERS = {
    "colour-after-device": colour_after_device,
    "twice": twice,
    "late-split": late_split,
    "overlong": overlong,
}


def answer_on_the_main_menu(answer, t):
    t.wait_for("the questions", lambda: QUESTION in t.output and DEVICE_QUESTION in t.output)
    t.wait_for("the About box", lambda: ABOUT_BOX in t.output)
    if answer is twice:
        t.send(CONFIRMING + DEVICE)
    mark = t.mark()
    t.send(b" ")
    t.wait_text(MAIN_MENU, mark)
    mark = t.mark()
    answer(t)
    t.send(b"\033[17~")  # F6
    t.wait_for("the Guide, or the help page or the question an answer would bring",
               lambda: b"QU'EST-CE" in t.since(mark) or HELP_PAGE in t.since(mark) or
               QUIT_QUESTION in t.since(mark))
    expect(HELP_PAGE not in t.since(mark), "an answer was read as keys: the help page opened")
    expect(QUIT_QUESTION not in t.since(mark),
           "an answer was read as keys: its Escape asked about leaving")


def run(scenario, terminal, work):
    t = terminal
    if scenario == "truecolor":
        t.wait_for("the About box", lambda: ABOUT_BOX in t.output)
        expect(b"\033]4;" not in t.output, "the palette was touched")
        expect(b"48;2;0;170;170m" in t.output, "no 24-bit VGA cyan")
    elif scenario == "at-exit":
        t.wait_for("the questions", lambda: DEVICE_QUESTION in t.output)
        t.wait_for("the About box", lambda: ABOUT_BOX in t.output)
        t.send(CTRL_END)
        # The terminal is slow to answer: the program has taken the quit key meanwhile.
        t.read_for(0.1)
        t.send(CONFIRMING + DEVICE)
        t.wait_for("the end", lambda: os.path.exists(os.path.join(work, "left")))
        left = open(os.path.join(work, "left"), "rb").read()
        expect(left == b"", "left for the shell to read: %r" % left)
        return
    else:
        t.wait_for("the questions", lambda: QUESTION in t.output and DEVICE_QUESTION in t.output)
        asked = t.output
        for entry in SETS:
            expect(entry in asked, "palette entry not set: %r" % entry)
        expect(asked.find(SETS[-1]) < asked.find(QUESTION), "asked before the palette was set")
        # The first screen goes out with the questions, whether or not the terminal answers.
        t.wait_for("the About box", lambda: ABOUT_BOX in t.output)
        expect(cells_in_palette(t.output), "the first screen is not in the palette's entries")
        if scenario == "confirms":
            t.send(CONFIRMING + DEVICE)
        elif scenario == "ignores":
            t.send(CUBE_COLOUR + DEVICE)
            t.wait_for("the nearest colours", lambda: cells_nearest(since(t.output, RESETS[-1])))
        elif scenario == "split":
            for byte in CONFIRMING + DEVICE:
                t.send(bytes([byte]))
                t.read(0.002)
        elif scenario in ("silent", "late"):
            t.wait_for("the nearest colours after the wait",
                       lambda: cells_nearest(since(t.output, RESETS[-1])))
            if scenario == "late":
                t.send(CONFIRMING + DEVICE)
        given_back = since(t.output, RESETS[0])
        for reset in RESETS:
            expect((reset in given_back) == (scenario in ("ignores", "silent", "late")),
                   "entry %r given back or kept wrongly" % reset)
    # No answer was taken for a key: the About box waits for Space, the main menu follows.
    mark = len(t.output)
    t.send(b" ")
    t.wait_for("the main menu", lambda: MAIN_MENU in t.output[mark:])
    t.read(0.2)
    expect(HELP_PAGE not in t.output, "a help page opened: an answer was read as keys")
    expect(MAIN_MENU not in t.output[:mark], "the About box went before Space")
    if scenario in ("confirms", "split"):
        expect(cells_in_palette(t.output), "cells not in the palette's entries")
    elif scenario != "truecolor":
        expect(cells_nearest(since(t.output, RESETS[-1])), "cells not in the nearest colours")
    mark = len(t.output)
    t.send(CTRL_END)
    t.wait_for("the end", lambda: os.path.exists(os.path.join(work, "left")))
    t.read(0.1)
    ending = t.output[mark:]
    status = open(os.path.join(work, "status")).read().strip()
    expect(status == "10", "exit status %s" % status)
    # Only what the program changed is given back: never the whole palette.
    expect(b"\033]104\007" not in t.output and b"\033]104\033\\" not in t.output,
           "the user's whole palette was reset")
    if scenario in ("confirms", "split"):
        for reset in RESETS:
            expect(reset in ending, "entry not given back at the end: %r" % reset)
    else:
        expect(b"\033]104;" not in ending, "entries given back twice")


if __name__ == "__main__":
    sys.exit(main())
