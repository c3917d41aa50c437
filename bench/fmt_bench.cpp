// The costs that matter, each beside its baseline in the same run: a real
// of the report in %9.3lf and %+9.3lf against the C library's snprintf and
// against std::to_chars, a whole report row against snprintf, and the
// fewest decimals of the defaults the dialogue shows. The ratios are
// printed after the table.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "runtime/fmt.h"
#include "valueio/valueio.h"

namespace {

constexpr const char *rowformat = "%3d%9.3lf%+9.3lf%9.3lf%+9.3lf%9.3lf\n";

// Values as a table holds them: positions, depths and diameters of a
// large sphere, and small signed steps.
double next(double &v)
{
    v += 0.0305;
    if (v > 2000)
        v -= 2000;
    return v;
}

template <const char *format>
void ours(benchmark::State &state)
{
    rtformat f;
    rtcompile(f, format);
    char buf[64];
    double v = 0.0625;
    for (auto _ : state)
        benchmark::DoNotOptimize(rtcsnprintf(buf, sizeof buf, &f, next(v)));
}

template <const char *format>
void onthefly(benchmark::State &state)
{
    char buf[64];
    double v = 0.0625;
    for (auto _ : state)
        benchmark::DoNotOptimize(rtsnprintf(buf, sizeof buf, format, next(v)));
}

template <const char *format>
void libc(benchmark::State &state)
{
    char buf[64];
    double v = 0.0625;
    for (auto _ : state)
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, format, next(v)));
}

void tochars(benchmark::State &state)
{
    char buf[64];
    double v = 0.0625;
    for (auto _ : state) {
        auto r = std::to_chars(buf, buf + sizeof buf, next(v), std::chars_format::fixed, 3);
        benchmark::DoNotOptimize(r.ptr);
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

// A whole row, as the table writes one: ours with the format compiled
// once, and the C library's.
int oursrow(char *buf, std::size_t size, int n, double a, double b, double c, double d, double e)
{
    static const rtformat f = [] {
        rtformat c;
        rtcompile(c, rowformat);
        return c;
    }();
    return rtcsnprintf(buf, size, &f, n, a, b, c, d, e);
}

int libcrow(char *buf, std::size_t size, int n, double a, double b, double c, double d, double e)
{
    return std::snprintf(buf, size, rowformat, n, a, b, c, d, e);
}

template <int (*print)(char *, std::size_t, int, double, double, double, double, double)>
void row(benchmark::State &state)
{
    char buf[128];
    double v = 0.0625;
    int n = 0;
    for (auto _ : state) {
        double a = next(v);
        benchmark::DoNotOptimize(print(buf, sizeof buf, n++ & 0x7FFF, a, 0.0305, 999.4 - a, -0.0125, a * 2));
    }
}
BENCHMARK(row<oursrow>)->Name("row");
BENCHMARK(row<libcrow>)->Name("row_libc");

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
            {"row", "row_libc"},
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
