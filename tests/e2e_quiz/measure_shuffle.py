#!/usr/bin/env python3
# Not run by ctest: a measurement for the record, run by hand as
#   python3 tests/e2e_quiz/measure_shuffle.py FOLDER
# with FOLDER holding the program (korvane) and its three data files.
"""Length and terminal output of a default shuffle (pause factor 5, 5001 swaps) in the real
program: the program runs under script(1) inside a tmux pane, so every byte it writes to its
terminal is logged with timing; the shuffle spans from the first byte after the length key to
the first question."""
import os, subprocess, sys, time

folder = sys.argv[1]
server = "korvane-measure-%d" % os.getpid()
T = ["tmux", "-L", server, "-f", "/dev/null"]

def tmux(*args):
    return subprocess.run(T + list(args), capture_output=True, text=True).stdout

def screen():
    return tmux("capture-pane", "-p", "-t", "m").split("\n")

def wait_for(text, row=None, limit=60):
    end = time.time() + limit
    while time.time() < end:
        rows = screen()
        if any(text in r for i, r in enumerate(rows) if row is None or i == row):
            return
        time.sleep(0.01)
    raise SystemExit("timed out waiting for %r:\n%s" % (text, "\n".join(screen())))

for name in ("typescript", "timing"):
    if os.path.exists(os.path.join(folder, name)):
        os.remove(os.path.join(folder, name))
program = ("cd %s && exec env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color SDL_AUDIODRIVER=dummy "
           "script -q -f -T timing -c ./korvane typescript" % folder)
tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", "m", program, ";",
     "set", "-sg", "escape-time", "10", ";", "set", "-g", "remain-on-exit", "on")
try:
    wait_for("Appuyer sur la Barre d'Espacement", 24)
    tmux("send-keys", "-t", "m", "Space")
    wait_for("Tests", 24)
    tmux("send-keys", "-t", "m", "F9")
    wait_for("Test portant sur:")
    tmux("send-keys", "-t", "m", "1")
    wait_for("Longueur du Test:")
    time.sleep(0.5)  # let the box's output settle, so that it counts before the shuffle
    start_bytes = os.path.getsize(os.path.join(folder, "typescript"))
    tmux("send-keys", "-t", "m", "1")
    wait_for(" Le 2\u00e8me ", 24, limit=120)
    time.sleep(0.5)
finally:
    tmux("send-keys", "-t", "m", "C-End")
    time.sleep(0.5)
    tmux("kill-server")

data = open(os.path.join(folder, "typescript"), "rb").read()
# Timing lines: "delay bytes" for each chunk written to the terminal.
chunks = []
at = 0.0
offset = data.index(b"\n") + 1  # script's header line
for line in open(os.path.join(folder, "timing")):
    delay, count = line.split()
    at += float(delay)
    chunks.append((at, offset, int(count)))
    offset += int(count)

def time_at(byte_offset):
    for when, begin, count in chunks:
        if begin + count > byte_offset:
            return when
    return chunks[-1][0]

shuffle_text = "M\u00e9lange des Noms".encode()
question_text = " est:".encode()
begin = data.index(shuffle_text, start_bytes - 200 if start_bytes > 200 else 0)
# The first chunk of the shuffle is the one after the length box; find the chunk holding the
# notice and take the chunk start.
first_chunk = next(c for c in chunks if c[1] + c[2] > begin)
end = data.index(question_text, begin)
last_chunk = next(c for c in chunks if c[1] + c[2] > end)
print("shuffle seconds: %.2f" % (last_chunk[0] - first_chunk[0]))
print("shuffle bytes: %d (from the notice's chunk to the first question's chunk)" %
      (last_chunk[1] - first_chunk[1]))
print("chunks: %d" % sum(1 for c in chunks if first_chunk[1] <= c[1] < last_chunk[1]))
