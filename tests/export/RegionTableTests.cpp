// The exported tables hold what the windows' lists and grids show: every row
// is checked against the line or grid row the window's own routine wrote.
#include "../business/BusinessFixture.h"
#include "../members/MembersFixture.h"
#include "business/Kojo.h"
#include "business/KojoSelect.h"
#include "business/Seihin.h"
#include "business/Selection.h"
#include "export/RegionTables.h"
#include "export/TableWriters.h"
#include "harvest/PredictHarvest.h"
#include "members/BuzaiGrid.h"
#include "members/Shigen.h"

namespace tembrook::test {
namespace {

// Formats a row with its columns' own settings, so that it can be compared with text the windows
// wrote.
QStringList CellTexts(const TTable& table, std::size_t r)
{
    QStringList cells;
    for (std::size_t c = 0; c < table.Columns.size(); ++c) cells << CellText(table.Columns[c], table.Rows[r][c]);
    return cells;
}

// Looks a column up by key, so the tests don't depend on column order. An unknown key is reported
// as a failure, and 0 is returned so that the caller goes on with an ordinary index.
int ColumnOf(const TTable& table, const char* key)
{
    for (std::size_t c = 0; c < table.Columns.size(); ++c)
        if (table.Columns[c].Key == QLatin1String(key)) return static_cast<int>(c);
    ADD_FAILURE() << "no column " << key;
    return 0;
}

// Businesses around municipality 1: three sawmills (one with catalogues), one plywood
// plant, none of kind 2, and ninety precut plants, all within 100 km.
struct RegionTables : ::testing::Test {
    std::unique_ptr<TRegion> region = MakeRegion();
    TSelection selection;
    TBusinessLists lists;

    void SetUp() override
    {
        AddBusiness(*region, 0, QStringLiteral("製材, 東"), 2, {QStringLiteral("構造材")});
        AddBusiness(*region, 0, QStringLiteral("製材西"), 3, {QStringLiteral("構造材"), QStringLiteral("ラミナ")});
        AddBusiness(*region, 0, QStringLiteral("製材北"), 1);
        AddBusiness(*region, 1, QStringLiteral("合板A"), 4, {QStringLiteral("構造材")});
        // The plants are spread over municipalities 1, 2 and 3, thirty in each. Ninety is more
        // than the 80 entries the kind window has lines for, which the test of rows without a line
        // depends on.
        for (int i = 0; i < 90; ++i) AddBusiness(*region, 3, QStringLiteral("プレ%1").arg(i), 1 + i % 3);
        region->Kojo[0].Spec[2].Catalog = true;
        // The selection is built only after the businesses and the catalogue flag are in place.
        // Select then centres it on municipality 1, and its Rows feed both the window routines and
        // the table builders.
        selection = TSelection(*region);
        selection.Select(*region, 1);
    }
};

TEST_F(RegionTables, NearbyListRowsAreTheEntryLinesOfTheCheckedKinds)
{
    // Kind 3, the ninety precut plants, is left unchecked, so its entries must be missing from
    // both the window and the table.
    const TKindChecks checked{true, true, true, false, true};
    NearbyKindBlocks(*region, selection.Rows, lists, checked, {});
    // The kinds are read back from the filled lists, and the table is then built from that answer,
    // so it follows what the window shows.
    EXPECT_EQ(ListedKinds(lists), checked);
    const TTable table = NearbyListTable(*region, selection.Rows, ListedKinds(lists));
    EXPECT_EQ(table.ShichosonNo, 1);
    EXPECT_EQ(table.ShichosonName, QStringLiteral("甲町"));
    // Every entry line (not headers, separators or empty lines) is one row, in line order.
    std::vector<int> entryLines;
    for (int l = 0; l < lists.Info2Mem.Count(); ++l)
        if (l % 5 != 0 && !lists.Info2Mem.Line(l).isEmpty()) entryLines.push_back(l);
    EXPECT_EQ(table.SourceLines, entryLines);
    const int name = ColumnOf(table, "name");
    const int distance = ColumnOf(table, "distance");
    const int catalogue = ColumnOf(table, "catalogue");
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        const QStringList cells = CellTexts(table, r);
        const TTableCell& km = table.Rows[r][static_cast<std::size_t>(distance)];
        // No road: the words in place of a number, and null in JSON.
        QString expected = (km.Number ? QString::asprintf("%5.1fkm  ", *km.Number) : km.Text + QStringLiteral("  ")) + cells[name];
        // A distance cell holds either a number or words, and the words count as null. The
        // expected line pads a number to five places, so 12.3 becomes " 12.3km  ", and puts the
        // words there unpadded.
        EXPECT_EQ(km.Null, !km.Number);
        if (!cells[catalogue].isEmpty()) expected += QStringLiteral("（カタログ有）");
        EXPECT_EQ(lists.Info2Mem.Line(table.SourceLines[r]), expected);
    }
}

TEST_F(RegionTables, KojoListKeepsRowsPastTheWindowsLastLineWithoutALine)
{
    KojoIchiran(*region, selection.Rows, lists, 3, 100, {});
    EXPECT_EQ(ListedKind(lists), 3);
    const TTable table = KindWindowTable(*region, selection.Rows, 3, 100);
    ASSERT_EQ(table.Rows.size(), 90u);
    const int name = ColumnOf(table, "name");
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        if (r < 80) {
            // This has to stop the test on a mismatch, since the number is used as a line index
            // right after.
            ASSERT_EQ(table.SourceLines[r], static_cast<int>(r) + 1);
            EXPECT_TRUE(lists.KojoMem.Line(table.SourceLines[r]).endsWith(table.Rows[r][static_cast<std::size_t>(name)].Text));
        } else {
            EXPECT_EQ(table.SourceLines[r], -1);
        }
    }
}

