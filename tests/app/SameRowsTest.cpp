// One selection, one answer: on the demo region, the window's nearby list, the
// nearby-business window, the report's rows, the CSV and JSON exports and
// `tembrook-batch reach` name the same businesses in the same order, whatever
// was selected before. 63 has equal distances among its nearest businesses,
// 49 lies on an island no road from the mainland reaches.
#include "BatchProcess.h"
#include "DemoRegion.h"

#include "app/BatchCommand.h"
#include "business/KojoSelect.h"
#include "export/RegionTables.h"
#include "export/TableWriters.h"
#include "map/SelectionController.h"
#include "members/Buzai.h"
#include "platform/FileWrite.h"
#include "report/Report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tembrook {
namespace {

constexpr int Ties = 63;
constexpr int Island = 49;

// One listed business: its kind, its name and the distance as the list writes it.
struct TListed {
    int Kind = -1;
    QString Name;
    QString Distance; // "32.1km", or the words for no road
    bool operator==(const TListed&) const = default;
    friend void PrintTo(const TListed& l, std::ostream* os)
    {
        *os << l.Kind << ' ' << l.Name.toStdString() << ' ' << l.Distance.toStdString();
    }
};

QString Listed(const TBusinessRow& row)
{
    return row.Kyori ? QString::asprintf("%.1fkm", *row.Kyori) : NoRoadText();
}

class SameRows : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TStatusPanels status;
        region = LoadBatchRegion(tembrook::testing::DemoRegionDir(), status).release();
    }
    static void TearDownTestSuite() { delete region; }

    // The nearby list as the window shows it: every business line, by the row it was written for.
    std::vector<TListed> WindowList() const
    {
        std::vector<TListed> listed;
        for (int line = 0; line < lists.Info2Mem.Count(); ++line) {
            const TListEntry entry = lists.Info2Mem.Entry(line);
            if (!entry.IsBusiness()) continue;
            const TBusinessRow* row = session->Selection().Rows.Find(entry.Kind, entry.Index);
            const QString text = lists.Info2Mem.Line(line);
            const QString name = region->Kojo[static_cast<std::size_t>(entry.Kind)].Spec[entry.Index].Name;
            // The line reads as the row: distance (or the words), then the name.
            EXPECT_TRUE(text.startsWith(row->Kyori ? QString::asprintf("%5.1fkm  ", *row->Kyori) : NoRoadText() + "  "))
                << text.toStdString();
            EXPECT_TRUE(text.contains(name)) << text.toStdString();
            listed.push_back({entry.Kind, name, Listed(*row)});
        }
        return listed;
    }

    // The first three lines of the nearby-business window of each kind, opened by a click on its block header.
    std::vector<TListed> KindWindowLists()
    {
        std::vector<TListed> listed;
        for (int header = 0; header < lists.Info2Mem.Count(); header += 5) {
            if (!lists.Info2Mem.Entry(header).IsHeader()) continue;
            KojoSelect(*region, session->Selection().Rows, lists, TBusinessBox::Info2Mem, header, 100, TBusinessMarker{});
            const int kind = lists.KojoMem.Entry(0).Kind;
            for (int line = 1; line <= 3; ++line) {
                const TListEntry entry = lists.KojoMem.Entry(line);
                if (!entry.IsBusiness()) continue;
                EXPECT_EQ(entry.Kind, kind);
                const TBusinessRow* row = session->Selection().Rows.Find(entry.Kind, entry.Index);
                EXPECT_EQ(lists.KojoMem.Line(line), RowEntryText(*region, *row));
                listed.push_back({kind, SpecOf(*region, *row).Name, Listed(*row)});
            }
        }
        return listed;
    }

    // The report of municipality no lists the three nearest of every kind.
    std::vector<TListed> ReportRows(int no) const
    {
        TBuzaiData data;
        EXPECT_TRUE(LoadBuzai(*region, no, data));
        const auto report = BuildReport(*region, no, data, {100, QDate(2026, 12, 15), QDate(2027, 4, 1), 0});
        EXPECT_TRUE(report) << report.Error().toStdString();
        std::vector<TListed> listed;
        if (!report) return listed;
        for (int kind = 0; kind < KindCount; ++kind)
            for (const TBusinessRow& row : report.Value().Businesses.Nearest(kind, ReportNearbyCount))
                listed.push_back({kind, SpecOf(*region, row).Name, Listed(row)});
        return listed;
    }

    // The exported nearby list read back: CSV by Python's csv module, JSON by Qt's reader.
    std::vector<TListed> CsvRows(const QByteArray& csv) const
    {
        const QString file = QString::fromStdString((std::filesystem::path(dir.path().toStdString()) / "nearby.csv").string());
        EXPECT_TRUE(WriteFileAtomically(file.toStdString(), csv).Ok());
        QProcess python;
        python.start(QStringLiteral(TEMBROOK_PYTHON), {QStringLiteral(TEMBROOK_READ_TABLE), QStringLiteral("csv"), file});
        python.waitForFinished(60000);
        EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).object()["rows"].toArray();
        std::vector<TListed> listed;
        // kind, rank, name, distance, ...; the distance is a number or the words.
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const QJsonArray f = rows[r].toArray();
            const QString km = f[3].toString();
            listed.push_back({KindOf(f[0].toString()), f[2].toString(), km == NoRoadText() ? km : km + "km"});
        }
        return listed;
    }
    static std::vector<TListed> JsonRows(const QByteArray& json)
    {
        std::vector<TListed> listed;
        for (const QJsonValue& value : QJsonDocument::fromJson(json).object()["rows"].toArray()) {
            const QJsonObject row = value.toObject();
            const QJsonValue km = row["distance"];
            EXPECT_TRUE(km.isDouble() || km.isNull());
            listed.push_back({KindOf(row["kind"].toString()), row["name"].toString(),
                              km.isNull() ? NoRoadText() : QString::asprintf("%.1fkm", km.toDouble())});
        }
        return listed;
    }
    static int KindOf(const QString& name)
    {
        for (int kind = 0; kind < KindCount; ++kind)
            if (KindName(kind) == name) return kind;
        return -1;
    }

    static testing::TRun Batch(int no, const char* format)
    {
        return testing::RunProcess(QStringLiteral(TEMBROOK_BATCH),
                                   {"reach", QString::number(no), "--format", format, "--dir",
                                    QString::fromStdString(region->Dir.string())});
    }

    static inline TRegion* region = nullptr;
    QTemporaryDir dir;
    TXYImage mapImg{768, 768};
    TXYImage tempImg{768, 768};
    TStatusPanels status;
    TBusinessLists lists;
    std::unique_ptr<TSelectionController> session =
        std::make_unique<TSelectionController>(*region, mapImg, tempImg, status, lists);
};

