// The supply of the demo region's reaches recomputed here from the log files
// that predict prints and from KukanKyori.csv read on its own, then found in
// the supply window's grid, in tembrook-batch's JSON and in the report's PDF
// as poppler reads it; the woodsheds of the sawmills checked the same way.
#include "BatchProcess.h"
#include "DemoRegion.h"
#include "readers/ExternalReader.h"

#include "app/BatchCommand.h"
#include "export/RegionTables.h"
#include "supply/HarvestLogs.h"
#include "supply/SupplyForm.h"
#include "business/BusinessLists.h"
#include "business/BusinessTableForm.h"
#include "supply/Woodshed.h"
#include "canvas/XYImage.h"
#include "map/MapSetup.h"
#include "map/SelectionController.h"
#include "harvest/BatchHarvest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace tembrook;

namespace {

// The demo region's island pair: 49 has a road only to 48, so its reach stops there at any radius.
constexpr int Island = 49;
// The only other member of the island's reach: at 150 km the list is 49 and then 48.
constexpr int IslandNeighbour = 48;

using TLogs = std::array<std::array<long long, 29>, 3>;

// What the files say, read without the program's own loaders. Logs is indexed by municipality,
// species and diameter / 20. Its 180 places let numbers 1 to 179 be used directly, with place 0
// left at zero; the 29 classes run from 0 to 28 * 20 = 560 mm.
struct TIndependent {
    std::map<std::pair<int, int>, double> Km; // road distance, both directions; absent: no road
    std::array<TLogs, 180> Logs{};
};

QStringList Lines(const std::filesystem::path& file)
{
    QFile f(QString::fromStdString(file.string()));
    // An unreadable file gives an empty list, which the callers' checks on the number of lines
    // then report.
    if (!f.open(QIODevice::ReadOnly)) return {};
    // The numbers are ASCII in Shift-JIS too; the labels are not read.
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\n"));
}

// KukanKyori.csv: lines 0 and 1 headers, row i + 1 holds municipality i with
// distances to 1..i from its third field; "-" is no road.
void ReadDistances(const std::filesystem::path& dir, TIndependent& out)
{
    const QStringList lines = Lines(dir / "KukanKyori.csv");
    // Two headers and 179 rows. An ASSERT in this helper leaves only the helper, so the setup goes
    // on after a failure here.
    ASSERT_GE(lines.size(), 181);
    for (int i = 1; i <= 179; ++i) {
        const QStringList fields = lines[i + 1].trimmed().split(u',');
        // Row i has two leading fields and then i distances.
        ASSERT_GE(fields.size(), i + 2) << "row " << i;
        for (int j = 1; j <= i; ++j) {
            // j = 1 reads fields[2], the third field.
            const QString field = fields[j + 1].trimmed();
            // A pair without a road gets no entry at all. Stored as 0 it would look like the
            // nearest neighbour and enter every reach.
            if (i == j || field == QStringLiteral("-")) continue;
            bool ok = false;
            const double km = field.toDouble(&ok);
            // A failed conversion yields 0, which would pass for a very short road.
            ASSERT_TRUE(ok) << field.toStdString();
            // The file holds one half of the table; storing both orders lets Expect look up any
            // pair from its centre.
            out.Km[{i, j}] = out.Km[{j, i}] = km;
        }
    }
}

// Logs/KNumNNN.txt, the lines predict prints: "species diameter logs".
void ReadLogs(const std::filesystem::path& dir, TIndependent& out)
{
    for (int m = 1; m <= 179; ++m) {
        const QStringList lines = Lines(dir / "Logs" / QString::asprintf("KNum%03d.txt", m).toStdString());
        // 3 species times 29 diameter classes make 87 lines.
        ASSERT_GE(lines.size(), 87) << m;
        for (int line = 0; line < 87; ++line) {
            const QStringList f = lines[line].simplified().split(u' ');
            ASSERT_EQ(f.size(), 3) << m << ':' << line;
            // The place comes from the line's own species and diameter, not from its position in
            // the file: diameter 200 goes to class 10.
            out.Logs[std::size_t(m)][std::size_t(f[0].toInt())][std::size_t(f[1].toInt() / 20)] = f[2].toLongLong();
        }
    }
}

// The answer for one centre and radius, against which the window, the JSON, the PDF and the
// woodsheds are held. Own counts the centre alone, and Reach the centre together with its
// neighbours.
struct TExpected {
    std::vector<std::pair<int, double>> Members; // number, km; the centre first at 0
    TLogs Logs{};
    std::array<long long, 3> Own{}, Reach{};
};

// Collects the members first and then sums their logs. The neighbours follow the centre in order
// of number, not of distance.
TExpected Expect(const TIndependent& in, int no, int km)
{
    TExpected e;
    e.Members.push_back({no, 0.0});
    for (int m = 1; m <= 179; ++m) {
        const auto road = in.Km.find({no, m});
        // The limit itself is outside: a road of exactly 50 km does not belong to the 50 km reach.
        // The centre is skipped because it is already in the list, and its logs would otherwise be
        // added twice.
        if (m != no && road != in.Km.end() && road->second < km) e.Members.push_back({m, road->second});
    }
    for (const auto& [m, km_] : e.Members)
        for (int s = 0; s < 3; ++s)
            for (int d = 0; d < 29; ++d) {
                e.Logs[std::size_t(s)][std::size_t(d)] += in.Logs[std::size_t(m)][std::size_t(s)][std::size_t(d)];
                e.Reach[std::size_t(s)] += in.Logs[std::size_t(m)][std::size_t(s)][std::size_t(d)];
                // The centre's logs go into both sums, so Own is never larger than Reach for
                // counts of zero or more.
                if (m == no) e.Own[std::size_t(s)] += in.Logs[std::size_t(m)][std::size_t(s)][std::size_t(d)];
            }
    return e;
}

// How many businesses of a list stand in a municipality of the reach.
int Sharing(const TExpected& e, const TKojoList& list)
{
    // The set holds municipalities, but the count is of businesses: two sawmills in one
    // municipality add 2.
    std::set<int> members;
    for (const auto& member : e.Members) members.insert(member.first);
    int sharing = 0;
    for (int j = 1; j <= list.Num; ++j) sharing += members.count(list.Spec[j].ShichosonNo) ? 1 : 0;
    return sharing;
}

// The edge is known only once the region is loaded, while the table of cases is built before that.
// NumberOf therefore replaces the 0 when a test runs.
struct TCase {
    const char* Name;
    int No; // 0: the municipality at the region's western edge
    int Km;
};

class SupplyAcrossTest : public ::testing::Test {
protected:
    // The order matters: the batch program writes the log files, the independent reading takes
    // them in, and then the region is loaded into this process for the windows.
    static void SetUpTestSuite()
    {
        dir = tembrook::testing::DemoRegionDir();
        // A separate process, which has to finish before ReadLogs opens the files it leaves.
        const auto run = tembrook::testing::RunProcess(
            TEMBROOK_BATCH, {"precompute", "--jobs", "2", "--dir", QString::fromStdString(dir.string())});
        ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
        ReadDistances(dir, in);
        ReadLogs(dir, in);
        TStatusPanels status;
        // The raw pointer owns the region from here on; TearDownTestSuite deletes it.
        region = LoadBatchRegion(dir, status).release();
        THarvestLogs logs;
        // The THarvestLogs object ends with this function, so the tests work from what loading put
        // into the region.
        ASSERT_TRUE(logs.LoadAll(*region, status, BatchHarvestSettings("builtin", TEMBROOK_WORKBOOKS)).Errors.isEmpty());
        // The westernmost centre: a municipality at the region's edge.
        for (int m = 1; m <= MunicipalityCount; ++m)
            if (edge == 0 || region->ShichosonData[std::size_t(m)].CenterX < region->ShichosonData[std::size_t(edge)].CenterX)
                edge = m;
    }
    static void TearDownTestSuite() { delete region; }

