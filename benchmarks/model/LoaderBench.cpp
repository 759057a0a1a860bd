// Start-up loading of a full-size region: 179 municipalities, 100,000
// sub-compartment lines, 300 businesses, 500 catalogue lines, all Shift-JIS.
#include "RegionFiles.h"

#include "model/RegionLoaders.h"
#include "platform/TextFile.h"

#include <QStringDecoder>

#include <benchmark/benchmark.h>

using namespace tembrook;

namespace {

// Built on the first call and shared afterwards, so a caller that asks before its timing loop
// keeps the making of the tables out of the figures.
testing::TRegionFiles& FullSizeFiles()
{
    static testing::TRegionFiles files = [] {
        testing::TRegionFiles f;
        QStringList& data = f.files["ShichosonData.csv"];
        data = QStringList{"振興局,市町村,林班,小班,面積,樹種,林齢"};
        for (int i = 0; i < 100000; ++i) {
            const int m = i % 179; // 559 lines per municipality at most
            // Thirteen second numbers to each first one, so the 179 values of m give distinct
            // pairs: m = 0 gives 1,1 and m = 178 gives 14,10.
            const int a = m / 13 + 1, b = m % 13 + 1;
            // Fields three and four together differ on every line, up to 1999 and 49; the area
            // runs from 0.10 to 15.09.
            data << QString("%1,%2,%3,%4,%5,%6,%7").arg(a).arg(b).arg(i / 50).arg(i % 50)
                        .arg(0.1 + (i % 1500) / 100.0, 0, 'f', 2).arg((i % 4 == 0) ? 17 : 23).arg(1 + i % 100);
        }
        QStringList& kojo = f.files["Kojo.csv"];
        kojo = QStringList{"header"};
        for (int i = 0; i < 300; ++i)
            kojo << testing::TRegionFiles::Business(i % 5, QString("北杜木材工業%1").arg(i), QString("町%1").arg(1 + i % 179));
        QStringList& catalog = f.files["Catalog.csv"];
        catalog = QStringList{"header"};
        // Reuses the first 40 business names: 0 to 19 get thirteen lines each, 20 to 39 twelve.
        for (int i = 0; i < 500; ++i)
            catalog << QString("0,1,2,3,4,5,6,7,8,9,北杜木材工業%1,11,12,13,%2").arg(i % 40).arg(i + 1);
        return f;
    }();
    return files;
}

void BM_LoadRegionFiles(benchmark::State& state)
{
    auto& files = FullSizeFiles();
    const auto dir = files.Write();
    auto region = std::make_unique<TRegion>();
    region->Dir = dir;
    TStatusPanels status;
    for (auto _ : state) {
        LoadRegionFiles(*region, status);
        benchmark::DoNotOptimize(region->ShichosonData[1].HanNum);
    }
}
BENCHMARK(BM_LoadRegionFiles)->Unit(benchmark::kMillisecond);

// The forest table's 3.8 MB of code page 932, as the demo region writes it:
// the program's decoder (arg 0) against the system's (arg 1).
void BM_DecodeForestTable(benchmark::State& state)
{
    // Rows of 38 bytes are appended whole, so the size is reached at exactly 100,000 rows.
    QByteArray bytes;
    while (bytes.size() < 3800000) bytes.append("1,12,34,5,3.49,25,39,\x83\x67\x83\x68\x83\x7D\x83\x63,\x90\x6C\x8D\x48\x97\xD1\r\n");
    for (auto _ : state) {
        // QStringDecoder's call returns a lazy result; the conversion to QString does the
        // decoding, so it belongs inside the loop.
        QString text = state.range(0) == 0 ? DecodeText(bytes) : QStringDecoder("Shift_JIS")(bytes);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_DecodeForestTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