TEST_F(SameRows, EveryOutputListsTheSameBusinessesInTheSameOrder)
{
    // 49 after 63 and 63 after 49: the order must not remember the previous selection.
    for (int no : {Ties, Island, Ties, 1, Island}) {
        SCOPED_TRACE(no);
        session->SelectNumber(no);
        const std::vector<TListed> window = WindowList();
        ASSERT_EQ(window.size(), 15u); // five kinds of three

        EXPECT_EQ(KindWindowLists(), window);
        EXPECT_EQ(ReportRows(no), window);
        const TTable table = NearbyListTable(*region, session->Selection().Rows, ListedKinds(lists));
        EXPECT_EQ(CsvRows(TableCsv(table, TCsvBom::Without)), window);
        EXPECT_EQ(JsonRows(TableJson(table)), window);

        const testing::TRun text = Batch(no, "text");
        ASSERT_EQ(text.Exit, 0) << text.Err.toStdString();
        EXPECT_EQ(text.Out, lists.Info2Mem.Lines().join(u'\n') + u'\n');
        const testing::TRun csv = Batch(no, "csv");
        EXPECT_EQ(CsvRows(csv.Out.toUtf8()), window);
        const testing::TRun json = Batch(no, "json");
        EXPECT_EQ(JsonRows(json.Out.toUtf8()), window);
    }
}

// The fixture's premises, and the rule the order follows: distance, then the line in Kojo.csv.
TEST_F(SameRows, TiesFollowTheFileAndTheIslandHasNoRoad)
{
    session->SelectNumber(Ties);
    int ties = 0;
    for (int kind = 0; kind < KindCount; ++kind) {
        const std::vector<TBusinessRow>& rows = session->Selection().Rows.OfKind(kind);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            EXPECT_TRUE(RowBefore(rows[i - 1], rows[i]));
            if (rows[i].Kyori && rows[i - 1].Kyori == rows[i].Kyori) {
                EXPECT_LT(rows[i - 1].Line, rows[i].Line);
                if (i < 4) ++ties; // a tie the nearby list shows
            }
        }
    }
    EXPECT_GT(ties, 0) << "municipality 63 lists no tie";

    // The island's own businesses are reached; the mainland's are not, and are listed after them in words.
    session->SelectNumber(Island);
    int unreached = 0;
    for (const TListed& listed : WindowList()) unreached += listed.Distance == NoRoadText();
    EXPECT_GT(unreached, 0);
}

} // namespace
} // namespace tembrook
