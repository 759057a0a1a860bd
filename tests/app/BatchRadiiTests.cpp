// A region that declares its own reach radii: every command offers them and
// nothing of 50/100/150 is left over (classes, legend, --km, plans, GIS, caches).
#include "BatchFixture.h"

#include "plan/Plan.h"

#include <QDate>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <map>
#include <set>

namespace tembrook {
namespace {

namespace fs = std::filesystem;

// Screen colours of the classes under the third and the fourth radius.
constexpr QRgb ThirdClassColour = qRgb(153, 153, 255) & 0xFFFFFFu, FourthClassColour = qRgb(127, 127, 255) & 0xFFFFFFu;

// Each test starts from the common fixture region with a Region.json of four radii added, so a
// test that wants the standard radii has to remove that file first. The helpers run the real
// command and read back what it wrote: a picture as a set of colours, a PDF as text.
class BatchRadii : public BatchTest {
protected:
    void SetUp() override
    {
        // The base class goes first because it sets dir; Declare writes into that folder.
        BatchTest::SetUp();
        Declare();
    }
    void Declare() const { Write("Region.json", R"({"reach_km": [30, 60, 90, 120]})"); }

    // The map picture of municipality 1 as tembrook-batch reach saves it.
    QImage ReachPicture(const QString& png, QStringList extra = {}) const
    {
        // The exit check is an EXPECT since the function returns a value and ASSERT needs a void
        // one. A missing picture loads as a null image, which Colours turns into an empty set.
        const TRun run = Run(QStringList{"reach", "1", "--png", png} + extra);
        EXPECT_EQ(run.Exit, 0) << run.Err.toStdString();
        return QImage(png);
    }
    static std::set<QRgb> Colours(const QImage& picture)
    {
        // The alpha byte is masked off here as it is in the two class colour constants, so both
        // sides compare as plain RGB.
        std::set<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y) & 0xFFFFFFu);
        return colours;
    }
    // The plan of municipality 1 with this reach, beside the region.
    QString PlanOf(int km) const
    {
        // WritePlan takes a reach the region does not declare; the tests rely on that to get a
        // plan that is refused when it is read. Both radii go to the same file, so a second call
        // replaces the first plan.
        TPlan plan;
        plan.RegionDir = dir;
        plan.Shichoson = 1;
        plan.ReachKm = km;
        plan.Chakko = QDate(2027, 4, 1);
        const QString file = Path("site.tembrook");
        EXPECT_TRUE(WritePlan(file.toStdString(), plan).Ok());
        return file;
    }
    static QString PdfText(const QString& pdf)
    {
        // The final "-" sends pdftotext's result to standard output, where RunProcess collects it.
        return testing::RunProcess("pdftotext", {"-layout", pdf, "-"}).Out;
    }
};

// The fixture's road distance from 1 to m is 1 + m km.
TEST_F(BatchRadii, CommandsOfferTheDeclaredRadiiAndStartOnTheSecondOfFour)
{
    const TRun radii = Run({"radii"});
    EXPECT_EQ(radii.Exit, 0) << radii.Err.toStdString();
    EXPECT_EQ(radii.Out, "30 60 90 120\n");

    // 150 is one of the standard radii, so its refusal shows that the declared list replaces them
    // instead of adding to them.
    const TRun refused = Run({"supply", "1", "--km", "150"});
    EXPECT_EQ(refused.Exit, 1);
    EXPECT_TRUE(refused.Err.contains("--km must be 30, 60, 90 or 120")) << refused.Err.toStdString();

    // For 60 km, 1 + m < 60 holds for m = 2..58, which is 57 municipalities, and the selected one
    // makes 58. The row without --km tests the starting radius.
    const struct {
        QStringList Km;
        int Expected;
        int Municipalities; // the selected one and every m with 1 + m < km
    } cases[] = {{{}, 60, 58}, {{"--km", "30"}, 30, 28}, {{"--km", "120"}, 120, 118}};
    for (const auto& c : cases) {
        const TRun supply = Run(QStringList{"supply", "1", "--format", "json"} + c.Km);
        ASSERT_EQ(supply.Exit, 0) << supply.Err.toStdString();
        const QJsonObject doc = QJsonDocument::fromJson(supply.Out.toUtf8()).object();
        EXPECT_EQ(doc["km"].toInt(), c.Expected);
        EXPECT_EQ(doc["municipalities"].toArray().size(), c.Municipalities) << c.Expected;
    }
    // 90 is not a standard radius, so exit status 0 is enough to show that these two commands use
    // the declared list as well.
    EXPECT_EQ(Run({"woodshed", "--kind", "0", "--km", "90", "--format", "csv"}).Exit, 0);
    EXPECT_EQ(Run({"resource", "1", "--species", "0", "--supply", "reach", "--km", "90"}).Exit, 0);
}

