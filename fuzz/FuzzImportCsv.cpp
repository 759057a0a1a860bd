// The importer's CSV readers (forests, businesses) over a small fixed region:
// any input gives the tables or a TImportError naming the file, nothing else.
// FUZZ_BUSINESSES picks the reader.
#include "FuzzTempDir.h"
#include "import/ImportError.h"
#include "import/SourceTables.h"

#include <cstdint>
#include <cstdlib>

using namespace tembrook;

namespace {

// Two square municipalities of 10 km in UTM zone 54 (one group each), built once.
const TSourceRegion& Region()
{
    static const TSourceRegion region = [] {
        TSourceRegion r;
        r.Crs = std::make_unique<OGRSpatialReference>();
        r.Crs->importFromEPSG(32654);
        r.Crs->SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        for (int i = 0; i < 2; ++i) {
            TSourceMunicipality m;
            m.Code = QStringLiteral("0190%1").arg(i + 1);
            m.Name = QStringLiteral("町%1").arg(i + 1);
            m.Number = i + 1;
            m.Subprefecture = i + 1;
            m.NumberInSub = 1;
            OGRLinearRing ring;
            const double x = 500000 + 10000 * i, y = 4760000;
            for (const auto& [dx, dy] : {std::pair{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}, {0, 0}}) ring.addPoint(x + dx, y + dy);
            OGRPolygon square;
            square.addRing(&ring);
            m.Shape = std::make_unique<OGRMultiPolygon>();
            m.Shape->addGeometry(&square);
            m.Shape->getEnvelope(&m.Envelope);
            r.SubprefectureNames << m.Name;
            r.Municipalities.push_back(std::move(m));
        }
        r.LeftOut << QStringLiteral("01909");
        return r;
    }();
    return region;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Every line is checked, and a business is looked up in two squares: 64 KiB stays cheap.
    if (size > 64 * 1024) return 0;
    const auto file = fuzz::ScratchDir() / "input.csv";
    fuzz::WriteInput(file, data, size);
    QStringList warnings;
    try {
#ifdef FUZZ_BUSINESSES
        (void)BusinessTableText(Region(), file, warnings);
#else
        (void)ForestTables(Region(), file, warnings);
#endif
    } catch (const TImportError& e) {
        if (!e.Text().contains(QStringLiteral("input.csv"))) std::abort();
    }
    return 0;
}
