// Large data files: reading one of a million and one of ten million pairs
// (both passes, the checks and the summary), writing the report's data
// listing of a million pairs to a file, and the listing's numbers one by
// one, by the general formatter and by the listing's own.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/BenchData.h"
#include "cmmn/NumberFormat.h"
#include "input/DataReader.h"
#include "report/ListingNumber.h"
#include "report/Report.h"
#include "report/ReportWriter.h"

namespace {

void BM_ReadDataFile(benchmark::State& state)
{
    const int pairs = static_cast<int>(state.range(0));
    const std::string path = Kestrane::bench::WriteDataFile(pairs);
    for (auto _ : state) {
        auto result = Kestrane::ReadDataFile(path);
        if (!result.has_value())
            state.SkipWithError("the benchmark file was refused");
        benchmark::DoNotOptimize(result);
    }
    state.SetItemsProcessed(state.iterations() * pairs);
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadDataFile)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteDataListing(benchmark::State& state)
{
    const int pairs = static_cast<int>(state.range(0));
    const Kestrane::DataSet data = Kestrane::bench::CorrelatedPairs(pairs);
    const auto path = std::filesystem::temp_directory_path() / "kestrane-bench-listing.txt";
    for (auto _ : state) {
        Kestrane::ReportWriter out;
        if (const auto created = out.Create(path.string()); !created) {
            state.SkipWithError(created.error().c_str());
            break;
        }
        Kestrane::report::WriteDataListing(out, data.X(), data.n());
        if (const auto closed = out.Close(); !closed)
            state.SkipWithError(closed.error().c_str());
    }
    state.SetItemsProcessed(state.iterations() * pairs);
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteDataListing)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pairs of CorrelatedPairs to two decimals, as data files hold them
// (the benchmark file's "%.2f" numbers, read back).
Kestrane::DataSet TwoDecimalPairs(int pairs)
{
    Kestrane::DataSet data = Kestrane::bench::CorrelatedPairs(pairs);
    char text[64];
    for (int i = 0; i < pairs; ++i) {
        for (int k = 0; k < 2; ++k) {
            std::snprintf(text, sizeof text, "%.2f", data.row(i)[k]);
            data.row(i)[k] = std::strtod(text, nullptr);
        }
    }
    return data;
}

// range(0) pairs of two-decimal numbers to the file on range(1) threads.
void BM_WriteTwoDecimalListing(benchmark::State& state)
{
    const int pairs = static_cast<int>(state.range(0));
    const auto threads = static_cast<unsigned>(state.range(1));
    const Kestrane::DataSet data = TwoDecimalPairs(pairs);
    const auto path = std::filesystem::temp_directory_path() / "kestrane-bench-listing2.txt";
    for (auto _ : state) {
        Kestrane::ReportWriter out;
        if (const auto created = out.Create(path.string()); !created) {
            state.SkipWithError(created.error().c_str());
            break;
        }
        Kestrane::report::WriteDataListing(out, data.X(), data.n(), threads);
        if (const auto closed = out.Close(); !closed)
            state.SkipWithError(closed.error().c_str());
    }
    state.SetItemsProcessed(state.iterations() * pairs);
    std::filesystem::remove(path);
}
BENCHMARK(BM_WriteTwoDecimalListing)
    ->Args({1000000, 1})
    ->Args({1000000, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One listing field per value, 200,000 values: range(0) 0 the general
// formatter, 1 the listing's; range(1) 0 two-decimal values, 1 values of
// full precision (which the listing's formatter hands to the general one).
void BM_FormatListingNumber(benchmark::State& state)
{
    const bool listing = state.range(0) != 0;
    const int pairs = 100000;
    const Kestrane::DataSet data =
        state.range(1) == 0 ? TwoDecimalPairs(pairs) : Kestrane::bench::CorrelatedPairs(pairs);
    const cmmn::NumberLocale loc;
    std::string text;
    for (auto _ : state) {
        text.clear();
        for (int i = 0; i < pairs; ++i) {
            for (int k = 0; k < 2; ++k) {
                if (listing)
                    Kestrane::report::AppendListingNumber(text, data.row(i)[k], 10, loc);
                else
                    cmmn::AppendGeneralPadded(text, data.row(i)[k], 10, loc);
            }
        }
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * pairs);
}
BENCHMARK(BM_FormatListingNumber)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
