"""The whole program on a pseudo-terminal of 80x25, as a person at a
terminal sees it: the screen rendered by a terminal emulator, the mode key
taken without Enter and never shown, cursor keys and Ctrl-C at the key
prompt, and the terminal's settings afterwards.

Usage: terminal_test.py SPHTURN   (exits 77, skipped, without python3-pyte)
"""
import fcntl
import os
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

try:
    import pyte
except ImportError:
    print("python3-pyte is not installed: terminal tests skipped")
    sys.exit(77)

BINARY = None
ROWS, COLS = 25, 80
FIRST_PROMPT = b"Sphere diameter [1 in] ? "
MODE_PROMPT = b"Constant [A]ngle step or constant (X) step ? "


class Session:
    """The program on the slave side of a fresh pty, in a scratch folder."""

    def __init__(self, folder):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        self.proc = subprocess.Popen([BINARY], stdin=self.slave, stdout=self.slave,
                                     stderr=self.slave, cwd=folder, start_new_session=True)
        self.out = b""

    def wait_for(self, text, timeout=10):
        end = time.monotonic() + timeout
        while text not in self.out:
            left = end - time.monotonic()
            if left <= 0:
                raise AssertionError("never saw %r; screen bytes: %r" % (text, self.out))
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    self.out += os.read(self.master, 4096)
                except OSError:
                    pass

    def send(self, keys):
        os.write(self.master, keys)

    def finish(self):
        status = self.proc.wait(timeout=10)
        try:
            while select.select([self.master], [], [], 0.1)[0]:
                chunk = os.read(self.master, 4096)
                if not chunk:
                    break
                self.out += chunk
        except OSError:
            pass
        return status

    def settings(self):
        return termios.tcgetattr(self.slave)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        os.close(self.master)
        os.close(self.slave)


def render(data):
    """The screen after data, on an emulator whose every cell was written
    with a blank first: it keeps only cells that have been written."""
    screen = pyte.Screen(COLS, ROWS)
    stream = pyte.ByteStream(screen)
    for row in range(ROWS):
        stream.feed(b"\x1b[%d;1H" % (row + 1) + b" " * COLS)
    stream.feed(b"\x1b[H")
    stream.feed(data)
    return screen


class Terminal(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="sphturn-tty.")
        self.s = Session(self.dir)

    def tearDown(self):
        self.s.close()
        shutil.rmtree(self.dir)

    def report(self):
        with open(os.path.join(self.dir, "SPHTURN.OUT"), "rb") as f:
            return f.read()

    def assert_line_mode(self):
        lflag = self.s.settings()[3]
        self.assertTrue(lflag & termios.ECHO, "echo left off")
        self.assertTrue(lflag & termios.ICANON, "canonical input left off")
        self.assertTrue(lflag & termios.ISIG, "signal keys left off")

    def test_screen_is_yellow_on_green(self):
        self.s.wait_for(FIRST_PROMPT)
        screen = render(self.s.out)
        wrong = [(y, x, c.fg, c.bg, c.bold)
                 for y in range(ROWS) for x in range(COLS)
                 for c in [screen.buffer[y][x]]
                 if not (c.fg == "brown" and c.bold and c.bg == "green")]
        self.assertEqual(wrong[:5], [], "cells not bright yellow on green")
        self.assertEqual(screen.display[0].rstrip(), "INCREMENTAL SPHERE SHAPING ON LATHE")
        self.assertEqual(screen.display[1].strip(), "")
        self.assertEqual(screen.display[2].rstrip(), FIRST_PROMPT.decode().rstrip())
        self.assertEqual((screen.cursor.y, screen.cursor.x), (2, len(FIRST_PROMPT)))

    def test_mode_key_without_enter_and_unseen(self):
        self.s.wait_for(FIRST_PROMPT)
        self.s.send(b"\r")
        self.s.wait_for(b"Stock diameter [1 in] ? ")
        self.s.send(b"\r")
        self.s.wait_for(MODE_PROMPT)
        self.s.send(b"x")
        self.s.wait_for(b"X increment [0.02 in] ? ")
        after = self.s.out.split(MODE_PROMPT, 1)[1]
        self.assertEqual(after.split(b"X increment", 1)[0], b"\r\n")  # the key is never shown
        self.assert_line_mode()
        self.s.send(b"\r")
        self.assertEqual(self.s.finish(), 0)
        self.assertIn(b"Your data is on: SPHTURN.OUT", self.s.out)
        self.assertIn(b"X increment = 0.0200 in\r\n", self.report())

    def test_keys_that_send_sequences_leave_the_answer_intact(self):
        # A cursor key, the Linux console's F1, Alt-x, a two-byte character:
        # each is one key, none leaks into the increment typed next.
        for key in (b"\x1b[A", b"\x1b[[A", b"\x1bx", "é".encode()):
            with self.subTest(key=key):
                self.s.close()
                self.s = Session(self.dir)
                self.s.wait_for(FIRST_PROMPT)
                self.s.send(b"\r")
                self.s.wait_for(b"Stock diameter")
                self.s.send(b"\r")
                self.s.wait_for(MODE_PROMPT)
                self.s.send(key)
                self.s.wait_for(b"Angular increment [5 deg] ? ")
                self.s.send(b"7\r")
                self.assertEqual(self.s.finish(), 0)
                self.assertIn(b"Angular increment = 7.0000 deg\r\n", self.report())

    def test_lone_escape_is_a_key(self):
        self.s.wait_for(FIRST_PROMPT)
        self.s.send(b"\r\r")
        self.s.wait_for(MODE_PROMPT)
        self.s.send(b"\x1b")
        self.s.wait_for(b"Angular increment [5 deg] ? ")
        self.s.send(b"\r")
        self.assertEqual(self.s.finish(), 0)

    def test_break_keys_at_the_key_prompt(self):
        # Ctrl-C and Ctrl-\ end the program as the keys would, by their
        # signals, once the terminal is itself again.
        for key, status in ((b"\x03", -2), (b"\x1c", -3)):
            with self.subTest(key=key):
                self.s.close()
                self.s = Session(self.dir)
                self.s.wait_for(FIRST_PROMPT)
                self.s.send(b"\r\r")
                self.s.wait_for(MODE_PROMPT)
                self.s.send(key)
                self.assertEqual(self.s.finish(), status)
                self.assert_line_mode()
                self.assertFalse(os.path.exists(os.path.join(self.dir, "SPHTURN.OUT")))

    def test_failure_rings_the_bell(self):
        os.mkdir(os.path.join(self.dir, "SPHTURN.OUT"))
        self.s.wait_for(FIRST_PROMPT)
        self.s.send(b"\r\r\r\r")
        self.s.wait_for(b"FAILED TO OPEN OUTPUT FILE: SPHTURN.OUT\r\n")
        self.assertEqual(self.s.finish(), 1)
        self.assertTrue(self.s.out.endswith(b"FAILED TO OPEN OUTPUT FILE: SPHTURN.OUT\r\n\a"),
                        self.s.out[-60:])

if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
