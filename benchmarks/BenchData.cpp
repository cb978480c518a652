#include "benchmarks/BenchData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "rnp2to191/RNP2to191.h"

namespace Kestrane::bench {

DataSet CorrelatedPairs(int n)
{
    rnp2to191::RNP2to191 g;
    DataSet data(n);
    for (int k = 0; k < n; ++k) {
        double z1 = 0, z2 = 0;
        g.normalPair_r(z1, z2, 0.5);
        data.row(k)[0] = 10 + 2 * z1;
        data.row(k)[1] = 5 + z2;
    }
    return data;
}

DataFile AnalysisInput(int n)
{
    DataFile file{"bench.txt", CorrelatedPairs(n), {}};
    file.summary = Summarise(file.data);
    return file;
}

std::vector<double> ChainDraws()
{
    rnp2to191::RNP2to191 g;
    std::vector<double> draws(100000);
    double state = 0.5;
    for (double& d : draws) {
        const double candidate = g.normalMS(state, 0.02);
        if (g.uni() < 0.4)
            state = candidate;
        d = state;
    }
    return draws;
}

std::vector<double> MetropolisDraws(int chain)
{
    rnp2to191::RNP2to191 g;
    g.JumpStreams(static_cast<std::uint64_t>(chain));
    std::vector<double> draws(100000);
    double state = 0;
    for (double& d : draws) {
        const double candidate = g.normalMS(state, 2.4);
        if (g.uni() < std::exp((state * state - candidate * candidate) / 2))
            state = candidate;
        d = state;
    }
    return draws;
}

std::vector<double> SortedChainDraws()
{
    std::vector<double> draws = ChainDraws();
    std::sort(draws.begin(), draws.end());
    return draws;
}

std::string WriteDataFile(int pairs)
{
    const auto path =
        std::filesystem::temp_directory_path() / ("kestrane-bench-" + std::to_string(pairs) + ".txt");
    std::ofstream out(path, std::ios::binary);
    out << "benchmark data\r\n/ start\r\n";
    unsigned state = 12345;
    char line[64];
    for (int i = 0; i < pairs; ++i) {
        state = state * 1103515245u + 12345u;
        const double x = 150.0 + (state >> 8) % 5000 / 100.0;
        state = state * 1103515245u + 12345u;
        const double y = 40.0 + (state >> 8) % 6000 / 100.0 + 0.3 * x;
        std::snprintf(line, sizeof line, "%.2f\t%.2f\r\n", x, y);
        out << line;
    }
    out << "/ end\r\n";
    return path.string();
}

}  // namespace Kestrane::bench
