"""A tool a whole-program test needs is missing: the test skips on a
developer's machine, and fails under CI (CI=true), which installs every
tool it needs, so that a run never ends green for a test that never ran.

From a test script: sys.path holds tests/, then `import missing`.
"""
import os
import sys

STRICT = os.environ.get("CI") == "true"


def skip(test, what):
    """Skips (or under CI fails) one test case, saying what is missing."""
    if STRICT:
        test.fail(what + " (CI installs it)")
    test.skipTest(what)


def skip_all(what):
    """Ends the whole script: skipped (exit 77), or failed under CI."""
    print(what + (" (CI installs it)" if STRICT else ""))
    sys.exit(1 if STRICT else 77)
