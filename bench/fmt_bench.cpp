// The costs that matter, each beside its baseline in the same run, on the
// report's own values: a real in %9.3lf and %+9.3lf against the C
// library's snprintf, std::to_chars and a copy of the finished field; a
// whole report row against snprintf and against std::to_chars; and the
// fewest decimals of the defaults the dialogue shows. The ratios are
// printed after the table.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "table/cutmath.h"
#include "table/table.h"
#include "runtime/fmt.h"
#include "valueio/valueio.h"

namespace {

constexpr const char *rowformat = "%3d%9.3lf%+9.3lf%9.3lf%+9.3lf%9.3lf\n";

// The report's own values: the rows of the largest table (a sphere and
// stock of 1998.8 in, X step 0.0305 in), as the report writes them.
struct reportrow {
    int N;
    double XF, DX, YF, DY, WD;
};

const std::vector<reportrow> &reportrows()
{
    static const std::vector<reportrow> rows = [] {
        jobvals j{};
        j.sphdia = j.stkdia = 1998.8;
        j.sphrad = j.stkrad = 1998.8 * 0.5;
        j.xstep = 1;
        j.xinc = 0.0305;
        rowvals r{};
        static shown store[keptrows];
        tabrows t{store};
        std::vector<reportrow> v;
        if (maketable(j, r, t) != tabfail::none)
            return v;
        for (long i = 0; i < t.n; ++i) {
            const shown &s = t.kept[i];
            const double DX = i ? differenceof<ext>(s.XF, t.kept[i - 1].XF) : t.DX0;
            const double DY = i ? differenceof<ext>(s.YF, t.kept[i - 1].YF) : t.DY0;
            v.push_back({static_cast<int>(i), s.XF, DX, s.YF, DY, s.WD});
        }
        return v;
    }();
    return rows;
}

// The values of the report's unsigned columns, or of its signed ones,
// taken row by row, as %9.3lf and %+9.3lf see them.
std::vector<double> columns(std::initializer_list<double reportrow::*> which)
{
    std::vector<double> out;
    for (const reportrow &r : reportrows())
        for (double reportrow::*c : which)
            out.push_back(r.*c);
    return out;
}

const std::vector<double> &unsignedvalues()
{
    static const std::vector<double> v = columns({&reportrow::XF, &reportrow::YF, &reportrow::WD});
    return v;
}

const std::vector<double> &signedvalues()
{
    static const std::vector<double> v = columns({&reportrow::DX, &reportrow::DY});
    return v;
}

template <const char *format>
const std::vector<double> &valuesfor()
{
    return format[1] == '+' ? signedvalues() : unsignedvalues();
}

template <const char *format>
void ours(benchmark::State &state)
{
    rtformat f;
    rtcompile(f, format);
    char buf[64];
    const std::vector<double> &v = valuesfor<format>();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtcsnprintf(buf, sizeof buf, &f, v[i]));
        i = i + 1 == v.size() ? 0 : i + 1;
    }
}

template <const char *format>
void onthefly(benchmark::State &state)
{
    char buf[64];
    const std::vector<double> &v = valuesfor<format>();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rtsnprintf(buf, sizeof buf, format, v[i]));
        i = i + 1 == v.size() ? 0 : i + 1;
    }
}

template <const char *format>
void libc(benchmark::State &state)
{
    char buf[64];
    const std::vector<double> &v = valuesfor<format>();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, format, v[i]));
        i = i + 1 == v.size() ? 0 : i + 1;
    }
}

// std::to_chars with three decimals: the C++ library's own, without the
// field's padding or the program's rounding.
void tochars(benchmark::State &state)
{
    char buf[64];
    const std::vector<double> &v = unsignedvalues();
    std::size_t i = 0;
    for (auto _ : state) {
        auto r = std::to_chars(buf, buf + sizeof buf, v[i], std::chars_format::fixed, 3);
        benchmark::DoNotOptimize(r.ptr);
        i = i + 1 == v.size() ? 0 : i + 1;
    }
}

// The floor: the finished field's nine bytes copied, nothing computed.
void floorcopy(benchmark::State &state)
{
    char buf[64];
    static const char text[] = " 1234.567";
    for (auto _ : state) {
        std::memcpy(buf, text, 9);
        benchmark::DoNotOptimize(buf);
        benchmark::ClobberMemory();
    }
}

constexpr char fixed93[] = "%9.3lf";
constexpr char signed93[] = "%+9.3lf";

BENCHMARK(ours<fixed93>)->Name("fixed93");
BENCHMARK(onthefly<fixed93>)->Name("fixed93_onthefly");
BENCHMARK(libc<fixed93>)->Name("fixed93_libc");
BENCHMARK(ours<signed93>)->Name("signed93");
BENCHMARK(onthefly<signed93>)->Name("signed93_onthefly");
BENCHMARK(libc<signed93>)->Name("signed93_libc");
BENCHMARK(tochars)->Name("fixed3_to_chars");
BENCHMARK(floorcopy)->Name("field_floor");

