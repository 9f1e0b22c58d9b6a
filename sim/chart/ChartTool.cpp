// `kelvo-chart DATA OUT.png`: draws the balance chart from the figures `kelvo sim --chart` hands it. A program of
// its own so that the game does not link the plotting library.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Chart.h"
#include "ChartData.h"

int main(int argc, char** argv) {
    const std::string usage = "usage: kelvo-chart DATA OUT.png   (DATA as kelvo sim --chart writes it)";
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
        std::printf("%s\n", usage.c_str());
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "%s\n", usage.c_str());
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "kelvo-chart: %s: cannot be read\n", argv[1]);
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<kelvo::sim::LevelStats> stats;
    std::string why;
    if (!kelvo::sim::readChartData(text.str(), stats, why)) {
        std::fprintf(stderr, "kelvo-chart: %s: %s\n", argv[1], why.c_str());
        return 2;
    }
    if (!kelvo::sim::writeChart(argv[2], stats, why)) {
        std::fprintf(stderr, "kelvo-chart: %s\n", why.c_str());
        return 1;
    }
    return 0;
}
