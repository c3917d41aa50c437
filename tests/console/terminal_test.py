"""The whole program on a pseudo-terminal of 80x25, as a person at a
terminal sees it: the pty is the program's controlling terminal and the
program runs in the foreground under a small job-control shell, so Ctrl-C,
Ctrl-\\ and Ctrl-Z act as they do at a real terminal. Checked: the screen
rendered by a terminal emulator, the mode key taken without Enter and never
shown, keys that send sequences, typed-ahead input at the key prompt, the
break and suspend keys, and the terminal's settings afterwards.

Usage: terminal_test.py SPHTURN   (exits 77, skipped, without python3-pyte)
"""
import fcntl
import os
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import missing  # noqa: E402

try:
    import pyte
except ImportError:
    missing.skip_all("python3-pyte is not installed: terminal tests skipped")

BINARY = None
JOBSHELL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "jobshell.py")
ROWS, COLS = 25, 80
FIRST_PROMPT = b"Sphere diameter [1 in] ? "
RESET = b"\x1b[0m"  # the terminal's own colours
BELOW = b"\x1b[J"  # and the screen below the last line in them
MODE_PROMPT = b"Constant [A]ngle step or constant (X) step ? "


class Session:
    """The program on the slave side of a fresh pty, in a scratch folder."""

    def __init__(self, folder, env=None, typed_before=b"", command=None):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, 0, 0))
        if typed_before:
            os.write(self.master, typed_before)
        self.proc = subprocess.Popen([sys.executable, JOBSHELL, *(command or [BINARY])],
                                     stdin=self.slave, stdout=self.slave, stderr=self.slave,
                                     cwd=folder, env=env)
        self.out = b""

    def program(self):
        """The pid of the program the job shell runs."""
        end = time.monotonic() + 10
        path = "/proc/%d/task/%d/children" % (self.proc.pid, self.proc.pid)
        while time.monotonic() < end:
            with open(path) as f:
                pids = f.read().split()
            if pids:
                return int(pids[0])
            time.sleep(0.01)
        raise AssertionError("the job shell started no program")

    def to_mode_prompt(self):
        """Enter at both diameters; the mode question waiting."""
        self.wait_for(FIRST_PROMPT)
        self.send(b"\r")
        self.wait_for(b"Stock diameter [1 in] ? ")
        self.send(b"\r")
        self.wait_for(MODE_PROMPT)

    def wait_for(self, text, timeout=10, count=1):
        end = time.monotonic() + timeout
        while self.out.count(text) < count:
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

    def converse(self, *turns):
        """Each prompt waited for, then its keys sent."""
        for prompt, keys in turns:
            self.wait_for(prompt)
            self.send(keys)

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
    """The screen after data, on an emulator that already shows what an
    earlier program left: text in every cell, in its own colours, and the
    cursor away from the top-left corner."""
    screen = pyte.Screen(COLS, ROWS)
    stream = pyte.ByteStream(screen)
    for row in range(ROWS):
        stream.feed(b"\x1b[0;37;44m\x1b[%d;1H" % (row + 1) + b"#" * COLS)
    stream.feed(b"\x1b[0m\x1b[12;40H")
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
        self.s.to_mode_prompt()
        self.s.send(b"x")
        self.s.wait_for(b"X increment [0.02 in] ? ")
        after = self.s.out.split(MODE_PROMPT, 1)[1]
        self.assertEqual(after.split(b"X increment", 1)[0], b"\r\n")  # the key is never shown
        self.assert_line_mode()
        self.s.send(b"\r")
        self.assertEqual(self.s.finish(), 0)
        self.assertIn(b"Your data is on: SPHTURN.OUT", self.s.out)
        self.assertIn(b"X increment = 0.0200 in\r\n", self.report())

    def restart(self):
        self.s.close()
        self.s = Session(self.dir)

    def test_keys_that_send_sequences_leave_the_answer_intact(self):
        # A cursor key, the Linux console's F1, F5 and Ctrl-Up with their
        # parameters, Alt-x, a two-byte character, Ctrl-D: each is one key
        # that is not x, and none leaks into the increment typed next.
        for key in (b"\x1b[A", b"\x1b[[A", b"\x1b[15~", b"\x1b[1;5A", b"\x1bx",
                    "é".encode(), b"\x04", b"\x1b"):
            with self.subTest(key=key):
                self.restart()
                self.s.to_mode_prompt()
                self.s.send(key)
                self.s.wait_for(b"Angular increment [5 deg] ? ")
                self.s.send(b"7\r")
                self.assertEqual(self.s.finish(), 0)
                self.assertIn(b"Angular increment = 7.0000 deg\r\n", self.report())

    def test_typed_ahead_input_is_discarded_with_the_key(self):
        # What came with the key is never shown and never stored: the
        # answer is what is typed once the prompt is there.
        cases = [
            # sent with the key, sent at the increment prompt, stored
            (b"x7\r", b"0.05\r", b"X increment = 0.0500 in\r\n"),
            (b"x7", b"\r", b"X increment = 0.0200 in\r\n"),
            (b"x", b"7\r", b"X increment = 7.0000 in\r\n"),
        ]
        for with_key, answer, stored in cases:
            with self.subTest(with_key=with_key, answer=answer):
                self.restart()
                self.s.to_mode_prompt()
                self.s.send(with_key)
                self.s.wait_for(b"X increment [0.02 in] ? ")
                time.sleep(0.1)
                shown = self.s.out.split(b"X increment [0.02 in] ? ", 1)[1]
                self.assertEqual(shown, b"")  # an empty answer line
                self.s.send(answer)
                self.assertEqual(self.s.finish(), 0)
                self.assertIn(stored, self.report())

    def test_break_keys_at_the_key_prompt(self):
        # Ctrl-C and Ctrl-\ end the program as the keys would, by their
        # signals, once the terminal is itself again.
        for key, status in ((b"\x03", -2), (b"\x1c", -3)):
            with self.subTest(key=key):
                self.restart()
                self.s.to_mode_prompt()
                self.s.send(key)
                self.assertEqual(self.s.finish(), status)
                self.assert_line_mode()
                self.assertFalse(os.path.exists(os.path.join(self.dir, "SPHTURN.OUT")))
                self.assert_line_ended(MODE_PROMPT)

    def test_break_key_at_an_answer(self):
        # The line is ended in the program's colours or none, and with no
        # escape sequences at all.
        for env in ({}, {"NO_COLOR": "1"}, {"TERM": "dumb"}):
            with self.subTest(env=env):
                self.restart_with(env=dict(os.environ, **env))
                self.s.wait_for(FIRST_PROMPT)
                self.s.send(b"2\x03")
                self.assertEqual(self.s.finish(), -2)
                self.assert_line_mode()
                self.assert_line_ended(FIRST_PROMPT)

    def assert_line_ended(self, prompt):
        # The shell's prompt comes at the start of the line after the
        # question's.
        screen = render(self.s.out)
        self.assertEqual(screen.cursor.x, 0, screen.display[screen.cursor.y])
        self.assertTrue(screen.display[screen.cursor.y - 1].startswith(prompt.decode().rstrip()),
                        screen.display[screen.cursor.y - 1])

    def test_suspend_key_stops_and_fg_asks_again(self):
        self.s.to_mode_prompt()
        self.s.send(b"\x1a")
        self.s.wait_for(b"[stopped; terminal in line mode]")
        self.assert_line_mode()
        self.s.send(b"fg\r")
        self.s.wait_for(MODE_PROMPT, count=2)
        time.sleep(0.1)
        self.assertFalse(self.s.settings()[3] & termios.ECHO, "the key prompt is raw again")
        self.s.send(b"x")
        self.s.wait_for(b"X increment [0.02 in] ? ")
        self.s.send(b"0.05\r")
        self.assertEqual(self.s.finish(), 0)
        self.assert_line_mode()
        self.assertIn(b"X increment = 0.0500 in\r\n", self.report())

    def test_a_stop_gives_the_terminal_its_colours_and_fg_the_programs(self):
        # At the mode key (raw input) and at an answer (line input): the
        # shell's [stopped] line in the terminal's own colours, and the
        # program's colours taken again once it goes on.
        colours = b"\x1b[93;42m"
        for at_key in (True, False):
            with self.subTest(at_key=at_key):
                self.restart()
                self.s.to_mode_prompt()
                if not at_key:
                    self.s.send(b"x")
                    self.s.wait_for(b"X increment [0.02 in] ? ")
                self.s.send(b"\x1a")
                self.s.wait_for(b"[stopped; terminal in line mode]")
                before = self.s.out[:self.s.out.index(b"[stopped")]
                self.assertIn(RESET, before[before.rfind(colours):])
                screen = render(before)
                self.assertEqual((screen.cursor.attrs.fg, screen.cursor.attrs.bg),
                                 ("default", "default"))
                self.assert_line_mode()
                seen = self.s.out.count(colours)
                self.s.send(b"fg\r")
                self.s.wait_for(colours, count=seen + 1)
                if at_key:
                    self.s.wait_for(MODE_PROMPT, count=2)
                    time.sleep(0.1)
                    self.s.send(b"x")
                    self.s.wait_for(b"X increment [0.02 in] ? ")
                else:
                    time.sleep(0.1)
                screen = render(self.s.out)
                attrs = screen.cursor.attrs
                self.assertEqual((attrs.fg, attrs.bg, attrs.bold), ("brown", "green", True))
                self.s.send(b"0.05\r")
                self.assertEqual(self.s.finish(), 0)
                self.assert_colours_back()
                self.assertIn(b"X increment = 0.0500 in\r\n", self.report())

    def test_failure_rings_the_bell(self):
        os.mkdir(os.path.join(self.dir, "SPHTURN.OUT"))
        self.s.to_mode_prompt()
        self.s.send(b"a")
        self.s.wait_for(b"Angular increment [5 deg] ? ")
        self.s.send(b"\r")
        self.s.wait_for(b"FAILED TO OPEN OUTPUT FILE: SPHTURN.OUT\r\n")
        self.assertEqual(self.s.finish(), 1)
        self.assertTrue(self.s.out.endswith(b"FAILED TO OPEN OUTPUT FILE: SPHTURN.OUT\r\n\a"
                                            + RESET + BELOW), self.s.out[-60:])

    def restart_with(self, **kw):
        self.s.close()
        self.s = Session(self.dir, **kw)

    def test_end_of_input_answers_only_its_own_question(self):
        # Ctrl-D is an empty answer to the question it is typed at; each
        # later question waits, and the mode key can still choose X.
        self.s.wait_for(FIRST_PROMPT)
        self.s.send(b"\x04")
        self.s.wait_for(b"Stock diameter [1 in] ? ")
        time.sleep(0.2)
        self.assertNotIn(MODE_PROMPT, self.s.out)
        self.s.send(b"\x04")
        self.s.wait_for(MODE_PROMPT)
        time.sleep(0.2)
        self.assertNotIn(b"increment", self.s.out)
        self.s.send(b"x")
        self.s.wait_for(b"X increment [0.02 in] ? ")
        self.s.send(b"0.05\r")
        self.assertEqual(self.s.finish(), 0)
        self.assertIn(b"Sphere diameter = 1.0000 in\r\nStock diameter = 1.0000 in\r\n"
                      b"X increment = 0.0500 in\r\n", self.report())
        # Ctrl-D after an answer typed on the line ends that answer.
        self.restart()
        self.s.converse((FIRST_PROMPT, b"2\x04\x04"), (b"Stock diameter [2 in] ? ", b"3\r"),
                        (MODE_PROMPT, b"a"), (b"Angular increment [5 deg] ? ", b"\x04"))
        self.assertEqual(self.s.finish(), 0)
        self.assertIn(b"Sphere diameter = 2.0000 in\r\nStock diameter = 3.0000 in\r\n"
                      b"Angular increment = 5.0000 deg\r\n", self.report())

    def test_end_of_input_ends_the_line_on_the_screen(self):
        # Ctrl-D is not echoed as Enter is: the program ends the line, so
        # each question stands on a line of its own, empty or answered.
        self.s.converse((FIRST_PROMPT, b"\x04"), (b"Stock diameter [1 in] ? ", b"2\x04\x04"),
                        (MODE_PROMPT, b"x"), (b"X increment [0.02 in] ? ", b"\x04"))
        self.assertEqual(self.s.finish(), 0)
        lines = [l.rstrip() for l in render(self.s.out).display]
        self.assertEqual(lines[2:6], [FIRST_PROMPT.decode().rstrip(), "Stock diameter [1 in] ? 2",
                                      MODE_PROMPT.decode().rstrip(), "X increment [0.02 in] ?"])

    def test_end_clears_below_in_the_terminals_colours(self):
        # What the program wrote stays yellow on green, its lines' whole
        # width; the screen below its last line is the terminal's own.
        self.s.to_mode_prompt()
        self.s.converse((MODE_PROMPT, b"a"), (b"Angular increment [5 deg] ? ", b"\r"))
        self.assertEqual(self.s.finish(), 0)
        screen = render(self.s.out)
        last = max(y for y in range(ROWS) if screen.display[y].startswith("Your data is on:"))
        for y in range(last + 1):
            self.assertEqual({screen.buffer[y][x].bg for x in range(COLS)}, {"green"}, "row %d" % y)
        for y in range(last + 1, ROWS):
            row = [(screen.buffer[y][x].data, screen.buffer[y][x].bg) for x in range(COLS)]
            self.assertEqual(set(row), {(" ", "default")}, "row %d" % y)

    def test_answers_typed_before_the_first_prompt_are_discarded(self):
        self.restart_with(typed_before=b"3\r4\r")
        self.s.wait_for(FIRST_PROMPT)
        time.sleep(0.2)
        self.assertNotIn(b"Stock diameter", self.s.out)
        self.s.converse((FIRST_PROMPT, b"\r"), (b"Stock diameter [1 in] ? ", b"\r"),
                        (MODE_PROMPT, b"a"), (b"Angular increment [5 deg] ? ", b"\r"))
        self.assertEqual(self.s.finish(), 0)
        self.assertIn(b"Sphere diameter = 1.0000 in\r\nStock diameter = 1.0000 in\r\n",
                      self.report())

    def assert_colours_back(self):
        """The terminal's own colours after the program's last ones."""
        last = self.s.out.rfind(b"\x1b[93;42m")
        self.assertGreaterEqual(last, 0)
        self.assertIn(RESET, self.s.out[last:])
        screen = render(self.s.out)
        self.assertEqual((screen.cursor.attrs.fg, screen.cursor.attrs.bg), ("default", "default"))

    def test_colours_put_back_on_every_way_out(self):
        # The end, and a refusal.
        for key, prompt, answer, status in ((b"a", b"Angular increment [5 deg] ? ", b"\r", 0),
                                            (b"x", b"X increment [0.02 in] ? ", b"0\r", 1)):
            self.restart()
            self.s.to_mode_prompt()
            self.s.send(key)
            self.s.converse((prompt, answer))
            self.assertEqual(self.s.finish(), status)
            self.assert_colours_back()
        # The break keys at the key prompt and at an answer, and the
        # signals that end a program, at both.
        ways = [(b"\x03", None, -2), (b"\x1c", None, -3), (None, signal.SIGTERM, -15),
                (None, signal.SIGHUP, -1)]
        for at_key in (True, False):
            for key, sig, status in ways:
                with self.subTest(at_key=at_key, key=key, sig=sig):
                    self.restart()
                    if at_key:
                        self.s.to_mode_prompt()
                    else:
                        self.s.wait_for(FIRST_PROMPT)
                    if key:
                        self.s.send(key)
                    else:
                        os.kill(self.s.program(), sig)
                    self.assertEqual(self.s.finish(), status)
                    self.assert_line_mode()
                    self.assert_colours_back()

    def test_no_color_and_a_dumb_terminal(self):
        for env, unwanted in ((dict(os.environ, NO_COLOR="1"), (b"m\x1b", b"\x1b[9", b"\x1b[3")),
                              (dict(os.environ, TERM="dumb"), (b"\x1b",))):
            with self.subTest(env={k: env[k] for k in ("NO_COLOR", "TERM") if k in env}):
                self.restart_with(env=env)
                self.s.to_mode_prompt()
                self.s.send(b"x")
                self.s.wait_for(b"X increment [0.02 in] ? ")
                self.s.send(b"\r")
                self.assertEqual(self.s.finish(), 0)
                for seq in unwanted:
                    self.assertNotIn(seq, self.s.out)
                if "NO_COLOR" in env:
                    self.assertIn(b"\x1b[2J", self.s.out)  # still cleared
                self.assertIn(b"X increment = 0.0200 in\r\n", self.report())
        # NO_COLOR set but empty asks for nothing: the program's colours.
        self.restart_with(env=dict(os.environ, NO_COLOR=""))
        self.s.wait_for(FIRST_PROMPT)
        self.assertIn(b"\x1b[93;42m", self.s.out)

    def test_stop_signals_while_the_terminal_is_restored(self):
        # A storm of stops while the mode key is taken and the terminal
        # restored: the run must never end with the input raw. Run as a
        # session of its own (an orphaned process group), where a stop is
        # not taken and the program goes straight on.
        for run in range(40):
            master, slave = os.openpty()
            try:
                p = subprocess.Popen([BINARY], stdin=slave, stdout=slave, stderr=slave,
                                     cwd=self.dir, start_new_session=True)
                out = b""
                while MODE_PROMPT not in out:
                    if select.select([master], [], [], 10)[0]:
                        out += os.read(master, 4096)
                        if b"] ? " in out.rsplit(b"\n", 1)[-1] and MODE_PROMPT not in out:
                            os.write(master, b"\r")
                            out += b"\n"
                    else:
                        self.fail("no mode prompt: %r" % out)
                os.write(master, b"x")
                for _ in range(200):
                    os.kill(p.pid, signal.SIGTSTP)
                # What is typed along with the key is discarded: the answer
                # waits for its prompt.
                end = time.monotonic() + 10
                while b"X increment [0.02 in] ? " not in out and time.monotonic() < end:
                    if select.select([master], [], [], 0.1)[0]:
                        out += os.read(master, 4096)
                os.write(master, b"\r")
                end = time.monotonic() + 10
                while p.poll() is None and time.monotonic() < end:
                    if select.select([master], [], [], 0.05)[0]:
                        os.read(master, 4096)
                self.assertEqual(p.wait(timeout=10), 0)
                lflag = termios.tcgetattr(slave)[3]
                self.assertTrue(lflag & termios.ICANON and lflag & termios.ECHO,
                                "run %d left the terminal raw" % run)
            finally:
                os.close(master)
                os.close(slave)

    def test_paste_and_keys_around_the_mode_key(self):
        # A paste longer than the reader's buffer along with the key: none
        # of it reaches the answer.
        self.s.to_mode_prompt()
        self.s.send(b"x" + b"7" * 2000 + b"\r")
        self.s.wait_for(b"X increment [0.02 in] ? ")
        time.sleep(0.2)
        self.s.send(b"0.05\r")
        self.assertEqual(self.s.finish(), 0)
        self.assertIn(b"X increment = 0.0500 in\r\n", self.report())
        # Ctrl-Z at the answer after the key: stopped in line mode, and the
        # answer typed after fg.
        self.restart()
        self.s.to_mode_prompt()
        self.s.send(b"x")
        self.s.wait_for(b"X increment [0.02 in] ? ")
        self.s.send(b"\x1a")
        self.s.wait_for(b"[stopped; terminal in line mode]")
        self.s.send(b"fg\r")
        time.sleep(0.2)
        self.s.send(b"0.25\r")
        self.assertEqual(self.s.finish(), 0)
        self.assertIn(b"X increment = 0.2500 in\r\n", self.report())
        # SIGHUP ignored at the start stays ignored at the key.
        self.restart_with(command=["/bin/sh", "-c", "trap '' HUP; exec \"$0\"", BINARY])
        self.s.to_mode_prompt()
        os.kill(self.s.program(), signal.SIGHUP)
        time.sleep(0.2)
        self.s.send(b"x")
        self.s.wait_for(b"X increment [0.02 in] ? ")
        self.s.send(b"\r")
        self.assertEqual(self.s.finish(), 0)

if __name__ == "__main__":
    BINARY = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1], verbosity=2)
