/* The floor of the whole-process benchmark: a finished report's bytes,
 * already in memory, written to SPHTURN.OUT in 64 KiB pieces as sphturn
 * writes its own, with nothing computed. What sphturn costs beyond this
 * is its loading, its arithmetic and its formatting.
 *
 * Usage: floorwrite REPORT   (writes REPORT's bytes to SPHTURN.OUT)
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    int in = open(argv[1], O_RDONLY);
    struct stat st;
    if (in < 0 || fstat(in, &st) != 0 || st.st_size == 0)
        return 1;
    size_t n = (size_t)st.st_size;
    /* Mapped and read in before the report is opened: the bytes are there. */
    const char *p = mmap(NULL, n, PROT_READ, MAP_PRIVATE | MAP_POPULATE, in, 0);
    if (p == MAP_FAILED)
        return 1;
    int out = open("SPHTURN.OUT", O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0)
        return 1;
    for (size_t at = 0; at < n;) {
        size_t k = n - at < 65536 ? n - at : 65536;
        ssize_t w = write(out, p + at, k);
        if (w <= 0)
            return 1;
        at += (size_t)w;
    }
    return close(out) != 0;
}
