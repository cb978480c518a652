// The whole analysis after reading, as the batch tool runs it: the data
// sections, the tuning stages, the main run, the sample store and its
// intervals, and the mu1 density drawing at its default bandwidth; the
// report lines are discarded.
#include <benchmark/benchmark.h>

#include <string_view>

#include "analysis/AnalysisRun.h"
#include "analysis/Density.h"
#include "benchmarks/BenchData.h"

namespace {

class DiscardLines : public Kestrane::LineSink {
public:
    void WriteLine(std::string_view utf8) override { bytes += utf8.size(); }
    std::size_t bytes = 0;
};

void BM_Analysis(benchmark::State& state)
{
    const Kestrane::DataFile file = Kestrane::bench::AnalysisInput(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DiscardLines out;
        Kestrane::WriteDataSections(out, file);
        Kestrane::TuneAndRun(out, file);
        const auto h = Kestrane::DefaultBandwidth(Kestrane::Param::Mu1);
        if (!h) {
            state.SkipWithError("the mu1 draws do not vary");
            break;
        }
        Kestrane::DrawDensity(&out, Kestrane::Param::Mu1, *h);
        benchmark::DoNotOptimize(out.bytes);
    }
}
BENCHMARK(BM_Analysis)->Arg(200)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
