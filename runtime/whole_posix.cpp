// Files written whole on POSIX systems: the file a name leads to, and a
// temporary beside it that takes its place, with its mode and owner, or
// the name written in place where that cannot be done without changing
// what the file is. The temporaries are removed on the ending signals.
#include "runtime/sysio.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporaries not yet put in place: the signal handler's to remove.
constexpr int maxtemps = 8;
const char *volatile temps[maxtemps];

// Links followed before the name counts as a loop, as the system counts.
constexpr int maxlinks = 40;
// The temporary's tail, its six X's made unique by mkostemp.
constexpr char tail[] = ".XXXXXX";
constexpr std::size_t taillen = sizeof tail - 1;
// The longest name in a folder.
#ifdef NAME_MAX
constexpr std::size_t namemax = NAME_MAX;
#else
constexpr std::size_t namemax = 255;
#endif

// The system's own files, where a link's text is no path to replace
// (/dev/stdout leads to /proc/self/fd/1, which names an open file).
bool systemfile(const char *path)
{
    return std::strncmp(path, "/proc/", 6) == 0 || std::strncmp(path, "/dev/", 5) == 0;
}

// True when path's folder is, through whatever links lead there, in /proc
// (/dev/fd/1 is /proc/self/fd/1): its links name open files, not paths.
bool inproc(const char *path)
{
    char folder[PATH_MAX], real[PATH_MAX];
    const char *slash = std::strrchr(path, '/');
    if (!slash)
        return false;
    const auto len = static_cast<std::size_t>(slash - path);
    if (len >= sizeof folder)
        return false;
    std::memcpy(folder, path, len);
    folder[len] = '\0';
    if (len == 0 || !realpath(folder, real))
        return false;
    return std::strcmp(real, "/proc") == 0 || std::strncmp(real, "/proc/", 6) == 0;
}

const int endsignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void ending(int sig)
{
    const int saved = errno;
    for (const char *volatile &t : temps) {
        if (const char *p = t)
            unlink(p);
    }
    errno = saved;
    // The handler was reset to the default, which the signal ends the
    // program with once it is unblocked as the handler returns.
    raise(sig);
}