TEST_F(BatchRadii, MapPagesAndReportDrawFourClassesWithTheirLegend)
{
    // The page's legend names each radius; none of the default's.
    const QString pdf = Path("map.pdf");
    ASSERT_EQ(Run({"reach", "1", "--km", "120", "--pdf", pdf}).Exit, 0);
    const QString page = PdfText(pdf);
    for (const char* label : {"30km 未満", "60km 未満", "90km 未満", "120km 未満"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(label))) << label << '\n' << page.toStdString();
    EXPECT_FALSE(page.contains(QStringLiteral("150km 未満")));

    // The reach is 90 km here, yet the legend must still name 120 km: the classes drawn follow the
    // declared radii, not the chosen one.
    const QString report = Path("report.pdf");
    const TRun run = Run({"report", "1", "--pdf", report, "--km", "90"});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const QString text = PdfText(report);
    EXPECT_TRUE(text.contains(QStringLiteral("90km 圏"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("120km 未満"))) << text.toStdString();
}

TEST_F(BatchRadii, PlansKeepOneOfTheRegionsRadiiAndAnyOtherIsRefused)
{
    const QString pdf = Path("plan.pdf");
    // No --dir is added, because the plan itself names the region.
    const TRun fits = Run({"report", "--plan", PlanOf(60), "--pdf", pdf}, false);
    ASSERT_EQ(fits.Exit, 0) << fits.Err.toStdString();
    EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("60km 圏")));

    // The PDF of the first run has to go, or the last check could not tell that the refused run
    // wrote nothing.
    fs::remove(pdf.toStdString());
    const TRun refused = Run({"report", "--plan", PlanOf(100), "--pdf", pdf}, false);
    // A radius that does not fit is a fault of the plan file, hence status 2, where the same
    // number after --km gives 1.
    EXPECT_EQ(refused.Exit, 2);
    EXPECT_TRUE(refused.Err.contains("site.tembrook")) << refused.Err.toStdString();
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("100km"))) << refused.Err.toStdString();
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("30, 60, 90, 120"))) << refused.Err.toStdString();
    EXPECT_FALSE(fs::exists(pdf.toStdString()));
}

TEST_F(BatchRadii, GisReachClassesAreTheDeclaredRadii)
{
    const QString gpkg = Path("classes.gpkg");
    const TRun run = Run({"gis", "--gpkg", gpkg, "--select", "1", "--km", "120"});
    ASSERT_EQ(run.Exit, 0) << run.Err.toStdString();
    const auto features = [&](const char* layer) {
        const TRun read = testing::RunProcess("ogr2ogr", {"-f", "GeoJSON", "/vsistdout/", gpkg, layer});
        EXPECT_EQ(read.Exit, 0) << read.Err.toStdString();
        return QJsonDocument::fromJson(read.Out.toUtf8()).object()["features"].toArray();
    };
    std::map<QString, std::array<int, 3>> classes;
    for (const QJsonValue& f : features("reach_classes"))
        classes[f["properties"]["reach_class"].toString()] = {f["properties"]["km_from"].toInt(), f["properties"]["km_to"].toInt(),
                                                             f["properties"]["municipalities"].toInt()};
    // From 1: under 30 km 1..28, under 60 km 29..58, under 90 km 59..88, under 120 km 89..118.
    EXPECT_EQ(classes, (std::map<QString, std::array<int, 3>>{
                           {"30", {0, 30, 28}}, {"60", {30, 60, 30}}, {"90", {60, 90, 30}}, {"120", {90, 120, 30}}}));
    // The selected municipality has a class of its own here, so "30" counts 27 and not the 28 of
    // reach_classes. Beyond 120 km lie 119..179, which is 61, and 1 + 27 + 30 + 30 + 30 + 61 gives
    // the 179 municipalities.
    std::map<QString, int> named;
    for (const QJsonValue& f : features("municipalities")) ++named[f["properties"]["reach_class"].toString()];
    EXPECT_EQ(named, (std::map<QString, int>{{"selected", 1}, {"30", 27}, {"60", 30}, {"90", 30}, {"120", 30}, {"beyond", 61}}));
    const QJsonArray circle = features("reach_circle");
    ASSERT_EQ(circle.size(), 1);
    EXPECT_EQ(circle[0]["properties"]["km"].toInt(), 120);
}