TEST_F(RegionTables, KojoListStopsAtTheLimitButKeepsTheThreeNearest)
{
    // Municipality 4 has no road from 1: the plywood plant is still listed as one of the three nearest, in words.
    const TTable plywood = KindWindowTable(*region, selection.Rows, 1, 50);
    ASSERT_EQ(plywood.Rows.size(), 1u);
    EXPECT_EQ(CellTexts(plywood, 0)[ColumnOf(plywood, "distance")], QStringLiteral("道路でつながっていません"));
    // The same cell differs by format: JSON has null where a number is expected, while CSV keeps
    // the words.
    EXPECT_TRUE(TableJson(plywood).contains("\"distance\": null"));
    EXPECT_TRUE(TableCsv(plywood, TCsvBom::Without).contains(QStringLiteral(",道路でつながっていません,").toUtf8()));
    // No business of kind 2 exists, so there is nothing to keep as nearest and the table is empty.
    // Kind 0 has just three sawmills, so all of them are listed whatever their distance.
    EXPECT_EQ(KindWindowTable(*region, selection.Rows, 2, 50).Rows.size(), 0u);
    EXPECT_EQ(KindWindowTable(*region, selection.Rows, 0, 50).Rows.size(), 3u);
}

TEST_F(RegionTables, SeihinListRowsAreTheNamesTheListShows)
{
    // This index and the last argument of SeihinListTable name the same product and must agree, or
    // list and table would be about different products.
    lists.SeihinRGIndex = 0; // 構造材
    SeihinIchiran(*region, selection.Rows, lists);
    const TTable table = SeihinListTable(*region, selection.Rows, 0);
    // Two sawmills and the plywood plant were added with 構造材. The plant is listed although no road
    // leads to its municipality, and it comes after the sawmills.
    ASSERT_EQ(table.Rows.size(), 3u);
    for (std::size_t r = 0; r < table.Rows.size(); ++r)
        EXPECT_EQ(lists.SeihinMem.Line(table.SourceLines[r]), table.Rows[r][0].Text);
    EXPECT_EQ(table.Rows[2][1].Text, QStringLiteral("合板"));
}

