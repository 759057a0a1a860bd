// One municipality of 600 sub-compartments predicted with the built-in books
// and with LibreOffice Calc, side by side; and one output row of the model.
#include "harvest/LibreOfficeSpreadsheet.h"
#include "harvest/PredictHarvest.h"
#include "harvest/YieldModel.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <random>

using namespace tembrook;

namespace {

constexpr int HanCount = 600;

struct TBenchRegion {
    QTemporaryDir Temp;
    std::unique_ptr<TRegion> Region = std::make_unique<TRegion>();

    TBenchRegion()
    {
        Region->Dir = Temp.path().toStdString();
        // The region itself is filled in memory below; this gives its folder a data file with a
        // placeholder line.
        std::ofstream(Region->File("ShichosonData.csv")) << "data\n";
        TShichoson& town = Region->ShichosonData[1];
        town.Name = QStringLiteral("試験町");
        town.Chiishisu = 17;
        // The fixed seed gives both applications the same sub-compartments to predict.
        std::mt19937 random(7);
        const int codes[] = {17, 17, 17, 23, 25, 2, 2, 99};
        for (int j = 1; j <= HanCount; ++j) {
            // The braces make the three draws run from left to right, so the sequence is fixed. A
            // first draw of 1234 gives 0.1 + 234 / 100.0 = 2.44; the last value lies between 10
            // and 80.
            town.HanData[j] = THan{0.1 + (random() % 1000) / 100.0, codes[random() % 8], 10 + static_cast<int>(random() % 71)};
        }
        town.HanNum = HanCount;
    }

    void Predict(const THarvestSettings& settings)
    {
        // Without this a later iteration could read the log of the one before instead of
        // predicting again. On the first call there is no file, which remove accepts.
        std::filesystem::remove(NumberedFile(Region->Dir, "Logs", "KNum", 1, ".txt"));
        TStatusPanels status;
        PredictHarvest(*Region, 1, status, settings);
    }
};

THarvestSettings Settings(TSpreadsheet application)
{
    THarvestSettings settings;
    settings.Application = application;
    settings.WorkbookDir = TEMBROOK_WORKBOOK_DIR;
    return settings;
}

void PredictBuiltin(benchmark::State& state)
{
    TBenchRegion region;
    const auto settings = Settings(TSpreadsheet::Builtin);
    for (auto _ : state) region.Predict(settings);
    state.counters["sub-compartments"] = HanCount;
}
BENCHMARK(PredictBuiltin)->Unit(benchmark::kMillisecond);

void PredictLibreOffice(benchmark::State& state)
{
    // Tested before the region is built, so a machine without LibreOffice reports a skipped
    // benchmark and the others still run.
    if (!LibreOfficeInstalled()) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    TBenchRegion region;
    const auto settings = Settings(TSpreadsheet::LibreOffice);
    for (auto _ : state) region.Predict(settings);
    state.counters["sub-compartments"] = HanCount;
}
BENCHMARK(PredictLibreOffice)->Unit(benchmark::kMillisecond)->Iterations(2);

// The cost of one uncached output row (what the built-in books pay per new age).
void YieldRowOfOneAge(benchmark::State& state)
{
    double age = 10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(YieldRow(LarchYieldParameters(), 17, 2500, age));
        // Steps through the 71 ages from 10 to 80 and starts again: 79 gives 80, and 80 gives 10.
        age = age >= 80 ? 10 : age + 1;
    }
}
BENCHMARK(YieldRowOfOneAge);

} // namespace

BENCHMARK_MAIN();
