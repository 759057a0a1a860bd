// The municipality report of the demo region as poppler reads it, its
// shortages as they show on the page, and the choices it refuses.
#include "DemoRegion.h"
#include "readers/ExternalReader.h"

#include "app/BatchCommand.h"
#include "chart/Kotei.h"
#include "harvest/BatchHarvest.h"
#include "harvest/PredictHarvest.h"
#include "export/RegionTables.h"
#include "members/Buzai.h"
#include "report/Report.h"
#include "report/ReportCanvas.h"
#include "report/ReportPages.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

using namespace tembrook;
using namespace tembrook::test;

namespace {

// Checks the municipality report from outside the code that makes it: poppler's tools read the PDF
// back, the second page is painted into an image and its pixels counted, and the tables are
// compared with the log file and the distance table. The suite setup loads one region, predicts
// municipality 7's harvest and saves an oversized requirement. The tests share that region, so one
// that changes it must put it back. Build turns options into a report, PdfFile writes it to the
// test's own folder, and RunReader returns what the external program printed. Tests that read the
// PDF skip themselves when pdftotext is not found.
constexpr int No = 7;

class ReportTest : public ::testing::Test {
protected:
    // Runs once, before the suite's first test. The prediction has to come first because the log
    // file it writes is later read as an independent source for the printed counts.
    static void SetUpTestSuite()
    {
        TStatusPanels status;
        // Ownership leaves the unique pointer here; TearDownTestSuite deletes the region.
        region = LoadBatchRegion(tembrook::testing::DemoRegionDir(), status).release();
        PredictHarvest(*region, No, status, BatchHarvestSettings("builtin", TEMBROOK_WORKBOOKS));
        // A requirement of every larch size far beyond what the forest yields: shortages everywhere.
        TMembers members{};
        // Only index 0, larch, is filled. The other species stay at zero from the empty
        // initialiser, and the tests for fir and sugi depend on that.
        ForEachMemberSize([&](int j, int k, int l) { MemberAt(members[0], j, k, l) = 1'000'000; });
        ASSERT_TRUE(SaveMembers(region->Dir, No, members));
    }
    static void TearDownTestSuite()
    {
        // The path is built from region->Dir, so the file has to go before the region is deleted.
        // Left behind, the huge requirement would stay in the demo folder for whoever loads
        // municipality 7 next.
        std::filesystem::remove(MembersFile(region->Dir, No));
        delete region;
    }

    // Reads the requirements from the folder again on each call, then builds. A refused build is
    // recorded as a failure and an empty report returned, so the calling test carries on and may
    // fail further down as well.
    TReport Build(const TReportOptions& options) const
    {
        TBuzaiData data;
        // ASSERT_TRUE returns without a value and would not compile in a function that returns a
        // report, hence EXPECT_TRUE.
        EXPECT_TRUE(LoadBuzai(*region, No, data));
        auto report = BuildReport(*region, No, data, options);
        EXPECT_TRUE(report) << report.Error().toStdString();
        return report ? report.Value() : TReport{};
    }

    // In order: a reach of 100 km, the report's date, the start of construction and species 0.
    // Species 0 is the larch that the setup made short, so a report built from these options has
    // shortages to show.
    static TReportOptions Options()
    {
        return {100, QDate(2026, 12, 15), QDate(2027, 4, 1), 0};
    }

    // The file name is fixed, so a second call within one test overwrites the first PDF. The path
    // is returned even when writing failed; the reader run on it then fails too.
    QString PdfFile(const TReport& report) const
    {
        const QString path = dir.filePath(QStringLiteral("report.pdf"));
        const auto written = WriteReportPdf(path.toStdString(), report);
        EXPECT_TRUE(written) << written.Error().toStdString();
        return path;
    }