// The ending signals remove the temporaries, except one ignored from the
// start (nohup's SIGHUP stays ignored). A size limit fails the write with
// EFBIG instead of ending the program, so the temporary is removed too.
void guard()
{
    static bool done;
    if (done)
        return;
    done = true;
    for (int sig : endsignals) {
        struct sigaction old, sa {};
        if (sigaction(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        sa.sa_handler = ending;
        sa.sa_flags = SA_RESETHAND;
        sigemptyset(&sa.sa_mask);
        for (int other : endsignals)
            sigaddset(&sa.sa_mask, other);
        sigaction(sig, &sa, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

// The ending signals held off while the table of temporaries changes.
struct blocked {
    sigset_t old;
    blocked()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : endsignals)
            sigaddset(&set, sig);
        sigprocmask(SIG_BLOCK, &set, &old);
    }
    ~blocked() { sigprocmask(SIG_SETMASK, &old, nullptr); }
    blocked(const blocked &) = delete;
    blocked &operator=(const blocked &) = delete;
};

bool watch(const char *tmp)
{
    for (const char *volatile &t : temps) {
        if (!t) {
            t = tmp;
            return true;
        }
    }
    return false;
}

void unwatch(const char *tmp)
{
    for (const char *volatile &t : temps) {
        if (t == tmp)
            t = nullptr;
    }
}

// Copies [p, p + len) and a terminator to out at *at; false when out, of
// size n, cannot hold it.
bool put(char *out, std::size_t n, std::size_t &at, const char *p, std::size_t len)
{
    if (at + len >= n)
        return false;
    std::memcpy(out + at, p, len);
    at += len;
    out[at] = '\0';
    return true;
}

// The length of path's folder part, its last '/' included; 0 for none.
std::size_t folderlen(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? static_cast<std::size_t>(slash - path) + 1 : 0;
}

enum class lead { file, system, bad };

// The file name leads to through symbolic links, in target of size n (a
// relative link's text taken from its own folder). A link into the
// system's own files is lead::system; one past n or a loop, lead::bad.
lead follow(const char *name, char *target, std::size_t n)
{
    std::size_t at = 0;
    if (!put(target, n, at, name, std::strlen(name)))
        return lead::bad;
    for (int links = 0; links <= maxlinks; ++links) {
        struct stat st;
        if (lstat(target, &st) != 0 || !S_ISLNK(st.st_mode))
            return lead::file;
        char text[PATH_MAX];
        const ssize_t len = readlink(target, text, sizeof text);
        if (len <= 0 || static_cast<std::size_t>(len) >= sizeof text)
            return lead::bad;
        text[len] = '\0';
        if (systemfile(text))
            return lead::system;
        at = text[0] == '/' ? 0 : folderlen(target);
        if (!put(target, n, at, text, static_cast<std::size_t>(len)))
            return lead::bad;
    }
    return lead::bad;
}

// The temporary's name beside target in tmp, of size n: target's own
// name with the tail, the name cut short where the two are too long for
// a name in a folder.
bool tempname(const char *target, char *tmp, std::size_t n)
{
    const std::size_t folder = folderlen(target);
    std::size_t base = std::strlen(target + folder);
    if (base + taillen > namemax)
        base = namemax - taillen;
    std::size_t at = 0;
    return put(tmp, n, at, target, folder + base) && put(tmp, n, at, tail, taillen);
}

// A temporary that cannot be made beside the file for these reasons is
// no reason to refuse a file that can be written in place.
bool folderonly(int err)
{
    return err == EACCES || err == EPERM || err == EROFS || err == ENAMETOOLONG;
}

void discard(int fd, const char *tmp)
{
    const int err = errno;
    close(fd);
    {
        blocked b;
        unlink(tmp);
        unwatch(tmp);
    }
    errno = err;
}

}  // namespace

sysway systemp(const char *name, char *target, char *tmp, std::size_t n, sysfile &f)
{
    tmp[0] = '\0';
    if (inproc(name) || follow(name, target, n) != lead::file || inproc(target))
        return sysway::inplace;
    struct stat st;
    const bool exists = stat(target, &st) == 0;
    if (!exists && errno != ENOENT)
        return sysway::inplace;  // opening it gives the reason
    if (exists) {
        if (!S_ISREG(st.st_mode) || st.st_nlink > 1)
            return sysway::inplace;
        // Refused as it stands, as a shell's > would refuse it.
        int fd;
        do
            fd = open(target, O_WRONLY | O_NOCTTY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0)
            return sysway::refused;
        close(fd);
    }
    if (!tempname(target, tmp, n))
        return sysway::inplace;
    guard();
    int fd;
    {
        blocked b;
        if (!watch(tmp)) {
            tmp[0] = '\0';
            return sysway::inplace;
        }
        fd = mkostemp(tmp, O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            unwatch(tmp);
            tmp[0] = '\0';
            errno = err;
            return folderonly(err) ? sysway::inplace : sysway::refused;
        }
    }
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
        // The file keeps its owner and group, or it is written in place.
        struct stat own;
        if (fstat(fd, &own) != 0
            || ((own.st_uid != st.st_uid || own.st_gid != st.st_gid)
                && fchown(fd, st.st_uid, st.st_gid) != 0)) {
            discard(fd, tmp);
            tmp[0] = '\0';
            return sysway::inplace;
        }
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    if (fchmod(fd, mode) != 0) {
        discard(fd, tmp);
        tmp[0] = '\0';
        return sysway::refused;
    }
    f = fd;
    return sysway::temp;
}

bool sysreplace(const char *tmp, const char *target)
{
    blocked b;
    const bool ok = std::rename(tmp, target) == 0;
    if (ok)
        unwatch(tmp);
    return ok;
}

bool sysremove(const char *name)
{
    blocked b;
    const bool ok = unlink(name) == 0;
    unwatch(name);
    return ok;
}
