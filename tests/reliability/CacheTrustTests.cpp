// Caches are trusted only when they are whole and newer than what they were made from.
#include "WriteFailureSupport.h"

#include "canvas/PictureFile.h"
#include "canvas/XYImage.h"
#include "map/BaseMap.h"
#include "map/MapPicture.h"
#include "map/ReachMap.h"
#include "platform/CacheStamp.h"
#include "platform/DosStamp.h"
#include "platform/FileWrite.h"
#include "platform/TextFile.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

// Checks the rules that decide whether a cached file may be used instead of being made again: a
// bitmap must have exactly the length its header calls for, its time must be later than its
// source's, and a recorded checksum must match the source's bytes. BmpBytes makes real bitmaps in
// memory, which the tests cut, lengthen or relabel before writing them where a cache is expected.
// The map tests then run the drawing code over such a file and look at what is left on disk. The
// stamp tests compare times only, and the record tests compare contents through StampSources,
// WriteCacheFile and CompareCacheRecord.
QByteArray BmpBytes(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes;
}

// Holds a function instead of the bytes themselves, so the bitmap is built when the case runs and
// not while the test list is being set up.
struct TBmpCase {
    const char* Name;
    std::function<QByteArray()> Bytes;
    bool Complete;
};

// Found by googletest through the argument's namespace; without it a failing case would be printed
// as a dump of the struct's raw bytes.
void PrintTo(const TBmpCase& c, std::ostream* os) { *os << c.Name; }

class BmpCompleteness : public ::testing::TestWithParam<TBmpCase> {};

// Puts the same bytes through three checks, in memory, by file name and by reading the file, which
// must agree; a caller may then use whichever suits it.
TEST_P(BmpCompleteness, OnlyAWholeFileIsTrusted)
{
    const QByteArray bytes = GetParam().Bytes();
    EXPECT_EQ(IsCompleteBmp(bytes), GetParam().Complete);
    QTemporaryDir temp;
    const std::filesystem::path file = std::filesystem::path(temp.path().toStdString()) / "CMap001.bmp";
    ASSERT_TRUE(WriteFileAtomically(file, bytes));
    EXPECT_EQ(IsCompleteBmpFile(file), GetParam().Complete);
    EXPECT_EQ(ReadCompleteBmp(file).has_value(), GetParam().Complete);
}

// The 33-pixel width makes row padding count: at 24 bits a row holds 99 bytes and is padded to
// 100, so the whole file is 54 + 33 * 100 = 3354 bytes. A length check that forgot the padding
// would refuse the whole file.
INSTANTIATE_TEST_SUITE_P(
    Files, BmpCompleteness,
    ::testing::Values(TBmpCase{"Whole", [] { return BmpBytes(33, 33); }, true},
                      TBmpCase{"OneByteShort", [] { return BmpBytes(33, 33).chopped(1); }, false},
                      TBmpCase{"HalfTheRows", [] { auto b = BmpBytes(33, 33); return b.left(b.size() / 2); }, false},
                      TBmpCase{"OneByteLong", [] { return BmpBytes(33, 33) + '\0'; }, false},
                      TBmpCase{"HeaderOnly", [] { return BmpBytes(33, 33).left(54); }, false},
                      TBmpCase{"Empty", [] { return QByteArray(); }, false},
                      TBmpCase{"NotABitmap", [] { return QByteArray(4000, 'x'); }, false},
                      TBmpCase{"HeaderClaimsMoreRows",
                               [] {
                                   auto b = BmpBytes(33, 33);
                                   const qint32 rows = 66;
                                   // Offset 22 of a BMP is the height field: 14 bytes of file
                                   // header, then 4 for the info header's size and 4 for the
                                   // width. The header now calls for 66 rows while the data still
                                   // holds 33, so the file is short although no byte was removed.
                                   b.replace(22, 4, reinterpret_cast<const char*>(&rows), 4);
                                   return b;
                               },
                               false}),
    [](const auto& info) { return std::string(info.param.Name); });

// A region in a temporary folder with one source file, plus two 96 x 96 images. The tests write 96
// x 96 bitmaps to match those images, so that damage is the only reason to refuse them.
class DamagedMapCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        region->Dir = temp.path().toStdString();
        ASSERT_TRUE(WriteFileAtomically(region->File("ShichosonName.csv"), "names\r\n"));
        // Set back an hour so that a cache written during the test is clearly newer. Files of the
        // same time count as stale, and the cache would then be refused for its age before its
        // damage mattered.
        std::filesystem::last_write_time(region->File("ShichosonName.csv"),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    }
    QTemporaryDir temp;
    std::unique_ptr<TRegion> region = std::make_unique<TRegion>();
    TXYImage mapImg{96, 96};
    TXYImage tempImg{96, 96};
    TStatusPanels status;
};

