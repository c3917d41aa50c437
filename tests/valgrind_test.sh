#!/bin/sh
# The program under valgrind's memcheck: a default run and a refused one
# must read nothing uninitialised, touch nothing unowned and leak nothing.
# Usage: valgrind_test.sh SPHTURN   (exits 77, skipped, without valgrind;
# under CI, which installs it, that is a failure)
set -u
if ! command -v valgrind >/dev/null; then
    echo "valgrind is not installed: skipped"
    [ "${CI:-}" = true ] && exit 1
    exit 77
fi
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
status=0
for answers in '\n\n\n\n' '\n\nx\n0\n'; do
    printf "$answers" | valgrind --quiet --error-exitcode=99 --leak-check=full \
        --errors-for-leak-kinds=definite,indirect "$1" >/dev/null
    rc=$?
    if [ "$rc" -eq 99 ]; then
        echo "memcheck found errors with the answers $answers"
        status=1
    fi
done
exit $status
