#!/usr/bin/env python3
"""KORVANE and less, side by side in one tmux server: start, key response, idle cost, memory.

Both programs run in panes of the same tmux server, from a warm shell, in turns (one run of
KORVANE, one of less, and so on), and every figure is the median of the runs. Both run as the
user starts them: with the user's own environment (the bench's, passed on whole: its sound
server, its locale, its home; only a locale is added when none is set, as a desktop always has
one), no audio driver chosen for them, the program's own configuration file. CPU time and
wakeups count every thread of the process (/proc/PID/task/*, looked at every 10 ms, so that a
thread that ends inside a window counts too), peak memory is VmHWM.

The screen is read through a tmux control-mode client, so a look at the screen costs a round
trip to the server and no process start. The times below run from the moment tmux is told to
type the keys to the arrival of the pane output that completed the answer on the screen; the
screen is looked at again only when the pane has sent more, so that tmux is not kept busy
answering looks while the program's output waits.

"With an audio device": a private PulseAudio server with a null sink (a clocked device that
plays into nothing) is started for those rows, and the panes that use it get its
XDG_RUNTIME_DIR. Without pulseaudio installed those rows say so.

Environment: KORVANE_EXE (the program), KORVANE_DATA (the folder of its data files);
BENCH_RUNS (runs per start figure, default 11), BENCH_IDLE_S (seconds per idle window,
default 10), BENCH_SOCKET (the tmux server's socket name, default one of the bench's own).
Prints a Markdown table.
"""

import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

EXE = os.environ.get("KORVANE_EXE") or sys.exit("KORVANE_EXE: the program to measure")
DATA = os.environ.get("KORVANE_DATA") or sys.exit("KORVANE_DATA: the folder of its data files")
RUNS = int(os.environ.get("BENCH_RUNS", "11"))
IDLE_S = float(os.environ.get("BENCH_IDLE_S", "10"))
SOCKET = os.environ.get("BENCH_SOCKET") or f"korvane-bench-{os.getpid()}"
WORK = tempfile.mkdtemp(prefix="korvane-bench-")
TICKS = os.sysconf("SC_CLK_TCK")
CLEANUP = []  # run at the end, whatever happens: the control client, the tmux server

ABOUT_PROMPT = "Barre d'Espacement"
MAIN_MENU = " Guide "
FAREWELL = "remercient"
GUIDE_TEXT = "QU'EST-CE QU'UN PSEUDONYME"


def tmux(*args, check=True):
    return subprocess.run(["tmux", "-L", SOCKET, "-f", "/dev/null", *args], check=check,
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)


