// Reading a report back.
#include "plot/report.h"

#include <charconv>
#include <cstddef>

namespace {

constexpr const char *legend[] = {
    "N = cut number",
    "XF = axial (along lathe bed) position of tool",
    "DX = increment in x from last cut",
    "YF = depth of cut",
    "DY = increment in y from last cut",
    "WD = work diameter resulting from depth of cut YF",
};
constexpr const char *titles = "  N       XF       DX       YF       DY       WD";

std::vector<std::string> splitlines(const std::string &text, bool &unended)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t nl = text.find('\n', at);
        std::size_t end = nl == std::string::npos ? text.size() : nl;
        std::size_t cut = end > at && text[end - 1] == '\r' ? end - 1 : end;
        lines.push_back(text.substr(at, cut - at));
        if (nl == std::string::npos) {
            unended = true;
            break;
        }
        at = nl + 1;
    }
    return lines;
}

// A real as the report writes it: an optional sign, digits, a point and
// exactly `decimals` digits. Advances p past it.
bool real(const char *&p, const char *end, int decimals, double &v)
{
    const char *start = p;
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    const char *digits = p;
    while (p < end && *p >= '0' && *p <= '9')
        ++p;
    if (p == digits || p == end || *p != '.')
        return false;
    ++p;
    for (int i = 0; i < decimals; ++i, ++p)
        if (p == end || *p < '0' || *p > '9')
            return false;
    // from_chars takes no plus sign.
    const char *from = *start == '+' ? start + 1 : start;
    return std::from_chars(from, p, v).ec == std::errc{};
}

// "<name> = <real with 4 decimals> <unit>", the whole line.
bool headerline(const std::string &line, const std::string &name, const std::string &unit,
                double &v)
{
    std::string lead = name + " = ";
    if (line.compare(0, lead.size(), lead) != 0)
        return false;
    const char *p = line.data() + lead.size(), *end = line.data() + line.size();
    if (!real(p, end, 4, v))
        return false;
    return std::string(p, end) == " " + unit;
}

bool row(const std::string &line, int n, cut &c)
{
    // N right-aligned in at least 3 columns, then five reals in at least
    // 9 each: a value wider than its field touches the one before, and
    // only the three decimals that end each real tell where it stops.
    std::string num = std::to_string(n);
    std::size_t lead = num.size() < 3 ? 3 - num.size() : 0;
    if (line.size() < lead + num.size() || line.compare(0, lead, std::string(lead, ' ')) != 0
        || line.compare(lead, num.size(), num) != 0)
        return false;
    const char *p = line.data() + lead + num.size(), *end = line.data() + line.size();
    double *fields[] = {&c.XF, &c.DX, &c.YF, &c.DY, &c.WD};
    for (int i = 0; i < 5; ++i) {
        const char *start = p;
        while (p < end && *p == ' ')
            ++p;
        const bool signedfield = i == 1 || i == 3;
        if (signedfield && (p == end || (*p != '+' && *p != '-')))
            return false;
        if (!signedfield && p < end && *p == '+')
            return false;
        if (!real(p, end, 3, *fields[i]) || p - start < 9)
            return false;
    }
    c.N = n;
    return p == end;
}

}  // namespace

bool readreport(const std::string &text, report &r, std::string &error)
{
    bool unended = false;
    std::vector<std::string> lines = splitlines(text, unended);
    auto fail = [&error](std::size_t line, const std::string &what) {
        error = "line " + std::to_string(line + 1) + ": " + what;
        return false;
    };
    auto need = [&lines](std::size_t i) { return i < lines.size(); };
    if (!need(0) || lines[0] != "Incremental Sphere Turning Data")
        return fail(0, "not a sphturn report (no \"Incremental Sphere Turning Data\" title)");
    if (!need(1) || !headerline(lines[1], "Sphere diameter", "in", r.sphdia))
        return fail(1, "expected \"Sphere diameter = <inches> in\"");
    if (!need(2) || !headerline(lines[2], "Stock diameter", "in", r.stkdia))
        return fail(2, "expected \"Stock diameter = <inches> in\"");
    if (need(3) && headerline(lines[3], "X increment", "in", r.increment))
        r.xstep = true;
    else if (!need(3) || !headerline(lines[3], "Angular increment", "deg", r.increment))
        return fail(3, "expected \"X increment = <inches> in\" or \"Angular increment = <degrees> deg\"");
    r.sphereline = lines[1];
    r.stockline = lines[2];
    r.incrementline = lines[3];
    if (!need(4) || !lines[4].empty())
        return fail(4, "expected an empty line");
    for (std::size_t i = 0; i < std::size(legend); ++i)
        if (!need(5 + i) || lines[5 + i] != legend[i])
            return fail(5 + i, std::string("expected \"") + legend[i] + "\"");
    if (!need(11) || !lines[11].empty())
        return fail(11, "expected an empty line");
    if (!need(12) || lines[12] != titles)
        return fail(12, "expected the column titles N XF DX YF DY WD");
    if (!need(13) || !lines[13].empty())
        return fail(13, "expected an empty line");
    for (std::size_t i = 14; i < lines.size(); ++i) {
        cut c{};
        int n = static_cast<int>(i - 14);
        if (!row(lines[i], n, c))
            return fail(i, "expected the row of cut " + std::to_string(n));
        r.cuts.push_back(c);
    }
    if (unended)
        return fail(lines.size() - 1, "the report ends in the middle of a line");
    return true;
}
