// Values tembrook-batch prints, checked against what an independent computation
// gives from the fixture's own files (lead times, sawing table, requirement and
// log files), and the files each export option writes, read by outside readers.
#include "BatchFixture.h"

#include "business/Kojo.h"
#include "members/Buzai.h"
#include "plan/Plan.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <vector>

namespace tembrook {
namespace {

class BatchValues : public BatchTest {};

QStringList Lines(const QString& text) { return text.split('\n', Qt::SkipEmptyParts); }

// The fixture's lead times: Kozozai 50, CoreS 40, CoreH 60, Lamina 20, GLam 45,
// Precut 30 days; municipality 1 lies in subprefecture 1, whose log lead time in
// month m is 100 + m days. The dates below are worked out by hand from those
// numbers, backwards from the start date.
TEST_F(BatchValues, ChartBarsAreScheduledBackwardsFromTheStartDate)
{
    struct TCase {
        const char* name;
        QStringList args;
        QStringList bars; // row from to days arrow, in any order
    } cases[] = {
        {"every box checked",
         {"--start", "2027-04-01"},
         {"construction 2027/04/01 2027/04/20 19 0", "precut 2027/03/02 2027/04/01 30 1",
          "glam 2027/01/16 2027/03/02 45 1", "coreh 2027/01/01 2027/03/02 60 1", "cores 2027/01/01 2027/02/10 40 0",
          "lamina 2027/01/01 2027/01/21 20 0", "kozo 2027/01/01 2027/02/20 50 0", "logs 2026/09/22 2027/01/01 101 1"}},
        {"structural lumber alone, another start",
         {"--start", "2026-11-15", "--uncheck", "CoreSCB,CoreHCB,LaminaCB,GLamCB"},
         {"construction 2026/11/15 2026/12/04 19 0", "precut 2026/10/16 2026/11/15 30 1",
          "kozo 2026/08/27 2026/10/16 50 1", "logs 2026/05/11 2026/08/27 108 1"}},
    };
    for (const TCase& c : cases) {
        const TRun run = Run(QStringList{"chart", "1"} + c.args);
        ASSERT_EQ(run.Exit, 0) << c.name << run.Err.toStdString();
        QStringList printed = Lines(run.Out), expected = c.bars;
        printed.sort();
        expected.sort();
        EXPECT_EQ(printed, expected) << c.name << "\n" << run.Out.toStdString();
    }
}

// Integers of a text after its first skipLines lines, blanks and line ends alike.
std::vector<long long> Numbers(const QString& text, int skipLines)
{
    QStringList lines = text.split('\n');
    lines = lines.mid(skipLines);
    std::vector<long long> numbers;
    for (const QString& word : lines.join(' ').split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
        numbers.push_back(word.toLongLong());
    return numbers;
}

// The resource table of municipality 1 from the predicted log file, the sawing
// table and a requirement file the test writes: logs used per class are the
// required pieces (glulam: times its laminae) over the pieces a log yields,
// rounded up, summed over every member size that class yields.
TEST_F(BatchValues, ResourceRowsFollowFromTheRequirementAndLogFiles)
{
    // Requirements by line (s, j, k, l outermost to innermost); a few sizes of larch.
    std::array<int, 90> members{};
    members[0] = 120;        // larch, core-dried, k 0, l 0
    members[7] = 35;         // larch, heart-free, k 0, l 2
    members[2 * 10 + 4] = 9; // larch, glulam, k 0, l 4 (10 laminae)
    members[2 * 10 + 6] = 4; // larch, glulam, k 1, l 1 (7 laminae)
    QString file;
    for (int line = 0; line < 90; ++line)
        file += QString::asprintf("%d %d %d %d %5d\r\n", line / 30, line / 10 % 3, line / 5 % 2, line % 5, members[line]);
    Write("Members/MNum001.txt", file.toLatin1());

    ASSERT_EQ(Run({"predict", "1"}).Exit, 0);
    const TRun run = Run({"resource", "1", "--species", "0", "--format", "json"});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(run.Out.toUtf8()).object()["rows"].toArray();
    ASSERT_EQ(rows.size(), 16) << run.Out.toStdString();

    QFile logFile(Path("Logs/KNum001.txt"));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    std::array<long long, 29> larch{};
    for (const QString& line : Lines(QString::fromLatin1(logFile.readAll()))) {
        const QStringList f = line.simplified().split(' ');
        if (f.size() >= 3 && f[0] == "0") larch[static_cast<std::size_t>(f[1].toInt() / 20)] = f[2].toLongLong();
    }
    const std::vector<long long> kidori = Numbers(region::KidoriText(), 3);
    ASSERT_GE(kidori.size(), 16u * 31u);
    const int laminae[5] = {4, 7, 8, 9, 10};
    bool someUse = false, someShare = false;
    for (int d = 6; d <= 21; ++d) {
        long long use = 0;
        for (int size = 0; size < 30; ++size) {
            const long long yield = kidori[static_cast<std::size_t>((d - 6) * 31 + 1 + size)];
            if (yield <= 0) continue;
            const long long pieces = members[static_cast<std::size_t>(size)] * (size / 10 == 2 ? laminae[size % 5] : 1);
            use += (pieces + yield - 1) / yield;
        }
        const long long resource = larch[static_cast<std::size_t>(d)];
        const QJsonObject row = rows[d - 6].toObject();
        EXPECT_EQ(row["diameter"].toInt(), d * 20);
        EXPECT_EQ(row["resource"].toInteger(), resource) << d;
        EXPECT_EQ(row["use"].toInteger(), use) << d;
        if (resource > 0) {
            EXPECT_NEAR(row["ratio"].toDouble(), 100.0 * static_cast<double>(use) / static_cast<double>(resource), 5e-6) << d;
            someShare = someShare || use > 0;
        } else if (use > 0) {
            EXPECT_EQ(row["ratio"].toString(), "NG") << d;
        }
        someUse = someUse || use > 0;
    }
    EXPECT_TRUE(someUse && someShare) << "the requirement must reach classes with a resource";
}

TRun RunReader(const QString& program, const QStringList& args)
{
    return testing::RunProcess(program, args);
}

// A plan's kinds, species, requirements and start reach its report as the plan
// holds them (the report once listed all five kinds whatever the plan said).
TEST_F(BatchValues, ReportOfAPlanTakesItsKindsSpeciesMembersAndStart)
{
    TPlan plan;
    plan.RegionDir = dir;
    plan.Shichoson = 1;
    plan.KenikiIndex = 0;
    plan.Kinds = {true, false, false, false, false};
    plan.Chakko = QDate(2027, 4, 1);
    plan.Jushu = 1;
    TMembers members{};
    MemberAt(members[1], 0, 0, 0) = 4321;
    plan.Members = members;
    const QString file = Path("kinds.tembrook");
    ASSERT_TRUE(WritePlan(file.toStdString(), plan).Ok());
    const TRun run = Run({"report", "--plan", file, "--pdf", Path("kinds.pdf")}, false);
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();

    const TRun first = RunReader("pdftotext", {"-l", "1", Path("kinds.pdf"), "-"});
    ASSERT_EQ(first.Exit, 0) << first.Err.toStdString();
    EXPECT_TRUE(first.Out.contains(KindName(0))) << first.Out.toStdString();
    for (int kind = 1; kind < KindCount; ++kind)
        EXPECT_FALSE(first.Out.contains(KindName(kind))) << KindName(kind).toStdString() << " is not in the plan";
    const TRun second = RunReader("pdftotext", {"-f", "2", Path("kinds.pdf"), "-"});
    ASSERT_EQ(second.Exit, 0);
    EXPECT_TRUE(second.Out.contains(QStringLiteral("資源の状況 ") + SpeciesName(1))) << second.Out.toStdString();
    EXPECT_TRUE(second.Out.contains(QRegularExpression(QStringLiteral("\\b4,?321\\b")))) << "the plan's requirement";
    EXPECT_TRUE(second.Out.contains(QStringLiteral("着工 2027/04/01"))) << second.Out.toStdString();
}

// Every export option writes a file its outside reader accepts: poppler for PDF,
// librsvg for SVG, ezdxf's audit for DXF; the drawing file holds the municipality.
TEST_F(BatchValues, EveryExportOptionWritesAFileItsReaderAccepts)
{
    const TRun reach = Run({"reach", "1", "--pdf", Path("r.pdf"), "--svg", Path("r.svg"), "--dxf", Path("r.dxf"), "--jwc",
                            Path("r.jwc")});
    ASSERT_EQ(reach.Exit, 0) << reach.Err.toStdString();
    const TRun chart = Run({"chart", "1", "--start", "2027-04-01", "--pdf", Path("c.pdf"), "--svg", Path("c.svg"),
                            "--dxf", Path("c.dxf")});
    ASSERT_EQ(chart.Exit, 0) << chart.Err.toStdString();

    const struct {
        const char* file;
        const char16_t* word; // a text the page must hold as text
    } pdfs[] = {{"r.pdf", u"町1"}, {"c.pdf", u"建築工事"}};
    for (const auto& pdf : pdfs) {
        const TRun text = RunReader("pdftotext", {Path(pdf.file), "-"});
        EXPECT_EQ(text.Exit, 0) << pdf.file << text.Err.toStdString();
        EXPECT_TRUE(text.Out.contains(QString::fromUtf16(pdf.word))) << pdf.file << "\n" << text.Out.toStdString();
    }
    for (const char* svg : {"r.svg", "c.svg"}) {
        const TRun render = RunReader("rsvg-convert", {"-o", Path("rendered.png"), Path(svg)});
        EXPECT_EQ(render.Exit, 0) << svg << render.Err.toStdString();
        EXPECT_GT(QImage(Path("rendered.png")).width(), 100) << svg;
    }
    // Audit and recover mend nothing; prints the entity types found.
    const QString audit = QStringLiteral(
        "import sys, ezdxf\n"
        "from ezdxf import recover\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "auditor = doc.audit()\n"
        "_, recovered = recover.readfile(sys.argv[1])\n"
        "types = sorted({e.dxftype() for e in doc.modelspace()})\n"
        "print(len(auditor.errors) + len(auditor.fixes), len(recovered.errors) + len(recovered.fixes), ' '.join(types))\n");
    const struct {
        const char* file;
        const char* found;
    } dxfs[] = {// The fixture region is smaller than the circle: the frame cuts it into polylines.
                {"r.dxf", "0 0 HATCH LINE LWPOLYLINE SOLID TEXT\n"}, {"c.dxf", "0 0 LINE SOLID TEXT\n"}};
    for (const auto& dxf : dxfs) {
        const TRun read = RunReader("/usr/bin/python3", {"-c", audit, Path(dxf.file)});
        EXPECT_EQ(read.Exit, 0) << dxf.file << " " << read.Err.toStdString();
        EXPECT_EQ(read.Out.toStdString(), dxf.found) << dxf.file;
    }
    QFile jwc(Path("r.jwc"));
    ASSERT_TRUE(jwc.open(QIODevice::ReadOnly));
    EXPECT_GT(jwc.size(), 1000);
}

} // namespace
} // namespace tembrook