// A whole row, as the report writes one: ours with the format compiled
// once, the C library's, and std::to_chars with the fields put together
// by hand (the same digits but for the rounding rule).
int oursrow(char *buf, std::size_t size, const reportrow &r)
{
    static const rtformat f = [] {
        rtformat c;
        rtcompile(c, rowformat);
        return c;
    }();
    return rtcsnprintf(buf, size, &f, r.N, r.XF, r.DX, r.YF, r.DY, r.WD);
}

int libcrow(char *buf, std::size_t size, const reportrow &r)
{
    return std::snprintf(buf, size, rowformat, r.N, r.XF, r.DX, r.YF, r.DY, r.WD);
}

char *rightaligned(char *at, const char *text, const char *textend, std::size_t width)
{
    const std::size_t n = static_cast<std::size_t>(textend - text);
    for (std::size_t k = n; k < width; ++k)
        *at++ = ' ';
    std::memcpy(at, text, n);
    return at + n;
}

int tocharsrow(char *buf, std::size_t size, const reportrow &r)
{
    (void)size;  // a row is at most 52 characters
    char *at = buf;
    char t[32];
    auto field = [&](double v, bool sign) {
        char *p = t;
        if (sign && !std::signbit(v))
            *p++ = '+';
        p = std::to_chars(p, t + sizeof t, v, std::chars_format::fixed, 3).ptr;
        at = rightaligned(at, t, p, 9);
    };
    char *p = std::to_chars(t, t + sizeof t, r.N).ptr;
    at = rightaligned(at, t, p, 3);
    field(r.XF, false);
    field(r.DX, true);
    field(r.YF, false);
    field(r.DY, true);
    field(r.WD, false);
    *at++ = '\n';
    return static_cast<int>(at - buf);
}

template <int (*print)(char *, std::size_t, const reportrow &)>
void row(benchmark::State &state)
{
    char buf[128];
    const std::vector<reportrow> &rows = reportrows();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(print(buf, sizeof buf, rows[i]));
        i = i + 1 == rows.size() ? 0 : i + 1;
    }
}
BENCHMARK(row<oursrow>)->Name("row");
BENCHMARK(row<libcrow>)->Name("row_libc");
BENCHMARK(row<tocharsrow>)->Name("row_to_chars");

void fewest(benchmark::State &state, double v)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ndec(&v, "lf"));
}
BENCHMARK_CAPTURE(fewest, 1.0, 1.0)->Name("ndec/1.0");
BENCHMARK_CAPTURE(fewest, 0.02, 0.02)->Name("ndec/0.02");
BENCHMARK_CAPTURE(fewest, 5.0, 5.0)->Name("ndec/5.0");
BENCHMARK_CAPTURE(fewest, 1234.5, 1234.5)->Name("ndec/1234.5");
BENCHMARK_CAPTURE(fewest, third, 1.0 / 3)->Name("ndec/1:3");

// The console table, then each ratio to its baseline.
class ratios : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The median of the repetitions where there are several.
        for (const Run &r : runs) {
            if (r.error_occurred)
                continue;
            if (r.run_type == Run::RT_Iteration && !times.count(r.run_name.str()))
                times[r.run_name.str()] = r.GetAdjustedRealTime();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                times[r.run_name.str()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const char *pairs[][2] = {
            {"fixed93", "fixed93_libc"},          {"fixed93", "fixed3_to_chars"},
            {"fixed93_onthefly", "fixed93_libc"}, {"signed93", "signed93_libc"},
            {"signed93", "fixed3_to_chars"},      {"signed93_onthefly", "signed93_libc"},
            {"fixed93", "field_floor"},           {"row", "row_libc"},
            {"row", "row_to_chars"},
        };
        std::printf("\nratio (time of the first over the second, this run)\n");
        for (auto &p : pairs) {
            auto a = times.find(p[0]), b = times.find(p[1]);
            if (a != times.end() && b != times.end() && b->second > 0)
                std::printf("  %-18s / %-16s %6.3f\n", p[0], p[1], a->second / b->second);
        }
    }

private:
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char **argv)
{
    // On a shared machine one long run per benchmark drifts: by default
    // each runs several times, interleaved with the others, and the
    // medians are compared.
    std::vector<char *> args(argv, argv + argc);
    char reps[] = "--benchmark_repetitions=9";
    char mix[] = "--benchmark_enable_random_interleaving=true";
    char only[] = "--benchmark_report_aggregates_only=true";
    if (argc == 1)
        args.insert(args.end(), {reps, mix, only});
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    ratios reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
