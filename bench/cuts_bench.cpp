// The machinist's table at its largest, natively: the page's largest job
// (a 63.998 in sphere in X steps of 1/1024 in, 32441 rows) worked out, its
// report and its CSV written, each alone, with the steps of the working
// out that cost the most beside them.
#include <benchmark/benchmark.h>

#include "runtime/stream.h"
#include "table/cuts.h"

namespace {

jobvals largestjob()
{
    jobvals j{};
    j.sphdia = j.stkdia = 63.998046875;
    j.sphrad = j.stkrad = j.sphdia / 2;
    j.xinc = 0.0009765625;
    j.xstep = 1;
    return j;
}

cutrow rows[maxcutrows];

void made(benchmark::State &state)
{
    const jobvals j = largestjob();
    const cutopts o;
    cuttable t{rows};
    for (auto _ : state) {
        if (makecuts(j, o, t) != cutfail::none)
            state.SkipWithError("the largest job is refused");
        benchmark::DoNotOptimize(t.ridge);
    }
    state.counters["rows"] = static_cast<double>(t.n);
}

template <bool csv>
void written(benchmark::State &state)
{
    const jobvals j = largestjob();
    const cutopts o;
    cuttable t{rows};
    if (makecuts(j, o, t) != cutfail::none) {
        state.SkipWithError("the largest job is refused");
        return;
    }
    for (auto _ : state) {
        rtfile *f = rtopen("/dev/null");
        const bool ok = csv ? writecutcsv(f, j, o, "in", t) : writecutreport(f, j, o, "in", t);
        if (rtclose(f) != 0 || !ok)
            state.SkipWithError("the table could not be written");
    }
}

// The ridges alone, every band of the table made.
void ridged(benchmark::State &state)
{
    const jobvals j = largestjob();
    const cutopts o;
    cuttable t{rows};
    makecuts(j, o, t);
    const ridgejob g{j.sphrad, j.nose, j.stkrad};
    for (auto _ : state) {
        bandridges(g, t.rows, t.cuts);
        benchmark::DoNotOptimize(t.rows[t.cuts - 1].ridge);
    }
}

// The contacts' angles, one for each cut.
void angled(benchmark::State &state)
{
    const jobvals j = largestjob();
    const cutopts o;
    cuttable t{rows};
    makecuts(j, o, t);
    for (auto _ : state) {
        double sum = 0;
        for (long k = 1; k < t.cuts; ++k)
            sum += angledeg(t.rows[k].at.y, j.sphrad - t.rows[k].at.X);
        benchmark::DoNotOptimize(sum);
    }
}

}  // namespace

BENCHMARK(made)->Name("largest_table_made")->Unit(benchmark::kMillisecond);
BENCHMARK(written<false>)->Name("largest_table_report")->Unit(benchmark::kMillisecond);
BENCHMARK(written<true>)->Name("largest_table_csv")->Unit(benchmark::kMillisecond);
BENCHMARK(ridged)->Name("largest_table_ridges")->Unit(benchmark::kMillisecond);
BENCHMARK(angled)->Name("largest_table_angles")->Unit(benchmark::kMillisecond);