TEST_F(DamagedMapCache, TruncatedReachCacheIsPaintedAgainAndReplaced)
{
    const auto cache = ReachCacheFile(*region, 1);
    std::filesystem::create_directories(cache.parent_path());
    // A row is 96 * 3 = 288 bytes, so losing 500 removes one row and most of another while the
    // header stays intact.
    ASSERT_TRUE(WriteFileAtomically(cache, BmpBytes(96, 96).chopped(500)));
    ASSERT_TRUE(IsReachCacheValid(*region, 1)); // fresh by its stamp, but cut short
    (void)DrawReachMap(*region, 1, mapImg, tempImg, status);
    // The cache was cut short before the call, so a complete file here can only mean that the map
    // was painted again and saved over it.
    EXPECT_TRUE(IsCompleteBmpFile(cache));
}

TEST_F(DamagedMapCache, CacheOfAnotherShapeIsNotLoaded)
{
    const auto cache = ReachCacheFile(*region, 1);
    std::filesystem::create_directories(cache.parent_path());
    // This bitmap is whole, so the completeness check has nothing against it; its 40 rows simply
    // do not fit the 96-row image it would be loaded into.
    ASSERT_TRUE(WriteFileAtomically(cache, BmpBytes(96, 40)));
    EXPECT_FALSE(LoadBmpPicture(tempImg, cache));
}

TEST_F(DamagedMapCache, TruncatedBlankMapIsRepairedByTheNextBaseMap)
{
    const auto blank = region->Dir / BlankMapFile;
    ASSERT_TRUE(WriteFileAtomically(blank, BmpBytes(96, 96).chopped(1)));
    (void)RestoreBlankMap(*region, mapImg, tempImg);
    EXPECT_TRUE(IsCompleteBmpFile(blank));
    // Loading as well as measuring the file shows that the repaired map has the shape the image
    // needs.
    EXPECT_TRUE(LoadBmpPicture(tempImg, blank));
}

// ---- File stamps ----

TFileStamp Stamped(int year, int month = 6, int day = 15)
{
    const auto packed = PackDosStamp(year, month, day, 12, 0, 0);
    // A date that cannot be packed becomes BeyondCalendar, the state the 2110 rows rely on. The
    // 1975 rows expect an ordinary comparison instead, so such a date must still come back packed.
    return packed ? TFileStamp{TFileStamp::TState::Stamped, *packed} : TFileStamp{TFileStamp::TState::BeyondCalendar, 0};
}

// The two sides are not treated alike when a time is missing: an unreadable source leaves the
// cache usable, while an unreadable cache is stale. A time beyond the calendar makes the cache
// stale on either side. The packed year counts from 1980 in the top seven bits, so 2026 is 46 and
// 2050 is 70, which sets the top bit and is later only when compared unsigned.
TEST(FileStamp, CacheFreshnessOverTheWholeCalendar)
{
    const TFileStamp unreadable{};
    const struct {
        const char* Case;
        TFileStamp Cache, Source;
        bool Fresh;
    } cases[] = {
        {"newer cache", Stamped(2026, 6, 16), Stamped(2026), true},
        {"older cache", Stamped(2026), Stamped(2026, 6, 16), false},
        {"same time", Stamped(2026), Stamped(2026), false},
        // From 2044 on the top bit is set: a signed comparison would trust every stale cache.
        {"source from 2044, cache from 2026", Stamped(2026), Stamped(2044), false},
        {"cache from 2050, source from 2026", Stamped(2050), Stamped(2026), true},
        {"source beyond 2107", Stamped(2026), Stamped(2110), false},
        {"cache beyond 2107", Stamped(2110), Stamped(2026), false},
        {"source before 1980", Stamped(2026), Stamped(1975), true},
        {"cache before 1980", Stamped(1975), Stamped(2026), false},
        {"source unreadable (shipped without it)", Stamped(2026), unreadable, true},
        {"cache unreadable", unreadable, Stamped(2026), false},
    };
    for (const auto& c : cases) EXPECT_EQ(CacheIsFresh(c.Cache, c.Source), c.Fresh) << c.Case;
}

TEST(FileStamp, FileTimesOutsideTheCalendarMakeTheCacheStale)
{
    QTemporaryDir temp;
    const std::filesystem::path dir = temp.path().toStdString();
    const auto cache = dir / "KNum001.txt";
    const auto source = dir / "ShichosonData.csv";
    ASSERT_TRUE(WriteFileAtomically(cache, "log"));
    ASSERT_TRUE(WriteFileAtomically(source, "data"));
    const auto now = std::filesystem::file_time_type::clock::now();
    std::filesystem::last_write_time(source, now - std::chrono::hours(24));
    EXPECT_TRUE(CacheIsFresh(cache, source));

    using years = std::chrono::duration<std::int64_t, std::ratio<31556952>>;
    // The ratio 31556952 is the average Gregorian year in seconds, 365.2425 * 86400, which is
    // close enough to move a file by whole decades.
    std::filesystem::last_write_time(source, now + years(100)); // beyond 2107
    EXPECT_EQ(ReadFileStamp(source).State, TFileStamp::TState::BeyondCalendar);
    EXPECT_FALSE(CacheIsFresh(cache, source));

    std::filesystem::last_write_time(source, now + years(20)); // 2046: top bit set
    EXPECT_FALSE(CacheIsFresh(cache, source));
    std::filesystem::remove(source);
    // With the source gone there is nothing to be older than, so the same cache that was stale a
    // moment ago is fresh again.
    EXPECT_TRUE(CacheIsFresh(cache, source));
}

