// Files written whole on Windows: the file a name leads to, and a
// temporary beside it that takes its place, or the name written in place
// where that cannot be done without changing what the file is. The
// temporaries are deleted when the console ends the program.
#include "runtime/sysio.h"

#include <cstring>
#include <windows.h>

namespace {

// The temporaries not yet put in place, and their handles, which the
// console's handler marks for deletion as the program ends.
constexpr int maxtemps = 8;
struct watched {
    const char *volatile path;
    volatile HANDLE handle;
};
watched temps[maxtemps];

// The longest name in a folder, and the temporary's tail.
constexpr std::size_t namemax = 255;
constexpr std::size_t taillen = 7;  // "." and six hexadecimal digits

BOOL WINAPI ending(DWORD)
{
    for (watched &t : temps) {
        // Marked while it is open, deleted once it is closed.
        if (const char *p = t.path) {
            FILE_DISPOSITION_INFO del{TRUE};
            SetFileInformationByHandle(t.handle, FileDispositionInfo, &del, sizeof del);
            DeleteFileA(p);
        }
    }
    return FALSE;  // and the program ends as it would have
}

bool watch(const char *tmp, HANDLE h)
{
    static bool handler = SetConsoleCtrlHandler(ending, TRUE) != 0;
    (void)handler;
    for (watched &t : temps) {
        if (!t.path) {
            t.handle = h;
            t.path = tmp;
            return true;
        }
    }
    return false;
}

void unwatch(const char *tmp)
{
    for (watched &t : temps) {
        if (t.path == tmp)
            t.path = nullptr;
    }
}

bool separator(char c)
{
    return c == '\\' || c == '/' || c == ':';
}

std::size_t folderlen(const char *path)
{
    std::size_t len = std::strlen(path);
    while (len > 0 && !separator(path[len - 1]))
        --len;
    return len;
}

// An existing file's own handle, opened for nothing but its facts.
HANDLE look(const char *name)
{
    return CreateFileA(name, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Where the open file h is, through any links, in target of size n.
bool finalpath(HANDLE h, char *target, std::size_t n)
{
    const DWORD len = GetFinalPathNameByHandleA(h, target, static_cast<DWORD>(n),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    return len > 0 && len < n;
}

bool copy(char *out, std::size_t n, const char *p)
{
    std::size_t len = std::strlen(p);
    if (len >= n)
        return false;
    std::memcpy(out, p, len + 1);
    return true;
}

// A temporary that cannot be made beside the file for these reasons is
// no reason to refuse a file that can be written in place.
bool folderonly(DWORD err)
{
    return err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT
           || err == ERROR_FILENAME_EXCED_RANGE || err == ERROR_PATH_NOT_FOUND;
}

}  // namespace

sysway systemp(const char *name, char *target, char *tmp, std::size_t n, sysfile &f)
{
    tmp[0] = '\0';
    const DWORD attrs = GetFileAttributesA(name);
    const bool exists = attrs != INVALID_FILE_ATTRIBUTES;
    if (exists && (attrs & FILE_ATTRIBUTE_DIRECTORY))
        return sysway::inplace;  // opening it gives the reason
    if (exists) {
        HANDLE h = look(name);
        if (h == INVALID_HANDLE_VALUE)
            return sysway::inplace;
        BY_HANDLE_FILE_INFORMATION info;
        const bool disk = GetFileType(h) == FILE_TYPE_DISK;
        const bool single = GetFileInformationByHandle(h, &info) && info.nNumberOfLinks <= 1;
        const bool found = disk && finalpath(h, target, n);
        CloseHandle(h);
        if (!disk || !single || !found)
            return sysway::inplace;
        // A read-only file is refused, as the system refuses to open it.
        if (attrs & FILE_ATTRIBUTE_READONLY) {
            SetLastError(ERROR_ACCESS_DENIED);
            return sysway::refused;
        }
        h = CreateFileA(target, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return sysway::refused;
        CloseHandle(h);
    } else if (!copy(target, n, name)) {
        return sysway::inplace;
    }
    const std::size_t folder = folderlen(target);
    std::size_t base = std::strlen(target + folder);
    if (base + taillen > namemax)
        base = namemax - taillen;
    if (folder + base + taillen + 1 > n)
        return sysway::inplace;
    std::memcpy(tmp, target, folder + base);
    const std::size_t len = folder + base;
    // A new name on each try: the process and a counter, never an
    // existing file's (CREATE_NEW).
    static unsigned count;
    for (int tries = 0; tries < 100; ++tries) {
        unsigned tag = (GetCurrentProcessId() * 2654435761u + ++count) & 0xFFFFFF;
        tmp[len] = '.';
        for (std::size_t i = 0; i < 6; ++i)
            tmp[len + 1 + i] = "0123456789abcdef"[(tag >> (20 - 4 * i)) & 0xF];
        tmp[len + 7] = '\0';
        HANDLE h = CreateFileA(tmp, GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            if (!watch(tmp, h)) {
                CloseHandle(h);
                DeleteFileA(tmp);
                tmp[0] = '\0';
                return sysway::inplace;
            }
            f = reinterpret_cast<sysfile>(h);
            return sysway::temp;
        }
        const DWORD err = GetLastError();
        if (err != ERROR_FILE_EXISTS) {
            tmp[0] = '\0';
            SetLastError(err);
            return folderonly(err) ? sysway::inplace : sysway::refused;
        }
    }
    tmp[0] = '\0';
    return sysway::refused;
}

bool sysreplace(const char *tmp, const char *target)
{
    const bool ok = MoveFileExA(tmp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (ok)
        unwatch(tmp);
    return ok;
}

bool sysremove(const char *name)
{
    unwatch(name);
    return DeleteFileA(name) != 0;
}
