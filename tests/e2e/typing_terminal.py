"""Keys typed into the real program at a person's pace, and what its screen sends back, in
order: keys that come during a pause stay the keys they were, a screen answers its key at once,
and only the screen reader's cursor waits.

Usage: typing_terminal.py SCENARIO

Environment: KORVANE_EXE, KORVANE_DATA (as for the other end-to-end tests).

The program runs with TERM=tmux-256color (no palette to ask about), from the Guide:
  escape-then-letter    in a quiet mode, Space, then Escape and L, 40 ms apart (Escape comes
                        during Space's silent click): the Guide is left and the palette changes,
                        never one rejected Alt key (a buzz and the help page)
  bar-moves-at-once     each key that takes the selection to the other bar, in a sound mode and
                        in a quiet mode: its highlight comes with the cursor's move to that row's
                        start, and only then the cursor goes on to the entry
  help-at-once          in a quiet mode, F1 and F4: the box comes with its prompt, so that a
                        Space typed as soon as the box shows closes it
  key-after-key         in a quiet mode, a key typed as soon as PgDn's screen shows is answered
                        before PgDn's cursor takes its second step
"""
import sys

from pty_terminal import (ABOUT_PROMPT, GUIDE_HELP_PAGE, MAIN_MENU, Failure, Terminal, expect,
                          run_scenarios)

ENVIRONMENT = {"TERM": "tmux-256color"}
# tmux-256color's keys, as the program asks for them (keypad transmit on).
KEYS = {
    "F1": b"\033OP", "F4": b"\033OS", "F6": b"\033[17~", "Home": b"\033[1~", "End": b"\033[4~",
    "PgUp": b"\033[5~", "PgDn": b"\033[6~", "Up": b"\033OA", "Down": b"\033OB",
    "Right": b"\033OC", "Left": b"\033OD",
}
GUIDE_PAGE_ONE = b"QU'EST-CE QU'UN PSEUDONYME"
GUIDE_PAGE_TWO = b"LANCER LE PROGRAMME"
LCD_BARS = b"48;5;248m"  # the LCD palette's text on grey
# The cursor at a row's start, and at an entry's last word (1-based, as the terminal counts).
TOP_ROW_START = b"\033[1;1H"
BOTTOM_ROW_START = b"\033[25;1H"


def entry_move(row, column):
    return b"\033[%d;%dH" % (row + 1, column + 1)


def open_guide(args):
    t = Terminal(args, ENVIRONMENT)
    t.wait_text(ABOUT_PROMPT)
    mark = t.mark()
    t.send(b" ")
    t.wait_text(MAIN_MENU, mark)
    mark = t.mark()
    t.send(KEYS["F6"])
    t.wait_text(GUIDE_PAGE_ONE, mark)
    return t


def with_guide(args, body):
    t = open_guide(args)
    try:
        body(t)
    except Failure:
        print("--- sent last:", repr(t.output[-2000:]))
        raise
    finally:
        t.close()


def send_paced(t, keys, gap_s):
    """Each key gap_s after the one before, reading what comes meanwhile."""
    for i, key in enumerate(keys):
        if i > 0:
            t.read_for(gap_s)
        t.send(key)


def escape_then_letter():
    def body(t):
        mark = t.mark()
        send_paced(t, [b" ", b"\033", b"L"], 0.04)
        t.wait_for("the main menu in the LCD palette, or the Guide's help page",
                   lambda: (MAIN_MENU in t.since(mark) and LCD_BARS in t.since(mark)) or
                   GUIDE_HELP_PAGE in t.since(mark))
        expect(GUIDE_HELP_PAGE not in t.since(mark),
               "the Guide's help page opened: Escape and L were taken for one Alt key")
        expect(GUIDE_PAGE_TWO in t.since(mark), "Space did not turn the page first")
    with_guide(["c"], body)


# (key, the label it selects, its bar's row, the column where its last word starts, 0-based):
# from the Guide's start (top bar, F1), each key in turn.
BAR_MOVES = [
    ("PgDn", b"Suivante", 24, 8),
    ("PgUp", b"Aide", 0, 8),
    ("Down", b"Suivante", 24, 8),
    ("Up", b"Aide", 0, 8),
    ("End", b"Impression", 24, 68),
    ("Home", b"Aide", 0, 8),
    ("Left", b"Impression", 24, 68),  # from F1 round to F10
    ("Right", b"Aide", 0, 8),         # and on to F1
]


def bar_moves_at_once():
    for args in (["c"], []):
        def body(t):
            for key, label, row, column in BAR_MOVES:
                mark = t.mark()
                t.send(KEYS[key])
                row_start = BOTTOM_ROW_START if row == 24 else TOP_ROW_START
                entry = entry_move(row, column)
                t.wait_text(entry, mark)
                sent = t.since(mark)
                at_start = sent.find(row_start)
                expect(at_start >= 0, "%s: the cursor never went to the row's start" % key)
                # The label, written again in the highlight's colours, comes before the cursor's
                # first move.
                expect(label in sent[:at_start],
                       "%s (%s): the highlight came after the cursor's move to the row's start: %r"
                       % (key, " ".join(args) or "sound", sent))
                expect(sent.find(entry) > at_start,
                       "%s: the cursor reached the entry before the row's start" % key)
                t.read_for(0.15)  # a person's pace
        with_guide(args, body)


def help_at_once():
    for key, title in (("F1", GUIDE_HELP_PAGE), ("F4", b"Pseudonymes et Vrais Noms")):
        def body(t):
            mark = t.mark()
            t.send(KEYS[key])
            t.wait_text(title, mark)
            after_box = t.mark()
            t.send(b" ")
            # Typed after the box showed, Space answers it: the page comes back.
            t.wait_text(GUIDE_PAGE_ONE, after_box)
            expect(ABOUT_PROMPT in t.since(mark), "%s: no prompt" % key)
        with_guide(["c"], body)


def key_after_key():
    def body(t):
        mark = t.mark()
        t.send(KEYS["PgDn"])
        t.wait_text(BOTTOM_ROW_START, mark)
        t.send(b" ")
        t.wait_text(GUIDE_PAGE_TWO, mark)
        sent = t.since(mark)
        second_step = sent.find(entry_move(24, 8))
        expect(second_step < 0 or second_step > sent.find(GUIDE_PAGE_TWO),
               "Space waited out PgDn's silent click: %r" % sent)
    with_guide(["c"], body)


SCENARIOS = {
    "escape-then-letter": escape_then_letter,
    "bar-moves-at-once": bar_moves_at_once,
    "help-at-once": help_at_once,
    "key-after-key": key_after_key,
}

if __name__ == "__main__":
    sys.exit(run_scenarios(SCENARIOS, sys.argv[1]))
