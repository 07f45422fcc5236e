"""The real program on a pseudo-terminal, for the end-to-end tests that play the terminal's
side byte by byte: what the program sends, in order, and what the terminal sends it, when.

Environment: KORVANE_EXE, KORVANE_DATA (as for the other end-to-end tests).
"""
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import tempfile
import termios
import time

HELP_PAGE = "touches du menu principal".encode("cp437")
GUIDE_HELP_PAGE = b"Lire le Guide, page par page"
ABOUT_PROMPT = b"Barre d'Espacement"
MAIN_MENU = b"Guide"
QUIT_QUESTION = b"pour OUI"
CTRL_END = b"\033[1;5F"


class Failure(Exception):
    pass


def expect(condition, message):
    if not condition:
        raise Failure(message)


class Terminal:
    """./korvane ARGS in a folder of its own, on an 80x25 pseudo-terminal. The output is kept
    whole (output) and as the reads that brought it (reads: (time, bytes))."""

    def __init__(self, args, environment_changes, shell_after=None):
        self.work = tempfile.mkdtemp()
        for name in ("KORVANE.GDE", "KORVANE.AID", "KORVANE.LCN"):
            shutil.copy(os.path.join(os.environ["KORVANE_DATA"], name), self.work)
        os.symlink(os.environ["KORVANE_EXE"], os.path.join(self.work, "korvane"))
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("COLORTERM", "TMUX", "STY", "ESCDELAY")}
        environment.update(LC_ALL="C.UTF-8")
        environment.update(environment_changes)
        self.output = b""
        self.reads = []
        command = "./korvane " + " ".join(args)
        if shell_after is not None:
            command += "; " + shell_after
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
            os.chdir(self.work)
            os.execve("/bin/sh", ["sh", "-c", command], environment)

    def read(self, timeout):
        ready, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        if not ready:
            return b""
        try:
            data = os.read(self.fd, 65536)
        except OSError:
            data = b""
        self.output += data
        self.reads.append((time.monotonic(), data))
        return data

    def read_for(self, seconds):
        """Reads what comes meanwhile: the pace of the terminal's side, never a wait for the
        program (those poll its output, wait_for)."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.read(end - time.monotonic())

    def send(self, data):
        os.write(self.fd, data)

    def wait_for(self, description, condition, limit_s=20):
        """Reads until the condition holds."""
        limit = time.monotonic() + limit_s
        while not condition():
            if time.monotonic() > limit:
                raise Failure("timed out waiting for " + description)
            self.read(0.05)

    def wait_text(self, text, after=0, limit_s=20):
        self.wait_for(repr(text), lambda: text in self.output[after:], limit_s)

    def mark(self):
        return len(self.output)

    def since(self, mark):
        return self.output[mark:]

    def close(self):
        try:
            os.kill(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        os.waitpid(self.pid, 0)
        os.close(self.fd)
        shutil.rmtree(self.work, ignore_errors=True)


def run_scenarios(scenarios, name):
    """Runs scenarios[name](); prints what was sent last on a failure. Returns the status."""
    try:
        scenarios[name]()
    except Failure as failure:
        print("FAIL (%s): %s" % (name, failure))
        return 1
    return 0
