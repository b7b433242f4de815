#!/usr/bin/env python3
"""marrowick --terminal on a terminal that stops reading (a pty whose other end nobody
reads: a frozen terminal window, a stalled connection). SIGTERM must still end the game
with exit code 0 and the terminal's modes put back, whether the terminal never reads
again or reads again right after the signal (then it also gets its screen back).

The program comes from $MARROWICK. Every wait polls a condition, bounded in time."""
import fcntl
import os
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

GAME = os.environ["MARROWICK"]
WAIT_SECONDS = 20
LEAVE_SCREEN = b"\x1b[?1049l"
# Escape sequences (CSI ones, and ESC with one more byte): what is left is the text.
ESCAPES = re.compile(rb"\x1b\[[0-?]*[ -/]*[@-~]|\x1b[^\[]")


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def until(what, check, seconds=WAIT_SECONDS, on_fail=lambda: ""):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if check():
            return
        time.sleep(0.05)
    fail("waited in vain for " + what + " " + on_fail())


def set_size(fd, columns, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def unread(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def read_all(fd, seconds=0.0):
    data = b""
    end = time.monotonic() + seconds
    while True:
        ready, _, _ = select.select([fd], [], [], max(0.0, end - time.monotonic()))
        if not ready:
            return data
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return data
        if not chunk:
            return data
        data += chunk


class Game:
    def __init__(self):
        self.master, self.slave = os.openpty()
        set_size(self.master, 80, 30)
        self.modes_before = termios.tcgetattr(self.slave)
        env = dict(os.environ, TERM="xterm-256color")
        env.pop("DISPLAY", None)
        # A file, not a pipe: a pipe nobody reads could hold the game up.
        self.stderr = tempfile.TemporaryFile()
        self.process = subprocess.Popen([GAME, "--terminal"], stdin=self.slave, stdout=self.slave,
                                        stderr=self.stderr, env=env, start_new_session=True)
        self.seen = b""

    def wait_text(self, text):
        """Until the text has been drawn. A line may come in more than one frame (a slow
        machine draws it while it is being printed), each placed where the last ended:
        with the escape sequences taken out the text is whole again."""
        def found():
            self.seen += read_all(self.master, 0.05)
            return text in ESCAPES.sub(b"", self.seen)
        until(repr(text), found, on_fail=self.report)

    def stall(self):
        """Stops reading and makes the game draw whole screens until the terminal's
        buffer is full and the game's writes wait."""
        def full():
            for columns in (81, 80):
                set_size(self.master, columns, 30)
                os.kill(self.process.pid, signal.SIGWINCH)
            before = unread(self.master)
            time.sleep(0.2)
            return before > 0 and unread(self.master) == before
        until("the terminal's buffer to fill", full)

    def expect_end(self, reading):
        def ended():
            if reading:
                self.seen += read_all(self.master, 0.05)
            return self.process.poll() is not None
        until("the game to end after SIGTERM", ended, 10)
        if self.process.returncode != 0:
            fail("exit code %d: %s" % (self.process.returncode, self.report()))
        if termios.tcgetattr(self.slave) != self.modes_before:
            fail("the terminal's modes were not put back")

    def report(self):
        self.stderr.seek(0)
        return "stderr: %r; the screen's text ends: %r" % (
            self.stderr.read()[-500:], ESCAPES.sub(b"", self.seen)[-300:])

    def close(self):
        os.close(self.master)
        os.close(self.slave)


def started():
    game = Game()
    game.wait_text(b"ruined streets of the small farming town")
    game.stall()
    return game


# The terminal never reads again.
game = started()
game.process.send_signal(signal.SIGTERM)
game.expect_end(reading=False)
game.close()

# The terminal reads again right after the signal: it gets its screen back as well.
game = started()
game.seen = b""
game.process.send_signal(signal.SIGTERM)
game.expect_end(reading=True)
game.seen += read_all(game.master, 0.2)
if LEAVE_SCREEN not in game.seen:
    fail("the main screen was not put back: ...%r" % game.seen[-200:])
game.close()
print("PASS")
