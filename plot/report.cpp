// Reading a report back.
#include "plot/report.h"

#include <cstdlib>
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
// With a nose radius, the legend's last line and its sentence on the
// tool's imaginary point.
constexpr const char *noselegend[] = {
    "WD = work diameter resulting from depth of cut YF",
    "XF and YF are those of the tool's imaginary point, where the",
    "tangents to its nose along the bed and across it meet",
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
    // The text is checked already; strtod reads it (the program never
    // changes the C locale, so the point is the decimal point), on a copy
    // that ends where the field does.
    const std::string field(start, p);
    char *end2 = nullptr;
    v = std::strtod(field.c_str(), &end2);
    return end2 == field.c_str() + field.size();
}

// "<name> = <real with 4 decimals> <unit>", the whole line.
bool headerline(const std::string &line, const std::string &name, const std::string &unit,
                double &v)
{
    std::string lead = name + " = ";
    if (line.compare(0, lead.size(), lead) != 0)
        return false;
    for (int decimals = 4; decimals <= 6; ++decimals) {
        const char *p = line.data() + lead.size(), *end = line.data() + line.size();
        if (real(p, end, decimals, v) && std::string(p, end) == " " + unit)
            return true;
    }
    return false;
}

// The machinist's table's header lines after the increment (the largest
// depth of cut, thin stock), and its legend's first line.
bool startswith(const std::string &line, const char *lead)
{
    return line.compare(0, std::char_traits<char>::length(lead), lead) == 0;
}
constexpr const char *cutlegend = "N  = cut number, in the order the cuts are taken";

// The column titles, however wide the columns.
bool titlesline(const std::string &line)
{
    static const char *const names[] = {"N", "XF", "DX", "YF", "DY", "WD"};
    std::size_t at = 0;
    for (const char *name : names) {
        const std::size_t start = line.find_first_not_of(' ', at);
        if (start == std::string::npos || (start == at && at != 0))
            return false;
        const std::size_t len = std::char_traits<char>::length(name);
        if (line.compare(start, len, name) != 0)
            return false;
        at = start + len;
    }
    return at == line.size();
}

bool row(const std::string &line, int n, int decimals, bool wide, cut &c)
{
    // N right-aligned in at least 3 columns, then five reals in at least
    // 9 each: a value wider than its field touches the one before, and
    // only the three decimals that end each real tell where it stops.
    std::string num = std::to_string(n);
    std::size_t lead = num.size() < 3 ? 3 - num.size() : 0;
    // The machinist's table widens the column for its passes' numbers.
    while (wide && lead < line.size() && line[lead] == ' ')
        ++lead;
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
        if (!real(p, end, decimals, *fields[i]) || p - start < 6 + decimals)
            return false;
    }
    c.N = n;
    return p == end;
}

// A pass of cut n, "n.1", ahead of the cut's own row.
bool ispass(const std::string &line, int n)
{
    const std::size_t start = line.find_first_not_of(' ');
    const std::string lead = std::to_string(n) + ".";
    return start != std::string::npos && line.compare(start, lead.size(), lead) == 0
           && start + lead.size() < line.size() && line[start + lead.size()] >= '0'
           && line[start + lead.size()] <= '9';
}