TEST(MemberTables, MemberGridRowsMatchTheGridForEachSpecies)
{
    TMembersFixture fixture;
    TBuzaiData data;
    ASSERT_TRUE(LoadBuzai(*fixture.region, TMembersFixture::No, data).Ok());
    // The impossible count forces an alert for species 0 on grid row 2. The loop expects that one
    // alert and none in the other species.
    data.Members[0][0][0][1] = 1000000; // more than any log yields
    for (const auto& [species, rows] : {std::pair{0, 26u}, std::pair{1, 20u}, std::pair{2, 20u}}) {
        const TTable table = MemberGridTable(*fixture.region, data, species);
        const TGridText grid = MemberGridText(data, species);
        ASSERT_EQ(table.Rows.size(), rows) << species;
        for (std::size_t r = 0; r < table.Rows.size(); ++r) {
            const QStringList& cells = grid[static_cast<std::size_t>(table.SourceLines[r])];
            const QStringList exported = CellTexts(table, r);
            // The first two columns are left out of the comparison; from the third on, the
            // exported text must equal the grid's.
            EXPECT_EQ(exported.mid(2), cells.mid(2)) << "row " << table.SourceLines[r];
            EXPECT_EQ(table.Rows[r][3].Alert, species == 0 && table.SourceLines[r] == 2);
        }
    }
}

TEST(MemberTables, ShigenGridNumbersMatchTheGridAndShortagesAreAlerts)
{
    TMembersFixture fixture;
    TBuzaiData data;
    ASSERT_TRUE(LoadBuzai(*fixture.region, TMembersFixture::No, data).Ok());
    // A reference into the region: the changes below reach ShigenGridTable through the region and
    // ShigenTable through logs, so both work from the same numbers.
    auto& logs = fixture.region->ShichosonData[TMembersFixture::No].KeibetsuNum;
    logs[1][6] = 0;  // use without resource: " NG"
    logs[1][7] = 5;  // 20 logs used of 5: 400 %
    data.Members[1][1][0][0] = 40; // heart-free 105 x 105: 2 per log -> 20 logs of every class
    const TTable table = ShigenGridTable(*fixture.region, TMembersFixture::No, data.Members, data.Kidori, 1);
    const TGridText grid = ShigenTable(logs, data.Members, data.Kidori, 1);
    ASSERT_EQ(table.Rows.size(), 16u);
    for (std::size_t r = 0; r < table.Rows.size(); ++r) {
        const QStringList& cells = grid[static_cast<std::size_t>(table.SourceLines[r])];
        const QStringList exported = CellTexts(table, r);
        for (int c = 0; c < 4; ++c) EXPECT_EQ(exported[c], cells[c].trimmed()) << "row " << r << " column " << c;
        const bool shortage = cells[3] == QStringLiteral(" NG") || cells[3].toDouble() > 100;
        EXPECT_EQ(table.Rows[r][3].Alert, shortage) << "row " << r;
        EXPECT_EQ(table.Rows[r][2].Alert, shortage) << "row " << r;
    }
    // The loop would also pass if no row were short, so these two lines make sure that shortages
    // really occur.
    EXPECT_TRUE(table.Rows[0][3].Alert);
    EXPECT_TRUE(table.Rows[1][3].Alert);
}

// The batch rows equal the text output field by field, also after a CSV round trip.
TEST(BatchTables, HarvestLogRowsAreTheLogFileLines)
{
    TMembersFixture fixture;
    const TTable table = HarvestLogTable(*fixture.region, TMembersFixture::No);
    const QString log = QString::fromLatin1(FormatHarvestLog(fixture.region->ShichosonData[TMembersFixture::No].KeibetsuNum));
    const QStringList lines = log.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList csv = QString::fromUtf8(TableCsv(table, TCsvBom::Without)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 87);
    // One line more than the log, for the CSV's heading row; hence the i + 1 below. simplified()
    // folds the log's padding into single spaces, so that splitting gives the bare fields.
    ASSERT_EQ(csv.size(), 88);
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(csv[i + 1].split(u','), lines[i].simplified().split(u' ')) << "line " << i;
}

TEST(BatchTables, HarvestTableLabelsClassesInMillimetres)
{
    TMembersFixture fixture;
    const TTable table = HarvestTable(*fixture.region, TMembersFixture::No);
    ASSERT_EQ(table.Rows.size(), static_cast<std::size_t>(ClassCount));
    EXPECT_EQ(table.Columns[0].Header(), QStringLiteral("径級(mm)"));
    // Row 28 is labelled 560, which is 20 mm per class.
    EXPECT_EQ(CellTexts(table, 28), (QStringList{"560", "28", "56", "84"}));
}

} // namespace
} // namespace tembrook::test
