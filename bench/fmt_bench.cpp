// The costs that matter: a report row, the decimal text of a real, and
// the display of a value with its fewest decimals.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "runtime/fmt.h"
#include "valueio/vtext.h"
#include "valueio/valueio.h"

namespace {

using printer = int (*)(char *, std::size_t, const char *, ...);

// One report row; with the C library's snprintf for scale.
template <printer print>
void reportrow(benchmark::State &state)
{
    char buf[128];
    double v = 0.0125;
    for (auto _ : state) {
        int n = print(buf, sizeof buf, "%3d%9.3lf%+9.3lf%9.3lf%+9.3lf%9.3lf\n", 17, v, v * 2,
                      v * 3, -v, v * 5);
        benchmark::DoNotOptimize(n);
        v += 1e-7;
    }
}
BENCHMARK(reportrow<rtsnprintf>)->Name("reportrow");
BENCHMARK(reportrow<std::snprintf>)->Name("reportrow_libc");

void widereal(benchmark::State &state)
{
    char buf[400];
    for (auto _ : state) {
        int n = rtsnprintf(buf, sizeof buf, "%.9f", 1.7976931348623157e308);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(widereal);

void fewestdecimals(benchmark::State &state)
{
    double v = 1.0 / 3;
    for (auto _ : state)
        benchmark::DoNotOptimize(ndec(&v, "lf"));
}
BENCHMARK(fewestdecimals);

void valuetext(benchmark::State &state)
{
    char text[valsize];
    double v = 1234567.25;
    for (auto _ : state)
        benchmark::DoNotOptimize(vtext(text, &v, "le", cf_double));
}
BENCHMARK(valuetext);

}  // namespace