// ---- Records of what a cache was computed from ----

TEST(CacheRecord, MatchesOnlyTheBytesItWasComputedFrom)
{
    QTemporaryDir temp;
    const std::filesystem::path dir = temp.path().toStdString();
    const auto source = dir / "ZelmoraNo.bmp";
    const auto cache = dir / "Maps" / "Borders.bin";
    std::filesystem::create_directories(cache.parent_path());
    ASSERT_TRUE(WriteFileAtomically(source, "raster one"));
    const auto stamped = StampSources({source});
    ASSERT_TRUE(stamped);
    // The record keeps the bare file name, not the path.
    EXPECT_EQ(stamped->front().Name, "ZelmoraNo.bmp");
    EXPECT_EQ(stamped->front().Size, 10u);
    // Having no record is a result of its own, distinct from a record that disagrees.
    EXPECT_EQ(CompareCacheRecord(cache, *stamped), TCacheRecord::Unrecorded);

    ASSERT_TRUE(WriteCacheFile(cache, "borders", stamped));
    EXPECT_EQ(ParseSourceRecord(*ReadFileBytes(SourceRecordFile(cache))), stamped);
    // The source is stamped afresh here, so the match comes from its present contents and not from
    // reusing the stamp that was written.
    EXPECT_EQ(CompareCacheRecord(cache, *StampSources({source})), TCacheRecord::Matches);

    // Same size, other bytes, the old time put back: only the checksum tells.
    const auto time = std::filesystem::last_write_time(source);
    ASSERT_TRUE(WriteFileAtomically(source, "raster two"));
    std::filesystem::last_write_time(source, time);
    EXPECT_EQ(CompareCacheRecord(cache, *StampSources({source})), TCacheRecord::Differs);
    // One missing source voids the whole stamp; a partial list would describe a cache made from
    // fewer files.
    EXPECT_FALSE(StampSources({source, dir / "missing"}));
}

TEST(CacheRecord, DamagedRecordsAreRefused)
{
    const QByteArray whole = FormatSourceRecord({{"ShichosonData.csv", 12, QByteArray(64, 'a')}});
    EXPECT_TRUE(ParseSourceRecord(whole));
    // Covers a lost ending, an empty file, foreign text, a size that is not a number, and a
    // checksum cut from 64 characters to 32, since replace halves each of its sixteen groups of
    // four.
    for (const QByteArray& bad : {whole.chopped(1), whole.chopped(5), QByteArray(), QByteArray("garbage\n"),
                                  QByteArray(whole).replace("12 ", "x "), QByteArray(whole).replace("aaaa", "aa")})
        EXPECT_FALSE(ParseSourceRecord(bad)) << bad.constData();
}

// A new cache written while the old record stays would pair the new bytes with
// the old source; the record goes first.
TEST(CacheRecord, ACacheThatFailsToWriteLeavesNoRecordBehind)
{
    QTemporaryDir temp;
    const std::filesystem::path dir = temp.path().toStdString();
    const auto source = dir / "ShichosonData.csv";
    ASSERT_TRUE(WriteFileAtomically(source, "data"));
    const auto cache = dir / "KNum001.txt";
    ASSERT_TRUE(WriteCacheFile(cache, "log", StampSources({source})));
    std::filesystem::create_directory(dir / "blocker");
    const auto blocked = dir / "blocker" / "KNum001.txt";
    std::filesystem::create_directory(blocked); // a folder where the cache would go
    // The record is planted by hand because WriteCacheFile cannot succeed on this path; it plays
    // the part of one left by an earlier cache.
    ASSERT_TRUE(WriteFileAtomically(SourceRecordFile(blocked), FormatSourceRecord(*StampSources({source}))));
    EXPECT_FALSE(WriteCacheFile(blocked, "log", StampSources({source})));
    EXPECT_FALSE(std::filesystem::exists(SourceRecordFile(blocked)));
    // Without sources no record is written, and an old one is gone.
    ASSERT_TRUE(WriteCacheFile(cache, "log", std::nullopt));
    // Unrecorded, not Matches: the record written with the first cache would still fit the
    // unchanged source, so this shows it was removed.
    EXPECT_EQ(CompareCacheRecord(cache, *StampSources({source})), TCacheRecord::Unrecorded);
}

} // namespace
} // namespace tembrook