    static int NumberOf(const TCase& c) { return c.No ? c.No : edge; }

    // Runs the batch program on the demo folder and parses what it prints. A failing run is
    // recorded and the parsed object may be empty; the callers' checks on the number of rows then
    // stop the test.
    static QJsonObject BatchJson(const QStringList& args)
    {
        const auto run = tembrook::testing::RunProcess(
            TEMBROOK_BATCH, QStringList(args) << "--format" << "json" << "--dir" << QString::fromStdString(dir.string()));
        EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
        return QJsonDocument::fromJson(run.Out.toUtf8()).object();
    }

    static inline std::filesystem::path dir;
    static inline TIndependent in;
    static inline TRegion* region = nullptr;
    // 0 until the setup has chosen one. The comparison there is strict, so of two equally western
    // centres the lower number stays.
    static inline int edge = 0;
};

// The report test picks Cases[1] and Cases[4] by position, so an entry added before them would
// change what it covers.
const std::vector<TCase> Cases{{"Island50", Island, 50}, {"Island150", Island, 150}, {"Edge50", 0, 50},
                               {"Edge100", 0, 100},      {"Edge150", 0, 150},       {"Central100", 90, 100}};

TEST_F(SupplyAcrossTest, TheIslandReachesOnlyItsPairAndTheEdgeReachesNeighbours)
{
    const TExpected island = Expect(in, Island, 150);
    // Asserted, as the next line reads the second member.
    ASSERT_EQ(island.Members.size(), 2u);
    EXPECT_EQ(island.Members[1].first, IslandNeighbour);
    EXPECT_GT(Expect(in, edge, 150).Members.size(), 1u);
    // Shows that the radius matters for the edge: if both reaches were equal, its cases could not
    // tell one radius from another.
    EXPECT_LT(Expect(in, edge, 50).Members.size(), Expect(in, edge, 150).Members.size());
}

TEST_F(SupplyAcrossTest, BatchJsonHoldsTheRecomputedSupply)
{
    for (const TCase& c : Cases) {
        const int no = NumberOf(c);
        const TExpected e = Expect(in, no, c.Km);
        const QJsonObject json = BatchJson({"supply", QString::number(no), "--km", QString::number(c.Km)});
        EXPECT_EQ(json["km"].toInt(), c.Km) << c.Name;
        const QJsonArray members = json["municipalities"].toArray();
        // Equal sizes here, with each expected number found below, leave no room for an extra
        // municipality.
        ASSERT_EQ(members.size(), qsizetype(e.Members.size())) << c.Name;
        std::map<int, double> got;
        for (const QJsonValue& m : members) got[m.toObject()["number"].toInt()] = m.toObject()["distance"].toDouble();
        // The order is checked for the centre alone; the others are looked up by number.
        EXPECT_EQ(members[0].toObject()["number"].toInt(), no) << c.Name;
        for (const auto& [m, km] : e.Members) {
            // Asked before got[m] is read, because the index operator would insert a missing
            // number with distance 0.
            ASSERT_TRUE(got.count(m)) << c.Name << " misses " << m;
            EXPECT_NEAR(got[m], km, 1e-9) << c.Name << ' ' << m;
        }
        const QJsonArray rows = json["rows"].toArray();
        ASSERT_EQ(rows.size(), 87) << c.Name;
        for (const QJsonValue& value : rows) {
            const QJsonObject row = value.toObject();
            // The row says for itself which count it holds, so the order of the rows is free.
            const int s = row["species"].toInt(), d = row["diameter"].toInt() / 20;
            // JSON numbers arrive as doubles, which hold whole numbers exactly up to 2^53.
            EXPECT_EQ(qint64(row["logs"].toDouble()), e.Logs[std::size_t(s)][std::size_t(d)]) << c.Name << ' ' << s << ' ' << d;
        }
    }
}

// The window groups thousands as the table and the report do ("1,234,567").
qint64 ShownCount(const QTableWidgetItem* item)
{
    // "1,234" and "567" pass while "1234" does not, so a cell that lost its grouping is reported
    // even when its value is right.
    const QString text = item->text();
    static const QRegularExpression grouped(QStringLiteral("^-?\\d{1,3}(,\\d{3})*$"));
    EXPECT_TRUE(grouped.match(text).hasMatch()) << text.toStdString();
    // remove() changes the string it is called on, so it works on a copy.
    return QString(text).remove(u',').toLongLong();
}

TEST_F(SupplyAcrossTest, SupplyWindowShowsTheRecomputedSupply)
{
    // The callback answers true at once. The setup has already loaded the logs, and the tables can
    // be read as soon as ShowSupply returns.
    TSupplyForm form(*region, [](const std::vector<int>&, QObject*, std::function<void(bool)> then) { then(true); });
    for (const TCase& c : Cases) {
        const int no = NumberOf(c);
        const TExpected e = Expect(in, no, c.Km);
        // One form serves all the cases, so rows or figures left from the previous one would show
        // up here.
        form.ShowSupply(no, c.Km);
        ASSERT_EQ(form.ClassSG->rowCount(), 29) << c.Name;
        for (int d = 0; d < 29; ++d) {
            EXPECT_EQ(form.ClassSG->item(d, 0)->text(), QString::number(d * 20));
            // Column 0 holds the diameter, which moves species s to column s + 1.
            for (int s = 0; s < 3; ++s)
                EXPECT_EQ(ShownCount(form.ClassSG->item(d, s + 1)), e.Logs[std::size_t(s)][std::size_t(d)])
                    << c.Name << ' ' << s << ' ' << d;
        }
        // Where it comes from: one row per member, summing to the reach.
        EXPECT_EQ(form.SourceSG->rowCount(), int(e.Members.size())) << c.Name;
        long long total = 0;
        // Column 6 is the source's total over the three species.
        for (int r = 0; r < form.SourceSG->rowCount(); ++r) total += ShownCount(form.SourceSG->item(r, 6));
        EXPECT_EQ(total, e.Reach[0] + e.Reach[1] + e.Reach[2]) << c.Name;
    }
}

// The supply window's harvest-map controls drive the one map state: the map
// repaints at once in log classes with their legend, follows the species and
// diameter range, and returns to the distance classes when switched off.
TEST_F(SupplyAcrossTest, HarvestMapControlsRepaintTheMapFromTheMapState)
{
    TSupplyForm form(*region, [](const std::vector<int>&, QObject*, std::function<void(bool)> then) { then(true); });
    TXYImage mapImg(768, 768), tempImg(768, 768);  // the window's designed map size
    TStatusPanels status;
    TBusinessLists lists;
    TSelectionController session(*region, mapImg, tempImg, status, lists);
    // Connected before any control is touched. Both objects live in this thread, so the slot has
    // run by the time a control's setter returns, and the map can be compared at once.
    QObject::connect(&form, &TSupplyForm::HarvestMapChanged, &session, &TSelectionController::SetHarvestMap);
    session.ArrangeMap();
    session.SelectNumber(7);
    // A copy of the pixels, because the controller goes on painting into the same image.
    const QImage distances = mapImg.Picture().copy();
    const auto reachLegend = ReachLegendEntries(region->Radii);
    EXPECT_EQ(session.Scene().ClassLegendEntries().size(), reachLegend.size());

    form.HarvestMapCB->setChecked(true);
    EXPECT_EQ(session.State().Mode, TMapMode::Harvest);
    EXPECT_EQ(session.State().Harvest, THarvestMapOptions{});
    // The picture must really change; a new mode in the state alone would not show that the map
    // was painted again.
    EXPECT_FALSE(mapImg.Picture() == distances);
    const THarvestClasses classes = HarvestClasses(*region, {});
    ASSERT_GT(classes.Count, 1) << "the demo region's logs fall into several classes";
    EXPECT_EQ(session.Scene().ClassLegendEntries().size(), std::size_t(classes.Count + 1));  // and "no logs"

    // The list's index is one above the species number: 3 selects species 2.
    form.MapSpeciesCB->setCurrentIndex(3);  // sugi
    // Classes are 20 mm wide, so index 10 starts at 200 mm. The upper end has not been touched and
    // is still the last class.
    form.MapFromCB->setCurrentIndex(10);    // 200 mm
    EXPECT_EQ(session.State().Harvest, (THarvestMapOptions{2, 10, ClassCount - 1}));
    form.MapToCB->setCurrentIndex(5);  // below the lower end: the range closes on it
    EXPECT_EQ(session.State().Harvest, (THarvestMapOptions{2, 10, 10}));
    // The box itself moves to 10 as well, so the window does not go on showing a range that the
    // map does not use.
    EXPECT_EQ(form.MapToCB->currentIndex(), 10);

    form.HarvestMapCB->setChecked(false);
    EXPECT_EQ(session.State().Mode, TMapMode::Reach);
    // Compared pixel by pixel with the first picture: nothing of the harvest colours may remain.
    EXPECT_TRUE(mapImg.Picture() == distances);
}

TEST_F(SupplyAcrossTest, ReportShowsTheOwnAndTheReachSupplyAndTheLargestSource)
{
    if (!tembrook::test::HasProgram(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir out;
    // The island and the edge, each at 150 km: one reach that stops at a single neighbour and one
    // that takes in more roads.
    for (const TCase& c : {Cases[1], Cases[4]}) {
        const int no = NumberOf(c);
        const TExpected e = Expect(in, no, c.Km);
        const QString pdf = out.filePath(QStringLiteral("%1.pdf").arg(c.Name));
        const auto run = tembrook::testing::RunProcess(TEMBROOK_BATCH, {"report", QString::number(no), "--km", QString::number(c.Km),
                                                                         "--pdf", pdf, "--dir", QString::fromStdString(dir.string())});
        ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
        const auto text = tembrook::test::RunReader(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        ASSERT_EQ(text.ExitCode, 0);
        const QString words = QString::fromUtf8(text.Out);
        for (int s = 0; s < 3; ++s) {
            // The species' row of the comparison: name, own logs, the reach's logs (digits grouped by thousands).
            const QLocale grouped(QLocale::English, QLocale::UnitedStates);
            // Own and reach stand in this order after the species' name, for example "1,234" and
            // then "56,789". With the multiline option "$" also matches at the end of a line
            // within the text.
            const QRegularExpression row(QStringLiteral("%1\\s+%2\\s+%3(\\s|$)")
                                             .arg(SpeciesName(s))
                                             .arg(grouped.toString(qlonglong(e.Own[std::size_t(s)])))
                                             .arg(grouped.toString(qlonglong(e.Reach[std::size_t(s)]))),
                                         QRegularExpression::MultilineOption);
            EXPECT_TRUE(row.match(words).hasMatch()) << c.Name << ' ' << s << '\n' << words.toStdString();
        }
        // The largest source by all species (nearer first among equals).
        std::vector<std::tuple<long long, double, int>> sources;
        for (const auto& [m, km] : e.Members) {
            long long total = 0;
            for (const auto& species : in.Logs[std::size_t(m)])
                for (long long logs : species) total += logs;
            // The total is negated so that an ascending sort puts the largest first: (-500, 30,
            // 12) comes before (-500, 60, 4), and both before (-200, 0, 49). The number decides
            // only when total and distance are equal.
            sources.emplace_back(-total, km, m);
        }
        std::sort(sources.begin(), sources.end());
        const QString top = region->ShichosonData[std::size_t(std::get<2>(sources.front()))].Name;
        EXPECT_TRUE(words.contains(top)) << c.Name << ' ' << top.toStdString();
    }
}

TEST_F(SupplyAcrossTest, WoodshedsOfTheSawmillsMatchTheirReaches)
{
    constexpr int kind = 0, km = 100;
    const QJsonObject json = BatchJson({"woodshed", "--kind", QString::number(kind), "--km", QString::number(km)});
    const QJsonArray rows = json["rows"].toArray();
    const TKojoList& list = region->Kojo[kind];
    // One row per sawmill, so row i - 1 belongs to entry i of the list, which counts from 1.
    ASSERT_EQ(rows.size(), list.Num);
    ASSERT_GT(list.Num, 1);
    for (int i = 1; i <= list.Num; ++i) {
        const QJsonObject row = rows[i - 1].toObject();
        EXPECT_EQ(row["index"].toInt(), i);
        const int no = list.Spec[i].ShichosonNo;
        // A sawmill without a valid municipality keeps its row, but its total is null and there is
        // no reach to compare.
        if (!IsMunicipality(no)) {
            EXPECT_TRUE(row["total"].isNull()) << i;
            continue;
        }
        const TExpected e = Expect(in, no, km);
        // At least 1, because the sawmill stands in the centre of its own reach; the division
        // below needs that.
        const int sharing = Sharing(e, list);
        const long long total = e.Reach[0] + e.Reach[1] + e.Reach[2];
        EXPECT_EQ(row["municipalities"].toInt(), int(e.Members.size())) << i;
        EXPECT_EQ(row["plants"].toInt(), sharing) << i;
        EXPECT_EQ(qint64(row["larch"].toDouble()), e.Reach[0]) << i;
        EXPECT_EQ(qint64(row["todo_fir"].toDouble()), e.Reach[1]) << i;
        EXPECT_EQ(qint64(row["sugi"].toDouble()), e.Reach[2]) << i;
        EXPECT_EQ(qint64(row["total"].toDouble()), total) << i;
        // The tolerance accepts a figure rounded to a whole number: 1000 / 3 = 333.33 may be given
        // as 333.
        EXPECT_NEAR(row["per_plant"].toDouble(), double(total) / sharing, 0.5) << i;
    }
}

// The business table, ticked for its woodsheds, shows per sawmill what the batch
// woodshed shows, recomputed here; sorting by supply keeps the figures with
// their rows, and the table's export carries them.
TEST_F(SupplyAcrossTest, BusinessTableShowsTheSawmillsWoodsheds)
{
    constexpr int kind = 0;
    const TKojoList& list = region->Kojo[kind];
    TBusinessTableForm form(*region);
    // Found by the kind stored with the entry, so the order of the list does not matter.
    form.KindCombo->setCurrentIndex(form.KindCombo->findData(kind));
    EXPECT_TRUE(form.Table->isColumnHidden(TBusinessTableModel::SupplyColumn));
    form.WoodshedCB->setChecked(true);
    EXPECT_FALSE(form.Table->isColumnHidden(TBusinessTableModel::SupplyColumn));
    for (const int km : {50, 150}) {
        // The figures are handed straight to the model for each radius, and the second pass must
        // replace those of the first.
        form.Model().SetWoodsheds(BusinessWoodsheds(*region, km));
        form.Table->sortByColumn(TBusinessTableModel::SupplyColumn, Qt::DescendingOrder);
        const QAbstractItemModel& view = *form.Table->model();
        ASSERT_EQ(view.rowCount(), list.Num);
        EXPECT_EQ(view.headerData(TBusinessTableModel::SupplyColumn, Qt::Horizontal).toString(),
                  QStringLiteral("%1km圏の供給量(本)").arg(km));
        // Larger than any supply, so the first row passes the comparison.
        double previous = 1e300;
        for (int r = 0; r < view.rowCount(); ++r) {
            // After sorting, r is only the place on the screen; the stored index leads back to the
            // sawmill it belongs to.
            const int index = view.index(r, 0).data(TBusinessTableModel::IndexRole).toInt();
            const int no = list.Spec[index].ShichosonNo;
            ASSERT_TRUE(IsMunicipality(no)) << index;
            const TExpected e = Expect(in, no, km);
            const int sharing = Sharing(e, list);
            const long long total = e.Reach[0] + e.Reach[1] + e.Reach[2];
            // The number behind the cell, which needs no parsing of grouped text.
            const double supply = view.index(r, TBusinessTableModel::SupplyColumn).data(TBusinessTableModel::NumberRole).toDouble();
            EXPECT_EQ(qint64(supply), total) << km << ' ' << index;
            EXPECT_LE(supply, previous) << km << " row " << r;
            previous = supply;
            EXPECT_EQ(view.index(r, TBusinessTableModel::PlantsColumn).data().toString(), QString::number(sharing)) << index;
            // Much tighter than the batch check, because the model hands over the quotient
            // unrounded.
            EXPECT_NEAR(view.index(r, TBusinessTableModel::PerPlantColumn).data(TBusinessTableModel::NumberRole).toDouble(),
                        double(total) / sharing, 1e-6)
                << index;
            // The tooltip is the row's details: the reach's municipalities and the other sawmills in it.
            const QString tip = view.index(r, TBusinessTableModel::NameColumn).data(Qt::ToolTipRole).toString();
            EXPECT_TRUE(tip.startsWith(QStringLiteral("%1km圏: %2市町村").arg(km).arg(e.Members.size()))) << tip.toStdString();
        }
        // The rows are passed as they are shown, so the export follows the sorting. The woodsheds
        // are optional in the model and are set at this point, which the dereference requires.
        const TTable table = BusinessTableRows(*region, form.Model().Rows(), form.ShownRows(), &*form.Model().Woodsheds());
        // Finds a column by its key, so the test does not depend on the order of the columns. An
        // unknown key is recorded as a failure and column 0 is used.
        const auto column = [&](const char* key) {
            for (std::size_t c = 0; c < table.Columns.size(); ++c)
                if (table.Columns[c].Key == QLatin1String(key)) return c;
            ADD_FAILURE() << key;
            return std::size_t(0);
        };
        ASSERT_EQ(table.Rows.size(), std::size_t(list.Num));
        // An absent number becomes -1, which no supply can equal.
        for (int r = 0; r < list.Num; ++r)
            EXPECT_EQ(table.Rows[std::size_t(r)][column("supply")].Number.value_or(-1),
                      view.index(r, TBusinessTableModel::SupplyColumn).data(TBusinessTableModel::NumberRole).toDouble());
    }
    form.WoodshedCB->setChecked(false);
    EXPECT_TRUE(form.Table->isColumnHidden(TBusinessTableModel::SupplyColumn));
    // Unticking drops the figures as well as hiding the columns, so none of an earlier radius stay
    // in the model.
    EXPECT_FALSE(form.Model().Woodsheds().has_value());
}

} // namespace
