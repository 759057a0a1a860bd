// Traced borders kept in the map cache folder: used when whole and made from
// this raster, traced again (and stored again) when damaged or stale.
#include "MapFixture.h"

#include "map/BoundaryCache.h"
#include "platform/TextFile.h"

#include <functional>
#include <ostream>

namespace tembrook::test {
namespace {

bool SameRings(const TRing& a, const TRing& b)
{
    return a == b;  // exact: the cache keeps every coordinate as traced
}

// Order counts: the same areas, parts or holes in another sequence are unequal. Sizes are compared
// before each loop, so indexing b with a's index stays in range.
bool SameShapes(const std::vector<TAreaShape>& a, const std::vector<TAreaShape>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].Number != b[i].Number || a[i].Subprefecture != b[i].Subprefecture ||
            a[i].Polygons.size() != b[i].Polygons.size())
            return false;
        for (std::size_t k = 0; k < a[i].Polygons.size(); ++k) {
            const TPolygon &p = a[i].Polygons[k], &q = b[i].Polygons[k];
            if (!SameRings(p.Outer, q.Outer) || p.Holes.size() != q.Holes.size()) return false;
            for (std::size_t h = 0; h < p.Holes.size(); ++h)
                if (!SameRings(p.Holes[h], q.Holes[h])) return false;
        }
    }
    return true;
}

class BoundaryCache : public TMapRegionFixture {
public:
    // For the cases below, which spoil the raster.
    using TMapRegionFixture::Pixel;
    using TMapRegionFixture::region;

protected:
    void SetUp() override
    {
        // Must run first, as the lake is drawn into the raster it prepares.
        TMapRegionFixture::SetUp();
        // A lake (no municipality, no feature line), so rings of every kind go through the file.
        for (int j = 1020; j < 1030; ++j)
            for (int i = 420; i < 430; ++i) Pixel(i, j) = TTrueColorBitmap{};
        // The borders in memory belong to the whole process, so those of an earlier test could
        // otherwise be found here.
        ForgetRegionBoundaries();
    }
    void TearDown() override { ForgetRegionBoundaries(); }

    // A fresh process: nothing in memory, only the cache folder.
    TBoundarySource SourceInNewProcess(std::shared_ptr<const TRegionBoundaries>* out = nullptr)
    {
        ForgetRegionBoundaries();
        TBoundarySource source{};
        const auto boundaries = RegionBoundaries(*region, &source);
        // EXPECT and not ASSERT, which gtest allows only in functions returning void. On failure
        // the caller's pointer is left as it was, so callers check it before use.
        EXPECT_TRUE(boundaries) << boundaries.Error().toStdString();
        if (out && boundaries) *out = boundaries.Value();
        return source;
    }

    // A file that cannot be read gives an empty array, which the spoiling test rejects before it
    // changes anything.
    QByteArray CacheBytes() const { return ReadFileBytes(BoundaryCacheFile(*region)).value_or(QByteArray()); }
};

TEST_F(BoundaryCache, TracedOnceThenReadFromTheCacheFolderAsTraced)
{
    std::shared_ptr<const TRegionBoundaries> traced, read;
    EXPECT_EQ(SourceInNewProcess(&traced), TBoundarySource::Traced);
    EXPECT_TRUE(std::filesystem::exists(region->Dir / "Maps" / "Borders.dat"));
    // Asked directly, without forgetting first, so the copy left in memory by the previous call
    // has to answer.
    TBoundarySource again{};
    ASSERT_TRUE(RegionBoundaries(*region, &again));
    EXPECT_EQ(again, TBoundarySource::Memory);
    EXPECT_EQ(SourceInNewProcess(&read), TBoundarySource::CacheFile);
    ASSERT_TRUE(traced && read);
    EXPECT_TRUE(SameShapes(traced->Municipalities, read->Municipalities));
    EXPECT_TRUE(SameShapes(traced->Subprefectures, read->Subprefectures));
    // Makes sure the lake really produced a hole; without one, SameShapes would pass without
    // comparing any inner ring.
    bool hasHole = false;
    for (const TAreaShape& m : read->Municipalities)
        for (const TPolygon& p : m.Polygons) hasHole |= !p.Holes.empty();
    EXPECT_TRUE(hasHole);
}

struct TSpoilCase {
    const char* Name;
    std::function<void(BoundaryCache&, QByteArray&)> Spoil;  // changes the stored bytes, or the region
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of TSpoilCase.
// Without it a case would be printed as raw bytes.
void PrintTo(const TSpoilCase& c, std::ostream* out)
{
    *out << c.Name;
}

class BoundaryCacheSpoiled : public BoundaryCache, public ::testing::WithParamInterface<TSpoilCase> {};

// Stores a good file, spoils the bytes or the region, then asks as a new process would. The
// borders must be traced anew, match the present region and leave a usable file behind.
TEST_P(BoundaryCacheSpoiled, IsTracedAgainAndStoredWhole)
{
    ASSERT_EQ(SourceInNewProcess(), TBoundarySource::Traced);
    QByteArray bytes = CacheBytes();
    ASSERT_FALSE(bytes.isEmpty());
    GetParam().Spoil(*this, bytes);
    // For the cases that change the region these are the bytes just read: the file is whole, but
    // belongs to the former state.
    WriteFile(BoundaryCacheFile(*region), bytes);

    std::shared_ptr<const TRegionBoundaries> retraced;
    EXPECT_EQ(SourceInNewProcess(&retraced), TBoundarySource::Traced);
    // Traced straight from the region as Spoil left it, so the comparison does not depend on the
    // cache.
    const auto expected = TraceBoundaries(*region);
    ASSERT_TRUE(expected && retraced);
    EXPECT_TRUE(SameShapes(expected->Municipalities, retraced->Municipalities));
    // The new trace replaced the spoiled file: the next process reads it.
    EXPECT_EQ(SourceInNewProcess(), TBoundarySource::CacheFile);
}

// The first four cases damage the bytes and leave the region alone. The last three keep the bytes
// and change the region, so an undamaged file must still be refused; the very last touches only a
// municipality's record and not the raster. Case names become part of the test names, so they must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundaryCacheSpoiled,
    ::testing::Values(
        TSpoilCase{"OneByteFlipped", [](BoundaryCache&, QByteArray& b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 0x10); }},
        TSpoilCase{"CutShort", [](BoundaryCache&, QByteArray& b) { b.chop(b.size() / 3); }},
        TSpoilCase{"Empty", [](BoundaryCache&, QByteArray& b) { b.clear(); }},
        TSpoilCase{"ChecksumOnly", [](BoundaryCache&, QByteArray& b) { b = b.right(20); }},
        TSpoilCase{"RasterChanged",
                   [](BoundaryCache& t, QByteArray&) { t.Pixel(480, 800).tbReserved = 1; }},
        TSpoilCase{"FeatureLineDrawn",
                   [](BoundaryCache& t, QByteArray&) {
                       for (int i = 400; i < 480; ++i) t.Pixel(i, 1040) = TTrueColorBitmap{0, 255, 0, 0};
                   }},
        TSpoilCase{"SubprefectureChanged",
                   [](BoundaryCache& t, QByteArray&) { t.region->ShichosonData[2].ShinkokyokuNo = 7; }}),
    [](const ::testing::TestParamInfo<TSpoilCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace tembrook::test