// The whole ball's summary, after the rows: where it is parted off.
void partoffline(const std::vector<std::string> &lines, std::size_t from, int decimals, report &r)
{
    constexpr const char *lead = "Part off in the neck at XF ";
    for (std::size_t i = from; r.neck > 0 && i < lines.size(); ++i) {
        if (!startswith(lines[i], lead))
            continue;
        const char *p = lines[i].data() + std::char_traits<char>::length(lead);
        real(p, lines[i].data() + lines[i].size(), decimals, r.partoff);
        return;
    }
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
    // The unit is the sphere's, and every other length's must be the same.
    if (need(1) && headerline(lines[1], "Sphere diameter", "mm", r.sphdia))
        r.unit = "mm";
    else if (!need(1) || !headerline(lines[1], "Sphere diameter", "in", r.sphdia))
        return fail(1, "expected \"Sphere diameter = <length> in\" (or mm)");
    const std::string &u = r.unit;
    if (!need(2) || !headerline(lines[2], "Stock diameter", u, r.stkdia))
        return fail(2, "expected \"Stock diameter = <length> " + u + "\"");
    // A nosed report is told by its header line, not the radius it prints:
    // a radius below the last place prints as 0.0000.
    std::size_t at = 3;
    const bool nosed = need(at) && headerline(lines[at], "Tool nose radius", u, r.nose);
    if (nosed)
        r.noseline = lines[at++];
    double finish = 0;
    if (need(at) && headerline(lines[at], "X increment", u, r.increment))
        r.xstep = true;
    else if (need(at) && startswith(lines[at], "Finish = ")
             && headerline(lines[at].substr(0, lines[at].rfind(" (largest ridge)")), "Finish", u, finish)
             && lines[at].size() > 16 && lines[at].compare(lines[at].size() - 16, 16, " (largest ridge)") == 0)
        r.xstep = true;
    else if (!need(at) || !headerline(lines[at], "Angular increment", "deg", r.increment))
        return fail(at, "expected \"X increment = <length> " + u
                            + "\" or \"Angular increment = <degrees> deg\"");
    r.sphereline = lines[1];
    r.stockline = lines[2];
    r.incrementline = lines[at];
    ++at;
    if (need(at) && headerline(lines[at], "Largest depth of cut", u, finish))
        ++at;
    if (need(at) && headerline(lines[at], "Tool width", u, r.width))
        r.widthline = lines[at++];
    if (need(at) && startswith(lines[at], "Neck diameter = ")) {
        const std::size_t comma = lines[at].find(',');
        if (comma == std::string::npos || !headerline(lines[at].substr(0, comma), "Neck diameter", u, r.neck))
            return fail(at, "expected \"Neck diameter = <length> " + u + ", length <length> " + u + "\"");
        r.neckline = lines[at++];
    }
    if (need(at) && startswith(lines[at], "Thin stock: "))
        ++at;
    if (!need(at) || !lines[at].empty())
        return fail(at, "expected an empty line");
    ++at;
    // The machinist's table's legend, line by line up to the titles; or
    // sphturn's, exactly.
    const bool machinist = need(at) && startswith(lines[at], cutlegend);
    for (; machinist && need(at) && !lines[at].empty(); ++at) {
        // The whole ball's legend names the first far half cut.
        constexpr const char *far = "From cut ";
        if (startswith(lines[at], far))
            r.farfrom = std::atoi(lines[at].c_str() + std::char_traits<char>::length(far));
    }
    const std::size_t sharp = std::size(legend) - (nosed ? 1 : 0);
    for (std::size_t i = 0; !machinist && i < sharp; ++i, ++at)
        if (!need(at) || lines[at] != legend[i])
            return fail(at, std::string("expected \"") + legend[i] + "\"");
    for (std::size_t i = 0; !machinist && nosed && i < std::size(noselegend); ++i, ++at)
        if (!need(at) || lines[at] != noselegend[i])
            return fail(at, std::string("expected \"") + noselegend[i] + "\"");
    if (!need(at) || !lines[at].empty())
        return fail(at, "expected an empty line");
    ++at;
    if (!need(at) || !(machinist ? titlesline(lines[at]) : lines[at] == titles))
        return fail(at, "expected the column titles N XF DX YF DY WD");
    ++at;
    if (!need(at) || !lines[at].empty())
        return fail(at, "expected an empty line");
    ++at;
    // The machinist's table writes its places, 3 to 5, and a pass before
    // its cut as 5.1: drawn as its cut, the pass is not drawn. Its summary
    // follows the rows after an empty line.
    int decimals = 3;
    if (machinist && need(at)) {
        const std::size_t point = lines[at].find('.', lines[at].find_first_not_of(' ') + 2);
        const std::size_t space = lines[at].find(' ', point);
        if (point != std::string::npos)
            decimals = static_cast<int>((space == std::string::npos ? lines[at].size() : space) - point - 1);
    }
    for (std::size_t i = at; i < lines.size(); ++i) {
        if (machinist && lines[i].empty()) {
            partoffline(lines, i, decimals, r);
            break;
        }
        cut c{};
        int n = static_cast<int>(r.cuts.size());
        if (machinist && ispass(lines[i], n))
            continue;
        if (!row(lines[i], n, decimals, machinist, c))
            return fail(i, "expected the row of cut " + std::to_string(n));
        r.cuts.push_back(c);
    }
    if (unended)
        return fail(lines.size() - 1, "the report ends in the middle of a line");
    return true;
}