class Control:
    """A control-mode client: commands and their answers, and the times of pane output.

    Its output is read in this thread, with no hand-over between threads on the way to an
    answer. While the bench waits (pause), the output is read all the same, so that the times
    of %output notifications are those of their arrival and tmux never holds back output for a
    client that is not reading (it would pile up in the server)."""

    def __init__(self):
        self.proc = subprocess.Popen(["tmux", "-L", SOCKET, "-f", "/dev/null", "-C", "attach"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, bufsize=0)
        self.fd = self.proc.stdout.fileno()
        self.pending = b""
        self.output_times = []  # (time, pane) of each %output notification
        self.outputs_before_answer = 0
        self.pane_ids = {}
        self.read_answer("attach")  # the attach command's own answer comes first

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        self.proc.terminate()
        self.proc.wait()

    def next_line(self, timeout=None, output_of=None):
        """The next line that is not pane output, or None when timeout passes first (or when
        output of the pane output_of comes)."""
        end = None if timeout is None else time.perf_counter() + timeout
        while True:
            while b"\n" in self.pending:
                line, self.pending = self.pending.split(b"\n", 1)
                if line.startswith(b"%output "):
                    pane = line.split(b" ", 2)[1].decode()
                    self.output_times.append((self.read_at, pane))
                    if pane == output_of:
                        return None
                    continue
                return line
            left = None if end is None else end - time.perf_counter()
            if left is not None and left <= 0:
                return None
            if not select.select([self.fd], [], [], left)[0]:
                return None
            chunk = os.read(self.fd, 1 << 16)
            if not chunk:
                raise RuntimeError("tmux control client ended")
            self.read_at = time.perf_counter()
            self.pending += chunk

    def pause(self, seconds):
        """Waits, reading tmux's output meanwhile."""
        end = time.perf_counter() + seconds
        while True:
            left = end - time.perf_counter()
            if left <= 0:
                return
            self.next_line(left)

    def command(self, text):
        self.proc.stdin.write(text.encode() + b"\n")
        return self.read_answer(text)

    def read_answer(self, text):
        lines = []
        inside = False
        while True:
            line = self.next_line()
            if line.startswith(b"%begin "):
                inside = True
                lines = []
                # What the pane had sent before this command was answered.
                self.outputs_before_answer = len(self.output_times)
                continue
            if inside and (line.startswith(b"%end ") or line.startswith(b"%error ")):
                if line.startswith(b"%error "):
                    raise RuntimeError(f"tmux: {text}: {b''.join(lines).decode()}")
                return [entry.decode("utf-8", "replace") for entry in lines]
            if inside:
                lines.append(line)

    def pane_id(self, pane):
        """The pane's id, as %output names it (%0, %1...)."""
        if pane not in self.pane_ids:
            self.pane_ids[pane] = self.command(f"display-message -p -t {pane} '#{{pane_id}}'")[0]
        return self.pane_ids[pane]

    def screen(self, pane):
        return "\n".join(self.command(f"capture-pane -p -t {pane}"))

    def screen_with_colours(self, pane):
        return "\n".join(self.command(f"capture-pane -p -e -t {pane}"))

    def keys(self, pane, *keys):
        self.command(f"send-keys -t {pane} " + " ".join(keys))

    def type_line(self, pane, text):
        self.command(f"send-keys -t {pane} -l {quote(text)}")
        self.keys(pane, "Enter")

    def wait_for(self, pane, predicate, what, limit_s=20, look=None):
        """Returns when tmux had the pane's output that makes its screen satisfy predicate.

        The screen is looked at once, and again each time the pane sends output, not in a loop
        that would keep tmux busy answering while the program's output waits to be read. The
        time returned is that of the last output that came between the last look that failed
        and the one that succeeded: the output that completed the screen (or the time of the
        look, when the first look succeeds with no new output)."""
        pane_id = self.pane_id(pane)
        end = time.perf_counter() + limit_s
        after = len(self.output_times)
        look = look or self.screen
        while True:
            text = look(pane)
            now = time.perf_counter()
            if predicate(text):
                times = [t for t, p in self.output_times[after:self.outputs_before_answer]
                         if p == pane_id]
                return times[-1] if times else now
            if now > end:
                raise RuntimeError(f"timed out waiting for {what} in {pane}:\n{text}")
            after = self.outputs_before_answer
            self.wait_output(pane, after, min(0.02, max(0.0, end - now)))

    def wait_output(self, pane, after, timeout):
        """Reads tmux's output until the pane sends something new, or timeout passes."""
        pane = self.pane_id(pane)
        if any(p == pane for _, p in self.output_times[after:]):
            return
        self.next_line(timeout, output_of=pane)

    def wait_text(self, pane, text, limit_s=20):
        return self.wait_for(pane, lambda screen: text in screen, repr(text), limit_s)


def quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def median(values):
    return statistics.median(values)


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                if int(fields[1]) == pid:
                    found.append(int(entry))
            except OSError:
                pass
    return found


def program_pid(control, pane, name):
    """The pane shell's child running name."""
    shell = int(control.command(f"display-message -p -t {pane} '#{{pane_pid}}'")[0])
    end = time.time() + 10
    while time.time() < end:
        for pid in children_of(shell):
            try:
                with open(f"/proc/{pid}/comm") as f:
                    if f.read().strip() == name:
                        return pid
            except OSError:
                pass
        time.sleep(0.01)
    raise RuntimeError(f"no {name} process under {pane}")


def thread_counters(pid):
    """{thread id: (CPU ns, context switches)} of every thread the process has now."""
    found = {}
    try:
        tasks = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return found
    for task in tasks:
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                cpu_ns = int(f.read().split()[0])
            switches = 0
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
            found[task] = (cpu_ns, switches)
        except OSError:
            pass
    return found


def process_ticks(pid):
    """utime + stime of the whole process, threads that have ended included."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def idle_costs(pids, seconds, pause):
    """Percent of a core and wakeups per second of each process over one window, all threads.

    The threads are looked at every 10 ms, so that one which ends inside the window (an audio
    device's, closed after a silence) still counts for all but its last few milliseconds, and
    one that starts counts from its beginning. The tick figure is the kernel's own sum over
    every thread, ended ones included, to a tenth of a percent in 10 s."""
    first = {pid: thread_counters(pid) for pid in pids}
    last = {pid: dict(first[pid]) for pid in pids}
    ticks0 = {pid: process_ticks(pid) for pid in pids}
    threads = {pid: set(first[pid]) for pid in pids}
    t0 = time.perf_counter()
    while time.perf_counter() - t0 < seconds:
        pause(0.01)
        for pid in pids:
            now = thread_counters(pid)
            last[pid].update(now)
            threads[pid].update(now)
    elapsed = time.perf_counter() - t0
    costs = {}
    for pid in pids:
        cpu_ns = sum(last[pid][t][0] - first[pid].get(t, (0, 0))[0] for t in last[pid])
        switches = sum(last[pid][t][1] - first[pid].get(t, (0, 0))[1] for t in last[pid])
        costs[pid] = {
            "cpu": cpu_ns / 1e9 / elapsed * 100,
            "cpu_ticks": (process_ticks(pid) - ticks0[pid]) / TICKS / elapsed * 100,
            "wakeups": switches / elapsed,
            "threads": len(os.listdir(f"/proc/{pid}/task")),
            "threads_seen": len(threads[pid]),
        }
    return costs


def peak_rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def start_pulse():
    """A private PulseAudio with a null sink; returns (process, runtime dir) or None."""
    if shutil.which("pulseaudio") is None or shutil.which("pactl") is None:
        return None
    runtime = os.path.join(WORK, "pulse-runtime")
    home = os.path.join(WORK, "pulse-home")
    os.makedirs(runtime, mode=0o700)
    os.makedirs(home)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime, HOME=home)
    proc = subprocess.Popen(
        ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
         "-L", "module-native-protocol-unix",
         "-L", "module-null-sink sink_name=nul rate=48000"],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    CLEANUP.append(proc.kill)
    end = time.time() + 10
    while time.time() < end:
        if subprocess.run(["pactl", "info"], env=env, capture_output=True).returncode == 0:
            return proc, runtime
        time.sleep(0.05)
    proc.kill()
    return None


def timed_run(argv, tty):
    """Wall time of a whole process whose terminal is the pane's."""
    fd = os.open(tty, os.O_RDWR | os.O_NOCTTY)
    try:
        t0 = time.perf_counter()
        subprocess.run(argv, stdin=fd, stdout=fd, stderr=fd, cwd=WORK)
        return (time.perf_counter() - t0) * 1000
    finally:
        os.close(fd)


def main():
    for name in ("KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"):
        shutil.copy(os.path.join(DATA, name), WORK)
    os.symlink(os.path.abspath(EXE), os.path.join(WORK, "korvane"))
    # less reads the Guide in the terminal's own encoding.
    with open(os.path.join(DATA, "KORVANE.GDE"), "rb") as f:
        guide = f.read().replace(b"\r", b"").split(b"\x1a")[0].decode("cp437")
    with open(os.path.join(WORK, "guide.txt"), "w", encoding="utf-8") as f:
        f.write(guide)
    less_exe = shutil.which("less") or sys.exit("less is not installed")

    # The panes' shells get the user's environment from the tmux server, which gets this one.
    if not any(os.environ.get(name) for name in ("LC_ALL", "LC_CTYPE", "LANG")):
        os.environ["LANG"] = "C.UTF-8"
    os.environ.pop("TMUX", None)  # the bench's own server is not nested in the caller's
    shell = "exec"
    tmux("start-server", ";", "set", "-sg", "escape-time", "10", ";",
         "set", "-g", "default-terminal", "tmux-256color", ";",
         "new-session", "-d", "-s", "bench", "-x", "80", "-y", "25", "-c", WORK,
         f"{shell} bash --norc --noprofile")
    tmux("new-window", "-d", "-t", "bench:1", "-c", WORK, f"{shell} bash --norc --noprofile")
    control = Control()
    CLEANUP.append(control.close)
    server_pid = int(control.command("display-message -p '#{pid}'")[0])
    CLEANUP.append(lambda: end_process(server_pid))
    for pane in ("bench:0", "bench:1"):
        size = control.command(f"display-message -p -t {pane} '#{{pane_width}}x#{{pane_height}}'")
        if size != ["80x25"]:
            raise RuntimeError(f"pane {pane} is {size}, not 80x25")
        control.type_line(pane, "PS1='$ '; clear")
    korvane_pane, less_pane = "bench:0", "bench:1"
    control.pause(0.3)

    def clear(pane):
        control.type_line(pane, "clear")
        control.wait_for(pane, lambda s: s.strip() == "$", "a clear screen")

    def start_korvane(pane, extra="", arguments=""):
        clear(pane)
        t0 = time.perf_counter()
        control.type_line(pane, f"{extra}./korvane {arguments}".rstrip())
        return control.wait_text(pane, ABOUT_PROMPT) - t0

    def quit_korvane(pane):
        control.keys(pane, "C-c")
        control.wait_text(pane, FAREWELL)

    def start_less(pane, extra=""):
        clear(pane)
        t0 = time.perf_counter()
        control.type_line(pane, f"{extra}less guide.txt")
        return control.wait_text(pane, GUIDE_TEXT) - t0

    def quit_less(pane):
        control.keys(pane, "q")
        control.wait_for(pane, lambda s: GUIDE_TEXT not in s, "less to end")

    rows = []

    def progress(what):
        print(f"bench: {what}", file=sys.stderr, flush=True)

    def row(figure, ours, theirs, unit, goal, met):
        ratio = "—" if theirs in (None, 0) or ours is None else f"{ours / theirs:.2f}×"
        fmt = (lambda v: "—" if v is None else (f"{v:.2f}" if isinstance(v, float) else str(v)))
        rows.append(f"| {figure} | {fmt(ours)} {unit} | {fmt(theirs)} {unit} | {ratio} | {goal} | "
                    f"{'yes' if met else 'NO'} |")

    def idle_row(figure, pid, less_pid):
        """A row of IDLE_S seconds of both programs idle, against the idle goal."""
        costs = idle_costs([pid, less_pid], IDLE_S, control.pause)
        ours, theirs = costs[pid], costs[less_pid]
        met = ours["cpu"] - theirs["cpu"] <= 0.05 and ours["wakeups"] <= 25
        return (f"| {figure}, all threads | {ours['cpu']:.3f}% of a core "
                f"({ours['cpu_ticks']:.2f}% in ticks), {ours['wakeups']:.1f} wakeups/s, "
                f"{ours['threads']} thread(s) | {theirs['cpu']:.3f}%, {theirs['wakeups']:.1f} "
                f"wakeups/s | +{ours['cpu'] - theirs['cpu']:.4f} points | ≤ 0.05 points above "
                f"less, ≤ 25 wakeups/s | {'yes' if met else 'NO'} |")

    progress("start")
    # 1. Start to the first screen, warm shell, no audio server.
    korvane_starts, less_starts = [], []
    for _ in range(RUNS):
        korvane_starts.append(start_korvane(korvane_pane) * 1000)
        quit_korvane(korvane_pane)
        less_starts.append(start_less(less_pane) * 1000)
        quit_less(less_pane)
    k, l = median(korvane_starts), median(less_starts)
    row("Start to the first screen (About box; less: the Guide)", k, l, "ms", "≤ 1.5× less",
        k <= 1.5 * l)

    progress("usage and m")
    # 2. Whole processes that print and end, on the pane's terminal.
    tty = control.command(f"display-message -p -t {korvane_pane} '#{{pane_tty}}'")[0]
    usage, memory, version = [], [], []
    for _ in range(RUNS * 2):
        usage.append(timed_run([os.path.join(WORK, "korvane"), "xyz"], tty))
        version.append(timed_run([less_exe, "--version"], tty))
        memory.append(timed_run([os.path.join(WORK, "korvane"), "m"], tty))
        version.append(timed_run([less_exe, "--version"], tty))
    u, m, v = median(usage), median(memory), median(version)
    row("`korvane xyz` (usage), whole process; less: `less --version`", u, v, "ms", "≤ 5×",
        u <= 5 * v)
    row("`korvane m` (memory report, with its `free`), whole process; less: `less --version`", m,
        v, "ms", "≤ 5×", m <= 5 * v)
    clear(korvane_pane)

    progress("key to screen")
    # 3. Key to changed screen in the Guide, in a sound mode and in a quiet mode: a printable
    # key (Space: the next page; less: Space and b in turn), a function key (F6 and F7: the
    # next and the previous page; less: PgDn and PgUp, its own extended keys) and an arrow
    # (Right and Left: the bar's selection, a change of colours only; less: Down and Up, a
    # line's scroll).
    def key_to_screen(pane, key, colours=False):
        look = control.screen_with_colours if colours else control.screen
        before = look(pane)
        t0 = time.perf_counter()
        control.keys(pane, key)
        took = control.wait_for(pane, lambda s: s != before, "the screen to change",
                                look=look) - t0
        control.pause(0.15)  # a typist's pace: the next key comes after the click
        return took * 1000

    key_kinds = [
        ("a printable key (Space)", ("Space", "Space"), ("Space", "b"), False),
        ("a function key (F6/F7; less: PgDn/PgUp)", ("F6", "F7"), ("NPage", "PPage"), False),
        ("an arrow (Right/Left; less: Down/Up)", ("Right", "Left"), ("Down", "Up"), True),
        # The selection onto the other bar and back: only the highlight's colours change, and
        # the screen reader's cursor takes a second step 50 ms later.
        ("PgDn/PgUp on the bars (less: PgDn/PgUp)", ("NPage", "PPage"), ("NPage", "PPage"),
         True),
    ]
    idle_rows = []
    for mode, letters in (("sound mode", ""), ("quiet mode", "c")):
        start_korvane(korvane_pane, arguments=letters)
        control.keys(korvane_pane, "Space")
        control.wait_text(korvane_pane, MAIN_MENU)
        control.keys(korvane_pane, "F6")
        control.wait_text(korvane_pane, "Page:  1 sur")
        start_less(less_pane)
        for name, ours, theirs, colours in key_kinds:
            korvane_keys, less_keys = [], []
            for i in range(RUNS * 2):
                korvane_keys.append(key_to_screen(korvane_pane, ours[i % 2], colours))
                less_keys.append(key_to_screen(less_pane, theirs[i % 2]))
            k, l = median(korvane_keys), median(less_keys)
            figure = "Key to changed screen through tmux, Guide page turn" if (
                mode == "sound mode" and colours is False and ours[0] == "Space") else (
                f"Key to changed screen through tmux, Guide, {name}, {mode}")
            row(figure, k, l, "ms", "≤ 2× less", k <= 2 * l)
        # The main menu idle, its banners running, beside less idle on its page.
        control.keys(korvane_pane, "Escape")
        control.wait_text(korvane_pane, MAIN_MENU)
        pid = program_pid(control, korvane_pane, "korvane")
        less_pid = program_pid(control, less_pane, "less")
        control.pause(1)
        idle_rows.append(idle_row(
            f"Idle on the main menu, its banners running, no audio device, {mode}, "
            f"{IDLE_S:.0f} s (less: idle on its page)", pid, less_pid))
        quit_less(less_pane)
        quit_korvane(korvane_pane)
    rows.extend(idle_rows)
    # The quiet run saved its mode: the runs after it start in colour with sound again.
    os.remove(os.path.join(WORK, "KORVANE.CFG"))
    # The memory figure's session: the Guide again, then a test's shuffle.
    start_korvane(korvane_pane)
    control.keys(korvane_pane, "Space")
    control.wait_text(korvane_pane, MAIN_MENU)
    control.keys(korvane_pane, "F6")
    control.wait_text(korvane_pane, "Page:  1 sur")
    start_less(less_pane)

    progress("memory and shuffle")
    # 6. Peak memory over a whole session (Guide, a test's shuffle, the Score, quit).
    control.keys(korvane_pane, "Escape")
    control.wait_text(korvane_pane, MAIN_MENU)
    pid = program_pid(control, korvane_pane, "korvane")
    # 7. Screen updates during a default shuffle, from the pane's output times.
    control.keys(korvane_pane, "F9")
    control.wait_text(korvane_pane, "Test portant sur")
    control.keys(korvane_pane, "1")
    control.wait_text(korvane_pane, "Longueur du Test")
    control.pause(0.2)
    control.output_times.clear()
    control.keys(korvane_pane, "1")
    shuffle_began = time.perf_counter()
    control.wait_text(korvane_pane, " Le 2ème ", limit_s=60)
    shuffle_ended = time.perf_counter()
    outputs = [t for t, pane in control.output_times if t >= shuffle_began]
    # One update reaches tmux in one or a few reads within a millisecond or two; updates
    # are at least 1/60 s apart.
    updates = []
    for t in outputs:
        if not updates or t - updates[-1] >= 0.004:
            updates.append(t)
    busiest = 0
    j = 0
    for i, t in enumerate(updates):
        while t - updates[j] >= 1.0:
            j += 1
        busiest = max(busiest, i - j + 1)
    korvane_rss = peak_rss_kb(pid)
    quit_korvane(korvane_pane)
    less_pid = program_pid(control, less_pane, "less")
    less_rss = peak_rss_kb(less_pid)
    quit_less(less_pane)

    progress("with an audio device")
    # With an audio device: the same panes' shells get the null sink's runtime folder.
    pulse = start_pulse()
    audio_rows = []
    if pulse is None:
        audio_rows.append("| With an audio device | pulseaudio is not installed | | | | |")
    else:
        pulse_proc, runtime = pulse
        with_device = f"XDG_RUNTIME_DIR={runtime} "
        korvane_starts, less_starts = [], []
        for _ in range(RUNS):
            korvane_starts.append(start_korvane(korvane_pane, with_device) * 1000)
            quit_korvane(korvane_pane)
            less_starts.append(start_less(less_pane, with_device) * 1000)
            quit_less(less_pane)
        k, l = median(korvane_starts), median(less_starts)
        rows_before = len(rows)
        row("Start to the first screen with an audio device", k, l, "ms", "≤ 1.5× less",
            k <= 1.5 * l)

        start_less(less_pane, with_device)
        less_pid = program_pid(control, less_pane, "less")
        start_korvane(korvane_pane, with_device)
        pid = program_pid(control, korvane_pane, "korvane")
        # Space leaves the About box with a key click, which opens the device; it is closed
        # after 3 s of silence. The first window is those seconds, the second the idle after.
        control.keys(korvane_pane, "Space")
        control.wait_text(korvane_pane, MAIN_MENU)
        costs = idle_costs([pid, less_pid], 4, control.pause)
        ours, theirs = costs[pid], costs[less_pid]
        rows.append(
            f"| The 4 s after a key's click on the main menu, with an audio device (open until "
            f"3 s of silence), all threads | {ours['cpu']:.3f}% of a core "
            f"({ours['cpu_ticks']:.2f}% in ticks), {ours['wakeups']:.0f} wakeups/s, "
            f"{ours['threads_seen']} thread(s) seen | {theirs['cpu']:.3f}%, "
            f"{theirs['wakeups']:.1f} wakeups/s | +{ours['cpu'] - theirs['cpu']:.3f} points | "
            f"— (the device at work) | — |")
        rows.append(idle_row(
            f"Idle on the main menu with an audio device (sound mode), the {IDLE_S:.0f} s "
            f"after those", pid, less_pid))
        control.keys(korvane_pane, "0")
        control.pause(1)
        seen = set()
        end = time.perf_counter() + 1.0
        while time.perf_counter() < end:
            screen = control.screen(korvane_pane).split("\n")
            seen.add("\n".join(screen[10:17]))
        costs = idle_costs([pid, less_pid], IDLE_S, control.pause)
        ours, theirs = costs[pid], costs[less_pid]
        rows.append(
            f"| Idle on the main menu after \"0\" (pause factor 0), {IDLE_S:.0f} s, all threads | "
            f"{ours['cpu']:.2f}% of a core, {ours['wakeups']:.0f} wakeups/s; {len(seen)} "
            f"different middle rows seen in 1 s of looking | {theirs['cpu']:.3f}% | — | ≤ 5% "
            f"(banners still flicker) | {'yes' if ours['cpu'] <= 5 and len(seen) > 2 else 'NO'} |")
        # A session with sound: a page turn, a wrong key's buzz, then quit.
        control.keys(korvane_pane, "+")
        control.keys(korvane_pane, "F6")
        control.wait_text(korvane_pane, "Page:  1 sur")
        control.keys(korvane_pane, "Space")
        control.wait_text(korvane_pane, "Page:  2 sur")
        control.keys(korvane_pane, "Escape")
        control.wait_text(korvane_pane, MAIN_MENU)
        korvane_audio_rss = peak_rss_kb(pid)
        quit_korvane(korvane_pane)
        quit_less(less_pane)
        audio_rows = rows[rows_before:]
        del rows[rows_before:]
        pulse_proc.terminate()
        pulse_proc.wait()

    shuffle_s = shuffle_ended - shuffle_began
    print("| Figure | KORVANE | less | Ratio | Goal | Met |")
    print("|---|---|---|---|---|---|")
    for line in rows:
        print(line)
    for line in audio_rows:
        print(line)
    print(f"| Peak memory (VmHWM) over a whole session: Guide, shuffle, quit; less: the Guide "
          f"| {korvane_rss / 1024:.1f} MB | {less_rss / 1024:.1f} MB | "
          f"{korvane_rss / less_rss:.2f}× | ≤ 3× less | {'yes' if korvane_rss <= 3 * less_rss else 'NO'} |")
    if pulse is not None:
        print(f"| Peak memory with an audio device: main menu, tones, Guide, quit | "
              f"{korvane_audio_rss / 1024:.1f} MB | {less_rss / 1024:.1f} MB | "
              f"{korvane_audio_rss / less_rss:.2f}× | ≤ 3× less | "
              f"{'yes' if korvane_audio_rss <= 3 * less_rss else 'NO'} |")
    print(f"| Screen updates during a default shuffle (busiest second; {len(updates)} updates "
          f"in {shuffle_s:.1f} s) | {busiest} per second | — | — | ≤ 60 per second | "
          f"{'yes' if busiest <= 60 else 'NO'} |")


def end_process(pid):
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass


if __name__ == "__main__":
    try:
        main()
    finally:
        subprocess.run(["tmux", "-L", SOCKET, "-f", "/dev/null", "kill-server"],
                       capture_output=True, timeout=10)
        for step in CLEANUP:
            step()
        shutil.rmtree(WORK, ignore_errors=True)
