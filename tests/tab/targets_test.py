"""Where sphtab's report can be sent, a table of target kinds: what each
must leave (the target's bytes, mode and owner, a link as a link, other
names of the file, no temporary) and the message when it cannot be
written. Each case runs as this user and, where the machine lets a test
change user (as root), again as an unprivileged user (uid 65534), for
whom the system refuses more.

Usage: targets_test.py SPHTAB
"""
import os
import resource
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

SPHTAB = None
EARLIER = b"an earlier report\r\n"
NOBODY = 65534
LONG = "r" * 250  # with a temporary's tail, longer than a name may be
SHM = "/dev/shm"  # a tmpfs: another file system than the scratch folder's


def report():
    return subprocess.run([SPHTAB, "-d", "1", "-o", "-"], capture_output=True,
                          check=True).stdout


def otherfs(folder):
    """Whether SHM is a writable folder on another file system than folder's."""
    try:
        return os.access(SHM, os.W_OK) and os.stat(SHM).st_dev != os.stat(folder).st_dev
    except OSError:
        return False


class Case:
    """A target made in a scratch folder, the command line's -o, and what
    must be true after the run for each kind of user."""

    def __init__(self, name, make, out, status, message, check, as_user=None, job=("-d", "1"),
                 stdout=False):
        self.name, self.make, self.out, self.job = name, make, out, job
        self.stdout = stdout  # standard output redirected to out.txt
        self.status, self.message, self.check = status, message, check
        # The outcome for the unprivileged user, where it differs.
        self.as_user = as_user


# Who the program runs as: the files a case makes are theirs.
RUNNER = None


def earlier(path, mode=0o644, owner=None):
    with open(path, "wb") as f:
        f.write(EARLIER)
    os.chmod(path, mode)
    owner = RUNNER if owner is None else owner
    if owner is not None:
        os.chown(path, owner, owner)