// The cache was once checked against ShichosonName.csv alone: a picture of
// 50/100/150 would have been shown for other radii.
TEST_F(BatchRadii, CachedPicturesOfOtherRadiiNeverMix)
{
    fs::remove(dir / "Region.json");
    // Painting the standard picture first leaves CMap001.bmp in Maps, the file that the declared
    // radii must not pick up afterwards.
    const std::set<QRgb> standard = Colours(ReachPicture(Path("standard.png")));
    ASSERT_TRUE(fs::exists(dir / "Maps" / "CMap001.bmp"));
    EXPECT_FALSE(standard.count(FourthClassColour));

    Declare();
    for (const char* name : {"declared.png", "declared-again.png"}) { // painted, then from its own cache
        const std::set<QRgb> declared = Colours(ReachPicture(Path(name)));
        EXPECT_TRUE(declared.count(FourthClassColour)) << name;
        EXPECT_TRUE(declared.count(ThirdClassColour)) << name;
    }
    // The radii are part of the cache's file name, so both pictures can lie side by side in Maps.
    EXPECT_TRUE(fs::exists(dir / "Maps" / "CMap001-30-60-90-120.bmp"));

    // And back: the standard picture is the standard one again.
    fs::remove(dir / "Region.json");
    EXPECT_EQ(Colours(ReachPicture(Path("standard-again.png"))), standard);
}

// ---- What a region may declare ----

TEST_F(BatchRadii, BadRadiiAreRefusedWithTheirReason)
{
    // Radii is put into Region.json as raw JSON text, so wrong types can be tried too. The rows
    // cover the rules: an array of one to five whole numbers, each 1..998, strictly rising, so
    // that 30 twice is refused like 90 before 60.
    const struct {
        const char* Radii;
        const char* Says;
    } cases[] = {
        {"[]", "1 から 5 個"},
        {"[10, 20, 30, 40, 50, 60]", "1 から 5 個"},
        {"[30, 30, 90]", "小さい順"},
        {"[90, 60]", "小さい順"},
        {"[0, 50]", "1 から 998"},
        {"[12.5, 50]", "1 から 998"},
        {"[\"30\"]", "1 から 998"},
        {"[30, 1000]", "1 から 998"},
        {"60", "配列"},
    };
    for (const auto& c : cases) {
        Write("Region.json", QStringLiteral(R"({"reach_km": %1})").arg(QString::fromUtf8(c.Radii)).toUtf8());
        // Even radii, which has no other work than printing the list, must refuse it with the
        // status of a bad data file.
        for (const QStringList& command : {QStringList{"check"}, QStringList{"radii"}}) {
            const TRun run = Run(command);
            EXPECT_EQ(run.Exit, 2) << c.Radii << ' ' << command.join(' ').toStdString();
            EXPECT_TRUE(run.Err.contains("Region.json")) << run.Err.toStdString();
            EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Says))) << c.Radii << ": " << run.Err.toStdString();
        }
    }
}

} // namespace
} // namespace tembrook
