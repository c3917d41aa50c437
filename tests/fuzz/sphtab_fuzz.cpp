// sphtab's reading of its command line and of lengths: any arguments give
// options or a message, and never a fault; a length read in one unit and
// in the other differs by exactly the conversion; a plain decimal reads as
// the C library's strtod reads it; the machinist's table of an accepted
// job is made or refused, never a fault.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tab/args.h"
#include "tab/cutargs.h"
#include "tab/length.h"
#include "tab/options.h"

namespace {

bool plaindecimal(const std::string &t)
{
    if (t.empty())
        return false;
    bool digit = false, point = false;
    for (char c : t) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

void lengths(const std::string &t)
{
    double in = -7, mm = -7, angle = -7;
    const bool a = readlength(t.c_str(), unit::in, in);
    const bool b = readlength(t.c_str(), unit::mm, mm);
    if (a != b)
        std::abort();  // the table's unit never decides what is a length
    if (a) {
        // With no unit written, the same number in either table; with one,
        // the other table's figure is the exact number times or divided by
        // 25.4, rounded once: within half a unit in the last place of the
        // double product or quotient of the other's (each itself rounded).
        const bool same = in == mm || (std::isnan(in) && std::isnan(mm));
        const double times = in * 25.4, by = mm / 25.4;
        const bool near = std::fabs(mm - times) <= 0x1p-51 * std::fabs(mm)
                          || std::fabs(in - by) <= 0x1p-51 * std::fabs(in)
                          || (std::isinf(mm) && std::isinf(times)) || (in == 0 && mm == 0)
                          || (!std::isnormal(in) || !std::isnormal(mm));
        if (!same && !near)
            std::abort();
    } else if (in != -7 || mm != -7) {
        std::abort();  // refused, yet something stored
    }
    if (plaindecimal(t)) {
        if (!a || in != std::strtod(t.c_str(), nullptr))
            std::abort();
    }
    if (!readangle(t.c_str(), angle) && angle != -7)
        std::abort();
}

// The machinist's table of an accepted job: made or refused with a
// message, its increments adding up to its positions, its ridges finite
// and not negative, and no fault under the sanitizers.
void maketable(const taboptions &o, const jobvals &j, unit u)
{
    static cutrow rows[maxcutrows];
    char msg[256];
    cutopts co;
    if (!readcutopts(cuttextsof(o), cutoptionnames, j, u, co, msg, sizeof msg))
        return;
    // A long table is slow to fuzz: the large ones are the tests' to make.
    const double inc = co.finish > 0 ? co.finish : j.xstep ? j.xinc : j.anginc;
    if (!((j.xstep || co.finish > 0 ? j.sphdia : 90.0) / inc < 2000))
        return;
    cuttable t{rows};
    if (const cutfail f = makecuts(j, co, t); f != cutfail::none) {
        cutreason(f, t, j, co, unitname(u), msg, sizeof msg);
        if (std::strlen(msg) == 0)
            std::abort();
        return;
    }
    std::int64_t x = 0, y = 0;
    for (long i = 0; i < t.n; ++i) {
        x += t.rows[i].DX;
        y += t.rows[i].DY;
        if (x != t.rows[i].XF || y != t.rows[i].YF || !(t.rows[i].ridge >= 0))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The input as arguments, split at NUL bytes, a few dozen at most.
    std::vector<std::string> args{"sphtab"};
    std::string cur;
    for (std::size_t i = 0; i < size && args.size() < 40; ++i) {
        if (data[i] == 0) {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(data[i]);
        }
    }
    args.push_back(cur);
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    for (std::size_t i = 1; i < args.size(); ++i)
        lengths(args[i]);

    taboptions o;
    char msg[256];
    std::memset(msg, 'x', sizeof msg);
    if (!readoptions(static_cast<int>(args.size()), argv.data(), o, msg, sizeof msg)) {
        if (!std::memchr(msg, '\0', sizeof msg) || std::strlen(msg) == 0)
            std::abort();  // a refusal always says why, terminated
        return 0;
    }
    jobvals j;
    unit u;
    std::memset(msg, 'x', sizeof msg);
    if (readjob(o.job, optionnames, j, u, msg, sizeof msg)) {
        // What is accepted is a job the table can be asked to make.
        if (!(j.sphdia > 0) || !(j.stkdia > 0) || !std::isfinite(j.sphdia) || !(j.nose >= 0)
            || !(j.nose < j.sphrad) || (j.xstep ? !(j.xinc > 0) : !(j.anginc > 0 && j.anginc <= 90)))
            std::abort();
        maketable(o, j, u);
    } else if (!std::memchr(msg, '\0', sizeof msg) || std::strlen(msg) == 0) {
        std::abort();
    }
    return 0;
}