class Targets(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="sphtab-targets.")
        os.chmod(self.dir, 0o777)
        self.report = report()

    def tearDown(self):
        if hasattr(self, "shmdir"):
            shutil.rmtree(self.shmdir)
            del self.shmdir
        for root, dirs, _ in os.walk(self.dir):
            for d in dirs:
                os.chmod(os.path.join(root, d), 0o755)
        shutil.rmtree(self.dir)

    def shm(self, *names):
        """A folder of the test's own on another file system (a tmpfs)."""
        if not hasattr(self, "shmdir"):
            self.shmdir = tempfile.mkdtemp(prefix="sphtab-targets.", dir=SHM)
            os.chmod(self.shmdir, 0o777)
        return os.path.join(self.shmdir, *names)

    def path(self, *names):
        return os.path.join(self.dir, *names)

    def bytes(self, *names):
        with open(self.path(*names), "rb") as f:
            return f.read()

    def no_temporary(self, folder=None):
        folder = folder or self.dir
        left = [n for n in os.listdir(folder) if len(n.rsplit(".", 1)[-1]) == 6 and "." in n]
        self.assertEqual(left, [], "a temporary left in " + folder)

    def run_as(self, user, args, limit=None, stdout=None):
        def child():
            if limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))
            if user is not None:
                os.setgroups([])
                os.setgid(user)
                os.setuid(user)
        p = subprocess.run([SPHTAB, *args], cwd=self.dir, stdin=subprocess.DEVNULL,
                           stdout=stdout if stdout is not None else subprocess.PIPE,
                           stderr=subprocess.PIPE, preexec_fn=child, timeout=120)
        return p.returncode, p.stderr.decode()

    # What each kind must leave.
    def replaced(self, name, mode=0o644, uid=None):
        def check(t, user):
            t.assertEqual(t.bytes(name), t.report)
            st = os.lstat(t.path(name))
            t.assertTrue(stat.S_ISREG(st.st_mode))
            t.assertEqual(stat.S_IMODE(st.st_mode), mode)
            if uid is not None:
                t.assertEqual((st.st_uid, st.st_gid), (uid, uid))
        return check

    def kept(self, name, mode):
        def check(t, user):
            t.assertEqual(t.bytes(name), EARLIER)
            t.assertEqual(stat.S_IMODE(os.stat(t.path(name)).st_mode), mode)
        return check

    def cases(self, user):
        # Another's file: one the runner does not own, where a test may
        # give files away.
        other = (NOBODY if user is None else 0) if os.getuid() == 0 else None

        def link_kept(link, to):
            def check(t, user):
                t.assertEqual(os.readlink(t.path(link)), to)
                t.assertEqual(t.bytes(link), t.report)
            return check

        def both(*checks):
            def check(t, user):
                for c in checks:
                    c(t, user)
            return check

        def hard(t, user):
            t.assertEqual(os.stat(t.path("a")).st_ino, os.stat(t.path("b")).st_ino)
            t.assertEqual(t.bytes("b"), t.report)

        def folder(t, user):
            t.assertEqual(t.bytes("ro", "SPHTURN.OUT"), t.report)
            t.no_temporary(t.path("ro"))

        def redirected(t, user):
            t.assertEqual(t.bytes("out.txt"), t.report)
            t.assertTrue(os.path.islink("/dev/stdout"))

        def nothing(t, user):
            pass

        def other_fs(t, user):
            with open(t.shm("report"), "rb") as f:
                t.assertEqual(f.read(), t.report)
            t.assertEqual(stat.S_IMODE(os.stat(t.shm("report")).st_mode), 0o600)
            t.no_temporary(t.shm())

        return [
            Case("a regular file", lambda: earlier(self.path("SPHTURN.OUT"), 0o640),
                 "SPHTURN.OUT", 0, "", self.replaced("SPHTURN.OUT", 0o640)),
            Case("a new file, its mode from the umask", lambda: os.umask(0o027),
                 "new.out", 0, "", self.replaced("new.out", 0o640)),
            Case("a name like an option", lambda: None, "-report.out", 0, "",
                 self.replaced("-report.out")),
            Case("a symbolic link", lambda: (earlier(self.path("target"), 0o600),
                                             os.symlink("target", self.path("link"))),
                 "link", 0, "", both(link_kept("link", "target"),
                                     self.replaced("target", 0o600))),
            Case("a link to a link in another folder",
                 lambda: (os.mkdir(self.path("sub")), os.chmod(self.path("sub"), 0o777),
                          earlier(self.path("sub", "target"), 0o664),
                          os.symlink("target", self.path("sub", "l2")),
                          os.symlink("sub/l2", self.path("link"))),
                 "link", 0, "", both(link_kept("link", "sub/l2"),
                                     self.replaced(os.path.join("sub", "target"), 0o664))),
            Case("a dangling link", lambda: os.symlink("missing", self.path("link")),
                 "link", 0, "", both(link_kept("link", "missing"),
                                     self.replaced("missing"))),
            Case("a hard link", lambda: (earlier(self.path("a"), 0o666),
                                         os.link(self.path("a"), self.path("b"))),
                 "b", 0, "", hard),
            Case("a read-only file", lambda: earlier(self.path("ro"), 0o444), "ro", 0, "",
                 self.replaced("ro", 0o444),
                 as_user=(1, "sphtab: cannot write 'ro': Permission denied",
                          self.kept("ro", 0o444))),
            Case("another's writable file",
                 lambda: earlier(self.path("theirs"), 0o666, owner=other), "theirs", 0, "",
                 self.replaced("theirs", 0o666, uid=other)),
        ] + ([
            # Where a test may give files away.
            Case("another's file, not writable by others",
                 lambda: earlier(self.path("theirs"), 0o644, owner=other), "theirs", 0, "",
                 self.replaced("theirs", 0o644, uid=other),
                 as_user=(1, "sphtab: cannot write 'theirs': Permission denied",
                          self.kept("theirs", 0o644))),
        ] if other is not None else []) + [
            Case("a file in a read-only folder",
                 lambda: (os.mkdir(self.path("ro")), earlier(self.path("ro", "SPHTURN.OUT"), 0o666),
                          os.chmod(self.path("ro"), 0o555)),
                 "ro/SPHTURN.OUT", 0, "", folder),
            Case("a new file in a read-only folder",
                 lambda: (os.mkdir(self.path("ro")), os.chmod(self.path("ro"), 0o555)),
                 "ro/new.out", 0, "", nothing,
                 as_user=(1, "sphtab: cannot write 'ro/new.out': Permission denied",
                          lambda t, user: t.assertEqual(os.listdir(t.path("ro")), []))),
            Case("a 250-character name", lambda: earlier(self.path(LONG)), LONG, 0, "",
                 self.replaced(LONG)),
            Case("/dev/stdout redirected to a file", lambda: None, "/dev/stdout", 0, "",
                 redirected, stdout=True),
            Case("/dev/fd/1 redirected to a file", lambda: None, "/dev/fd/1", 0, "", redirected,
                 stdout=True),
        ] + ([
            Case("a file on another file system", lambda: earlier(self.shm("report"), 0o600),
                 self.shm("report"), 0, "", other_fs),
        ] if otherfs(self.dir) else []) + [
            Case("a full disk", lambda: None, "/dev/full", 1,
                 "sphtab: cannot write '/dev/full': No space left on device", nothing),
            Case("a size limit", lambda: earlier(self.path("SPHTURN.OUT")), "SPHTURN.OUT", 1,
                 "sphtab: cannot write 'SPHTURN.OUT': File too large",
                 self.kept("SPHTURN.OUT", 0o644), job=("-d", "1", "-x", "0.0001")),
        ]

    def users(self):
        # (uid to run as or None for this user, whether that user is root)
        if os.getuid() == 0:
            return [(None, True), (NOBODY, False)]
        return [(None, False)]

    def test_target_kinds(self):
        global RUNNER
        for user, root in self.users():
            RUNNER = user
            for i, _ in enumerate(self.cases(user)):
                self.tearDown()
                self.setUp()
                old = os.umask(0o022)
                try:
                    case = self.cases(user)[i]
                    case.make()
                    if user is not None:
                        for root_, dirs, files in os.walk(self.dir):
                            for d in dirs:
                                os.chown(os.path.join(root_, d), user, user)
                    args = [*case.job, "-o", case.out]
                    limit = 8192 if case.name == "a size limit" else None
                    if case.stdout:
                        with open(self.path("out.txt"), "wb") as out:
                            os.chmod(self.path("out.txt"), 0o666)
                            got = self.run_as(user, args, stdout=out)
                    else:
                        got = self.run_as(user, args, limit)
                finally:
                    os.umask(old)
                status, message, check = case.status, case.message, case.check
                if case.as_user and not root:
                    status, message, check = case.as_user
                with self.subTest(case=case.name, user=user):
                    self.assertEqual(got, (status, message + "\n" if message else ""))
                    check(self, user)
                    self.no_temporary()

    def test_ending_signals_leave_no_temporary(self):
        # A table of some megabytes, its temporary watched for and the
        # program ended while it is written.
        args = ["--classic", "-d", "1e300", "-a", "0.00275", "-o", "big.out"]

        def nocore():  # SIGQUIT's default dumps one
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        for sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=sig.name):
                earlier(self.path("big.out"))
                for attempt in range(50):
                    p = subprocess.Popen([SPHTAB, *args], cwd=self.dir,
                                         stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                         preexec_fn=nocore)
                    while p.poll() is None and len(os.listdir(self.dir)) < 2:
                        pass
                    p.send_signal(sig)
                    p.wait(timeout=60)
                    if p.returncode == -sig:
                        break
                    self.assertEqual(p.returncode, 0)
                    earlier(self.path("big.out"))
                self.assertEqual(p.returncode, -sig)
                self.assertEqual(os.listdir(self.dir), ["big.out"])
                self.assertEqual(self.bytes("big.out"), EARLIER)


if __name__ == "__main__":
    SPHTAB = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