    // One region for the whole suite, because loading and predicting are done once.
    static inline TRegion* region = nullptr;
    // One folder per test, since GoogleTest makes a new fixture object for each; it is removed
    // with its PDF when the test ends.
    QTemporaryDir dir;
};

TEST_F(ReportTest, PdfIsTwoA4PagesOfSearchableTextInAnEmbeddedFont)
{
    if (!HasProgram(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils is not installed";
    const TReport report = Build(Options());
    const QString pdf = PdfFile(report);

    const TReaderRun info = RunReader(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    EXPECT_TRUE(info.Out.contains("Pages:           2")) << info.Out.toStdString();
    // A4 in points: 210 / 25.4 * 72 = 595.3 and 297 / 25.4 * 72 = 841.9, which are printed
    // rounded.
    EXPECT_TRUE(info.Out.contains("595 x 842 pts (A4)")) << info.Out.toStdString();

    const TReaderRun fonts = RunReader(QStringLiteral("pdffonts"), {pdf});
    // pdffonts prints one row per font, so the name and the "yes" have to be found on the same
    // row; on different rows they would say nothing about this font.
    bool embedded = false;
    for (const QByteArray& line : fonts.Out.split('\n'))
        if (line.contains("Takao") && line.contains(" yes ")) embedded = true;
    EXPECT_TRUE(embedded) << fonts.Out.toStdString();

    // The "-" sends the text to standard output instead of a file beside the PDF.
    const TReaderRun text = RunReader(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(text.ExitCode, 0);
    const QString words = QString::fromUtf8(text.Out);
    QStringList expected{report.Shichoson().Name, QStringLiteral("振興局 %1 (%2)")
                             .arg(region->SubprefectureNames[report.Shichoson().ShinkokyokuNo])
                             .arg(report.Shichoson().ShinkokyokuNo),
                         QStringLiteral("2026/12/15"), QString::fromStdString(region->Dir.string()),
                         QStringLiteral("小班数 %1").arg(report.Shichoson().HanNum)};
    for (int s = 0; s < SpeciesCount; ++s) expected << SpeciesName(s);
    // Counts the businesses looked for, so that empty lists cannot let the test pass: at least
    // KindCount names must have been added.
    int listed = 0;
    for (int kind = 0; kind < KindCount; ++kind)
        for (const TBusinessRow& row : report.Businesses.Nearest(kind, ReportNearbyCount)) {
            expected << SpecOf(*region, row).Name;
            ++listed;
        }
    for (const TKoteiBarSpec& bar : report.Bars) expected << DateText(bar.From) << DateText(bar.To());
    EXPECT_GE(listed, KindCount);
    for (const QString& e : expected) EXPECT_TRUE(words.contains(e)) << e.toStdString() << "\n" << words.toStdString();
}

// The map's texts (its legend) are large enough to read (6 pt or more) and
// the businesses are listed once: in the list under the map, not again in a
// legend beside it.
TEST_F(ReportTest, MapIsReadableAndListsEachBusinessOnce)
{
    if (!HasProgram(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils is not installed";
    const TReport report = Build(Options());
    // With -bbox each word comes with its box in points. The run stops after page 1 because the
    // heights start again on each page, and words of the second would mix with those of the map.
    const TReaderRun run = RunReader(QStringLiteral("pdftotext"),
                                     {QStringLiteral("-bbox"), QStringLiteral("-l"), QStringLiteral("1"), PdfFile(report),
                                      QStringLiteral("-")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    // Heights are measured from the top of the page downwards, so Bottom is the larger number and
    // a word further down has a larger Top.
    struct TWord {
        QString Text;
        double Top, Bottom;
    };
    std::vector<TWord> words;
    // The match starts at yMin and skips xMax. Capture 1 is the top, 2 the bottom and 3 the word
    // itself.
    const QRegularExpression word(QStringLiteral(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">([^<]+)<)re"));
    // -1 means not found yet; the first word that fits sets the value and later ones leave it
    // alone.
    double mapTop = -1, listTop = -1;
    for (auto it = word.globalMatch(QString::fromUtf8(run.Out)); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
        // The map's heading gives its bottom edge and the list's heading its top edge, so neither
        // heading is counted among the words between them.
        if (mapTop < 0 && words.back().Text.startsWith(QStringLiteral("到達圏"))) mapTop = words.back().Bottom;
        if (listTop < 0 && words.back().Text.startsWith(QStringLiteral("近隣"))) listTop = words.back().Top;
    }
    ASSERT_GT(mapTop, 0);
    // Were the headings in the other order, the band between them would be empty and the size
    // check below would have no words to look at.
    ASSERT_GT(listTop, mapTop);
    int onMap = 0;
    for (const TWord& w : words)
        if (w.Top > mapTop && w.Bottom < listTop) {
            ++onMap;
            // What is measured is the height of the word's box; 5.9 leaves 0.1 pt of slack under
            // the 6 pt asked for.
            EXPECT_GE(w.Bottom - w.Top, 5.9) << w.Text.toStdString() << " is set too small to read";
        }
    EXPECT_GT(onMap, 10);
    for (int kind = 0; kind < KindCount; ++kind)
        for (const TBusinessRow& row : report.Businesses.Nearest(kind, ReportNearbyCount)) {
            const QString name = SpecOf(*region, row).Name;
            // The name is looked for inside each word, because the catalogue mark can follow it
            // without a space. This needs demo names that do not contain one another: a shorter
            // name would also be counted where the longer one stands.
            int inList = 0, onPage = 0;
            for (const TWord& w : words) {
                if (!w.Text.contains(name)) continue;
                ++onPage;
                inList += w.Top > listTop ? 1 : 0;
            }
            EXPECT_EQ(inList, 1) << name.toStdString();
            // One place is taken by the list, which leaves room for one more on the rest of the
            // page. A third would mean a second listing.
            EXPECT_LE(onPage, 2) << name.toStdString() << ": listed again beside the map";
        }
}

// A region opened as "." or by a relative name is printed by its whole path.
TEST_F(ReportTest, RegionFolderIsPrintedAsAWholePath)
{
    if (!HasProgram(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils is not installed";
    // Worked out before the working directory changes, as a relative Dir would otherwise resolve
    // against the wrong folder.
    const std::filesystem::path whole = std::filesystem::absolute(region->Dir).lexically_normal();
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process, so later tests depend on its being set
    // back.
    std::filesystem::current_path(whole);
    const std::filesystem::path kept = region->Dir;
    region->Dir = ".";
    const TReport report = Build(Options());
    const QString pdf = PdfFile(report);
    // Both the report and the PDF are made while Dir is ".", and only then is it restored. Build
    // and PdfFile use no ASSERT, so a failed check in them still reaches these two lines.
    region->Dir = kept;
    std::filesystem::current_path(before);
    const TReaderRun text = RunReader(QStringLiteral("pdftotext"), {QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    const QString words = QString::fromUtf8(text.Out);
    QString expected = QString::fromStdString(whole.string());
    // Normalising keeps a trailing separator: "/data/demo/" is compared as "/data/demo", which
    // matches whether or not the page prints the slash.
    if (expected.endsWith(u'/')) expected.chop(1);
    EXPECT_TRUE(words.contains(QStringLiteral("データフォルダ ") + expected)) << words.toStdString();
}

// The bars' dates are listed as the chart's rows run, from the top (logs) down
// to construction: left column first, then the right.
TEST_F(ReportTest, DateListRunsInTheChartsRowOrder)
{
    if (!HasProgram(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils is not installed";
    const TReport report = Build(Options());
    // -layout keeps columns side by side, so one line of the output can hold an item of the left
    // column and one of the right.
    const TReaderRun text = RunReader(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), PdfFile(report), QStringLiteral("-")});
    ASSERT_EQ(text.ExitCode, 0);
    QStringList left, right;
    // An item is a name, two dates with a single sign between them, and the number of days in
    // full-width brackets. Capture 1 is the name.
    const QRegularExpression item(QStringLiteral(R"re((\S+)\s+\d{4}/\d\d/\d\d \S \d{4}/\d\d/\d\d（\d+ 日）)re"));
    for (const QString& line : QString::fromUtf8(text.Out).split(u'\n')) {
        QStringList names;
        for (auto it = item.globalMatch(line); it.hasNext();) names << it.next().captured(1);
        // The first item on a line goes to the left column, and a second one to the right. Four
        // lines of two items give four names each, and left + right then reads down one column and
        // after it the other.
        if (!names.isEmpty()) left << names.front();
        if (names.size() > 1) right << names.back();
    }
    // The labels are spelled out here instead of being taken from the report, so a wrong label on
    // the page fails the comparison.
    const std::map<TKoteiRow, QString> name{{TKoteiRow::Logs, "原木"}, {TKoteiRow::Kozo, "構造材"},
                                            {TKoteiRow::CoreS, "コアドライ材（正角）"}, {TKoteiRow::CoreH, "コアドライ材（平角）"},
                                            {TKoteiRow::Lamina, "ラミナ材"}, {TKoteiRow::GLam, "集成材"},
                                            {TKoteiRow::Precut, "プレカット加工"}, {TKoteiRow::Construction, "建築工事"}};
    // Rows from the top of the chart: the highest band first.
    std::vector<TKoteiBarSpec> bars = report.Bars;
    // A larger Y1 lies higher on the chart. Bars at equal height keep the order they have in the
    // report.
    std::stable_sort(bars.begin(), bars.end(), [](const TKoteiBarSpec& a, const TKoteiBarSpec& b) { return a.Y1 > b.Y1; });
    QStringList expected;
    // at() throws for a row that has no label above, so a new kind of row has to be added to the
    // map first.
    for (const TKoteiBarSpec& bar : bars) expected << name.at(bar.Row);
    ASSERT_EQ(expected.size(), 8);
    EXPECT_EQ(expected.front(), "原木");
    EXPECT_EQ(expected.back(), "建築工事");
    EXPECT_EQ(left + right, expected);
}

// The numbers on the page against sources the report does not compute: the
// log file the prediction wrote, the distance table and an order found here.
TEST_F(ReportTest, NumbersOnThePageAgreeWithTheLogFileAndTheDistanceTable)
{
    if (!HasProgram(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils is not installed";
    const TReport report = Build(Options());
    const TReaderRun text = RunReader(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), PdfFile(report), QStringLiteral("-")});
    ASSERT_EQ(text.ExitCode, 0);
    const QString words = QString::fromUtf8(text.Out);
    const QStringList lines = words.split(u'\n');
    // Looks at one line at a time, so the numbers of a table row must stand together and cannot be
    // gathered from several rows.
    const auto lineWith = [&lines](const QRegularExpression& pattern) {
        for (const QString& line : lines)
            if (pattern.match(line).hasMatch()) return true;
        return false;
    };

    // The log file: "species diameter count" per line.
    QFile log(QString::fromStdString(NumberedFile(region->Dir, "Logs", "KNum", No, ".txt").string()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    std::array<long long, SpeciesCount> totals{};
    std::map<int, std::array<long long, SpeciesCount>> byDiameter;
    for (const QByteArray& line : log.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // Skips what is not a full record, such as the empty piece after the last line break.
        if (f.size() != 3) continue;
        const int species = f[0].toInt(), diameter = f[1].toInt();
        const long long count = f[2].toLongLong();
        totals[static_cast<std::size_t>(species)] += count;
        // Assigned, while the total above is summed: this takes for granted one line per species
        // and diameter.
        byDiameter[diameter][static_cast<std::size_t>(species)] = count;
    }
    long long all = 0;
    for (int s = 0; s < SpeciesCount; ++s) {
        all += totals[static_cast<std::size_t>(s)];
        // With thousands separators, as the map's legend prints its numbers.
        const QString total = QStringLiteral("%1 %2 本").arg(SpeciesName(s), GroupedNumber(double(totals[static_cast<std::size_t>(s)])));
        EXPECT_TRUE(words.contains(total)) << total.toStdString();
    }
    ASSERT_GT(all, 0) << "the demo municipality predicts no logs";
    // Each diameter class's row of the table: the class, then the three species' counts.
    for (const auto& [diameter, counts] : byDiameter) {
        // A class without logs is not looked for, so the table may print it or leave it out.
        if (counts[0] + counts[1] + counts[2] == 0) continue;
        // The blanks or line ends on both sides keep a class from matching part of a longer
        // number, such as 20 within 120.
        const QRegularExpression row(QStringLiteral("(^|\\s)%1\\s+%2\\s+%3\\s+%4(\\s|$)")
                                         .arg(diameter)
                                         .arg(GroupedNumber(double(counts[0])), GroupedNumber(double(counts[1])),
                                              GroupedNumber(double(counts[2]))));
        EXPECT_TRUE(lineWith(row)) << row.pattern().toStdString();
    }

    // The three nearest of each kind, ordered here by the distance table, then
    // the business's line in Kojo.csv; each with its distance and catalogue mark.
    for (int kind = 0; kind < KindCount; ++kind) {
        const TKojoList& list = region->Kojo[static_cast<std::size_t>(kind)];
        std::vector<const TSpec*> specs;
        // Spec counts from 1. The pointers refer to the region's own entries, so the sorting below
        // leaves the region's order as it is.
        for (int i = 1; i <= list.Num; ++i) specs.push_back(&list.Spec[i]);
        std::stable_sort(specs.begin(), specs.end(), [this](const TSpec* a, const TSpec* b) {
            const double da = region->Distance(No, a->ShichosonNo), db = region->Distance(No, b->ShichosonNo);
            return da != db ? da < db : a->Line < b->Line;
        });
        QStringList expected, shown;
        // A kind may have fewer businesses than the report has places for.
        for (std::size_t i = 0; i < std::min<std::size_t>(ReportNearbyCount, specs.size()); ++i) {
            const TSpec& spec = *specs[i];
            expected << spec.Name;
            const QString distance = QString::asprintf("%.1fkm", region->Distance(No, spec.ShichosonNo));
            // Both parts are escaped: the point in "12.3km" has to match a point, and a name may
            // hold brackets.
            QString entry = QRegularExpression::escape(distance) + QStringLiteral("\\s+") + QRegularExpression::escape(spec.Name);
            if (spec.Catalog) entry += QStringLiteral("（カタログ有");  // the mark, though a narrow column may cut it short
            EXPECT_TRUE(lineWith(QRegularExpression(entry))) << entry.toStdString();
        }
        for (const TBusinessRow& row : report.Businesses.Nearest(kind, ReportNearbyCount)) shown << SpecOf(*region, row).Name;
        EXPECT_EQ(shown, expected) << "kind " << kind;
    }

    // Every larch size is short: the status column says NG or a use above 100 %.
    EXPECT_TRUE(lineWith(QRegularExpression(QStringLiteral("(\\sNG(\\s|$))|(\\s[1-9][0-9]{3,}\\.[0-9]+)"))))
        << words.toStdString();
}

// The shortages are filled in the alert colour; without a requirement nothing is.
TEST_F(ReportTest, ShortagesAreHighlightedOnTheSecondPage)
{
    // The image is A4 at 4 pixels per millimetre: 210 * 4 = 840 and 297 * 4 = 1188. Page index 1
    // is the second page. The mask drops the alpha byte, and only pixels of exactly the alert
    // colour count, so blended edges are left out.
    const auto alertPixels = [](const TReport& report) {
        QImage page(840, 1188, QImage::Format_RGB32);
        // A new QImage has undefined contents, and stray pixels could be counted.
        page.fill(Qt::white);
        QPainter painter(&page);
        PaintReportPage(painter, report, 1);
        // Painting has to be finished before the pixels are read.
        painter.end();
        int count = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if ((page.pixel(x, y) & 0xFFFFFF) == AlertFillRgb) ++count;
        return count;
    };
    TReportOptions larch = Options();
    // 1000 pixels are 62.5 square millimetres at 16 pixels each, far more than a stray mark.
    EXPECT_GT(alertPixels(Build(larch)), 1000);
    TReportOptions sugi = Options();
    sugi.Species = 2;
    TReport sugiReport = Build(sugi);
    sugiReport.Members.Rows.clear(); // only the larch requirements are short
    EXPECT_EQ(alertPixels(sugiReport), 0);
}

// A requirement for a size the grid does not offer the species (a core-dried
// fir member) is counted by the resource table, so the report lists it too.
TEST_F(ReportTest, EveryRequirementCountedIsListed)
{
    TBuzaiData data;
    ASSERT_TRUE(LoadBuzai(*region, No, data));
    // Drops the larch requirement in memory only; the file stays for the other tests. Build is not
    // used here because it would read that file again.
    data.Members = {};
    MemberAt(data.Members[1], 0, 0, 0) = 500;  // "1 0 0 0 500" in the requirement file
    TReportOptions fir = Options();
    fir.Species = 1;
    const auto report = BuildReport(*region, No, data, fir);
    ASSERT_TRUE(report) << report.Error().toStdString();
    long long used = 0;
    // Cells without a number count as zero.
    for (const TTableRow& row : report.Value().Resource.Rows) used += static_cast<long long>(row[2].Number.value_or(0));
    ASSERT_GT(used, 0) << "the resource table counts the requirement";
    // One requirement went in, so exactly one row may come out; the size is asserted because
    // front() needs a row.
    ASSERT_EQ(report.Value().Members.Rows.size(), 1u);
    const TTableRow& listed = report.Value().Members.Rows.front();
    EXPECT_EQ(listed[0].Text, SpeciesName(1));
    EXPECT_EQ(listed[4].Number, 500);
}

// Each case differs from an accepted set of options in one choice, so a refusal can be put down to
// that choice.
TEST_F(ReportTest, BadChoicesAreRefused)
{
    TBuzaiData data;
    ASSERT_TRUE(LoadBuzai(*region, No, data));
    struct TCase {
        const char* Name;
        // Hides the file's No inside the struct only; in the table below, No is still municipality
        // 7.
        int No;
        TReportOptions Options;
    };
    const TReportOptions good = Options();
    const TCase cases[] = {
        {"municipality 0", 0, good},
        {"km 70", No, {70, good.Date, good.Start, 0}},
        {"species 3", No, {100, good.Date, good.Start, 3}},
        {"no start", No, {100, good.Date, QDate(), 0}},
        {"another municipality's requirements", No + 1, good},
    };
    // The last case asks for municipality 8 with the requirements loaded for 7. The loop goes on
    // after a failure, and the name tells which case was accepted.
    for (const TCase& c : cases) EXPECT_FALSE(BuildReport(*region, c.No, data, c.Options)) << c.Name;
}

} // namespace
