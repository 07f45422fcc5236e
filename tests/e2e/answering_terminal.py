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
"""
import os
import pty
import select
import signal
import shutil
import struct
import sys
import tempfile
import termios
import fcntl
import time

QUESTION = b"\033]4;22;?\007"
DEVICE_QUESTION = b"\033[c"
CONFIRMING = b"\033]4;22;rgb:aaaa/5555/0000\007"
CUBE_COLOUR = b"\033]4;22;rgb:0000/5f5f/0000\007"
DEVICE = b"\033[?64;1;2;6;9;15;16;17;18;21;22;28c"
CTRL_END = b"\033[1;5F"
HELP_PAGE = "touches du menu principal".encode("cp437")
ABOUT_BOX = b"Barre d'Espacement"
MAIN_MENU = b"Guide"

# Palette entries 16-31 set, each to its VGA colour (the description's initc form).
SETS = [b"\033]4;%d;rgb:" % (16 + i) for i in range(16)]
RESETS = [b"\033]104;%d\007" % (16 + i) for i in range(16)]


class Failure(Exception):
    pass


class Terminal:
    def __init__(self, work, environment):
        self.output = b""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(work)
            # The program, then whatever its terminal still holds to be read (nothing may be).
            os.execve("/bin/sh", ["sh", "-c",
                                  "./korvane c; echo $? > status; stty raw -echo; "
                                  "dd bs=1 count=200 iflag=nonblock of=left 2>/dev/null; "
                                  "exec sleep 100"], environment)
        self.status = None

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], timeout)
        if ready:
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                data = b""
            self.output += data
            return data
        return b""

    def send(self, data):
        os.write(self.fd, data)

    # Reads until the condition holds; 20 s at most.
    def wait_for(self, description, condition):
        limit = time.monotonic() + 20
        while not condition():
            if time.monotonic() > limit:
                raise Failure("timed out waiting for " + description)
            self.read(0.05)

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)


def since(data, mark):
    at = data.find(mark)
    return data[at:] if at >= 0 else b""


def expect(condition, message):
    if not condition:
        raise Failure(message)


def cells_in_palette(data):
    return b"48;5;19m" in data and b"48;5;37m" not in data and b"48;2;" not in data


def cells_nearest(data):
    return b"48;5;37m" in data and b"48;5;19m" not in data


def main():
    scenario = sys.argv[1]
    work = tempfile.mkdtemp()
    for name in ("KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"):
        shutil.copy(os.path.join(os.environ["KORVANE_DATA"], name), work)
    os.symlink(os.environ["KORVANE_EXE"], os.path.join(work, "korvane"))
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("COLORTERM", "TMUX", "STY")}
    environment.update(TERM="xterm-256color", LC_ALL="C.UTF-8")
    if scenario == "truecolor":
        environment["COLORTERM"] = "truecolor"
    terminal = Terminal(work, environment)
    try:
        run(scenario, terminal, work)
    except Failure as failure:
        print("FAIL (%s): %s" % (scenario, failure), file=sys.stderr)
        print("--- sent:", repr(terminal.output[-3000:]), file=sys.stderr)
        return 1
    finally:
        terminal.close()
        shutil.rmtree(work)
    return 0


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
        time.sleep(0.1)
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
