// Recording a drawing through TXYImage and writing it with CloseGraph.
#include "CanvasTestApp.h"
#include "JwcBytes.h"
#include "canvas/XYImage.h"
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

using namespace tembrook;
using namespace tembrook::test;

namespace {

// Draws through a TXYImage on the drawing-file device and checks what reaches the lists of its
// Drawing and the bytes CloseGraph writes. The set-up gives each test a fresh folder, an A4 graph
// and the path T.JWC; a test then calls OpenGraph(JWC_), draws and closes. Elements have to be
// inspected before a successful CloseGraph, which leaves the list of lines empty. A file without
// elements is 4725 bytes long, and each line adds 22.
class JwcRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        image.InitGraph(A4_);
        image.SetJwc(Path("T.JWC"), QString());
    }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // Binary mode keeps line-ending translation away from the record bytes. A file that cannot be
    // opened gives an empty string, so a missing drawing shows up as a wrong size.
    std::string Written(const QString& name = QStringLiteral("T.JWC")) const
    {
        std::ifstream in(Path(name).toStdString(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Leads to the live lists, so a reference to an element must not be used after CloseGraph or
    // InitGraph has cleared them.
    const TJwcDrawing& Drawing() const { return image.State().Drawing; }

    // Declared before image and so destroyed after it; the folder then goes with everything a test
    // wrote there.
    QTemporaryDir dir;
    TXYImage image{768, 768};
};

} // namespace

TEST_F(JwcRecording, EmptyDrawingFile)
{
    image.OpenGraph(JWC_);
    image.CloseGraph();
    const std::string f = Written();
    ASSERT_EQ(f.size(), 4725u);
    EXPECT_EQ(f.substr(200, 24), "0,0,0,0,0,3,2,1,2,1,0,4,");
    // The default memo: 27 bytes, a half-width space and two full-width spaces.
    EXPECT_EQ(Hex(f.substr(40, 32)),
              "81 73 82 66 82 92 82 81 82 90 82 88 82 89 82 83 81 74 20 8F 6F 97 CD 90 7D 96 CA 20 81 40 81 40");
    EXPECT_FALSE(image.State().ListsReady);
    EXPECT_FALSE(image.State().Recording);
}

TEST_F(JwcRecording, LineOfTheWorkedExample)
{
    image.OpenGraph(JWC_);
    image.Line(-148.5f, -105.005356f, 148.5f, 105.005356f);
    image.CloseGraph();
    const std::string f = Written();
    ASSERT_EQ(f.size(), 4725u + 22);
    // A line record is four floats, at 2421 to 2436, and six more bytes. Drawing units count from
    // the sheet's lower left corner at 518 / 297 per millimetre, so the upper right corner is 297
    // * 1.7441 = 518 across and 210.01 * 1.7441 = 366.28 up.
    EXPECT_NEAR(F32At(f, 2421), 0.0f, 1e-4f);
    EXPECT_NEAR(F32At(f, 2425), 0.0f, 1e-4f);
    EXPECT_NEAR(F32At(f, 2429), 518.0f, 1e-3f);
    EXPECT_NEAR(F32At(f, 2433), 366.28f, 1e-2f);
    EXPECT_EQ(Hex(f.substr(2437, 6)), "01 02 01 00 00 00");  // solid, black, layer 1
}

TEST_F(JwcRecording, RectangleIsFourLinesAndPointIsOnePoint)
{
    image.OpenGraph(JWC_);
    // Even with a solid brush just the outline is recorded, with no element for the fill.
    image.SetBrushStyle(BSOLID_);
    image.Rectangle(0, 0, 10, 5);
    image.Point(1, 2);
    const auto& lines = Drawing().Lines();
    ASSERT_EQ(lines.size(), 4u);
    const TGraphState& s = image.State();
    const float x0 = s.JwcX(0), y0 = s.JwcY(0), x1 = s.JwcX(10), y1 = s.JwcY(5);
    // Each side starts where the one before ended, anticlockwise from (0, 0). Exact comparison
    // works because the expected values come from the state's own JwcX and JwcY.
    const float expected[4][4] = {{x0, y0, x1, y0}, {x1, y0, x1, y1}, {x1, y1, x0, y1}, {x0, y1, x0, y0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].X0, expected[i][0]) << i;
        EXPECT_EQ(lines[i].Y0, expected[i][1]) << i;
        EXPECT_EQ(lines[i].X1, expected[i][2]) << i;
        EXPECT_EQ(lines[i].Y1, expected[i][3]) << i;
    }
    EXPECT_TRUE(Drawing().Circles().empty());
    ASSERT_EQ(Drawing().Points().size(), 1u);
    EXPECT_EQ(Drawing().Points()[0].X, s.JwcX(1));
    EXPECT_EQ(Drawing().Points()[0].Layer, 9);  // black point
}

TEST_F(JwcRecording, CircleInDrawingUnits)
{
    image.World(0, 0, 100, 100);
    image.Viewport(-50, -50, 50, 25);  // 1 mm per unit across, 0.75 up
    image.OpenGraph(JWC_);
    image.SetLineColor(GREEN_);
    image.Circle(50, 50, 10, 20);
    ASSERT_EQ(Drawing().Circles().size(), 1u);
    const TJwcCircle& c = Drawing().Circles()[0];
    const float scale = image.State().JwcScale;
    EXPECT_FLOAT_EQ(c.Rx, 10 * scale);
    // The ratio of the radii in millimetres, times 10000: 20 * 0.75 = 15 up against 10 * 1 = 10
    // across gives 1.5.
    EXPECT_EQ(c.Flattening, 15000);
    EXPECT_EQ(c.Layer, 6);
    EXPECT_EQ(c.Color, GREEN_);
}

TEST_F(JwcRecording, TextsWithSizeLayerAndOffsets)
{
    image.OpenGraph(JWC_);
    image.Symbol(QStringLiteral("木材"));
    image.Symbol(QStringLiteral("x"));
    image.Symbol(QStringLiteral("€"));  // no CP932 form
    ASSERT_EQ(Drawing().Texts().size(), 3u);
    const TJwcText& first = Drawing().Texts()[0];
    EXPECT_EQ(first.Size, 4);
    EXPECT_EQ(first.Layer, 13);
    EXPECT_EQ(first.Offset, 0);
    EXPECT_EQ(Drawing().Texts()[1].Offset, 5);  // four bytes and the terminator
    EXPECT_EQ(Drawing().Texts()[2].Bytes, "?");
    image.CloseGraph();
    const std::string f = Written();
    // Text records take 24 bytes each and the strings follow the last one, each closed by a zero
    // byte: 4 + 1, 1 + 1 and 1 + 1 make the nine bytes compared. Offset counts from this place.
    const std::size_t area = 2421 + 3 * 24;
    EXPECT_EQ(Hex(f.substr(area, 9)), "96 D8 8D DE 00 78 00 3F 00");
}

TEST_F(JwcRecording, FixedLayerAndBackToAutomatic)
{
    image.OpenGraph(JWC_);
    image.SetJwcLayer(5);
    image.Line(0, 0, 1, 1);
    image.Circle(0, 0, 1, 1);
    image.Point(0, 0);
    image.Symbol(QStringLiteral("A"));
    EXPECT_EQ(Drawing().Lines()[0].Layer, 5);
    EXPECT_EQ(Drawing().Circles()[0].Layer, 5);
    EXPECT_EQ(Drawing().Points()[0].Layer, 5);
    EXPECT_EQ(Drawing().Texts()[0].Layer, 5);
    // 16 means automatic, and values outside the layer range are stored as 16 too. The black line
    // then goes back to layer 1.
    for (int layer : {-1, 16, 99}) {
        image.SetJwcLayer(layer);
        EXPECT_EQ(image.State().JwcLayer, 16);
        image.Line(0, 0, 1, 1);
        EXPECT_EQ(Drawing().Lines().back().Layer, 1);
    }
}

TEST_F(JwcRecording, SuspendedDrawingIsOnScreenOnly)
{
    image.OpenGraph(JWC_);
    image.Line(0, 0, 10, 0);
    image.JwcDraw(false);
    image.Line(0, 10, 10, 10);
    image.Symbol(QStringLiteral("A"));
    image.JwcDraw(true);
    image.Line(0, 20, 10, 20);
    EXPECT_EQ(Drawing().Lines().size(), 2u);
    EXPECT_TRUE(Drawing().Texts().empty());
    // The middle of the suspended line, which has to be on the picture although the list lacks it.
    EXPECT_NE(image.Picture().pixel(image.PixelX(5), image.PixelY(10)), qRgb(255, 255, 255));
}

TEST_F(JwcRecording, ScreenDeviceRecordsNothingButKeepsTheLists)
{
    image.OpenGraph(JWC_);
    image.Line(0, 0, 1, 0);
    image.OpenGraph(CRT_);
    image.Line(0, 1, 1, 1);
    image.OpenGraph(JWC_);  // same drawing continues
    image.Line(0, 2, 1, 2);
    image.CloseGraph();
    // The first and third lines are in the file. The one drawn on CRT_ is not, and changing the
    // device did not clear the list.
    EXPECT_EQ(Written().size(), 4725u + 2 * 22);
    image.Line(0, 3, 1, 3);  // after CloseGraph: not recorded
    EXPECT_TRUE(Drawing().Lines().empty());
}

TEST_F(JwcRecording, InitGraphDiscardsUnwrittenElements)
{
    image.OpenGraph(JWC_);
    image.Line(0, 0, 1, 0);
    // Ends the graph without writing it, as the absent file below shows. The file written at the
    // end has the size of an empty drawing, so the old line is gone as well.
    image.InitGraph(A4_);
    image.SetJwc(Path("T.JWC"), QString());
    EXPECT_FALSE(image.State().GraphOpen);
    image.Line(0, 1, 1, 1);  // no graph on the drawing-file device: nothing to record into
    EXPECT_TRUE(Drawing().Lines().empty());
    EXPECT_FALSE(std::filesystem::exists(Path("T.JWC").toStdString()));
    image.OpenGraph(JWC_);
    image.CloseGraph();
    EXPECT_EQ(Written().size(), 4725u);
}

TEST_F(JwcRecording, MemoAndPathFromSetJwc)
{
    image.SetJwc(Path("M.JWC"), QStringLiteral("a") + QString(20, QChar(0x6728)));  // 木
    image.SetJwc(QString(), QString());  // empty arguments keep both
    image.OpenGraph(JWC_);
    image.CloseGraph();
    const std::string f = Written("M.JWC");
    std::string expected = "a";
    // The memo encodes to 1 + 20 * 2 = 41 bytes, but the field holds 32. It is cut between
    // characters: 1 + 14 * 2 = 29 bytes stay, a half-width space makes 30 and a full-width one 32.
    // A fifteenth character would end at 31 and is still dropped.
    for (int i = 0; i < 14; ++i) expected += "\x96\xD8";
    expected += " \x81\x40";
    EXPECT_EQ(Hex(f.substr(40, 32)), Hex(expected));
}

TEST_F(JwcRecording, UnwritableFileThrowsAndLosesNothing)
{
    const QString bad = dir.filePath(QStringLiteral("no/such/folder/T.JWC"));
    image.SetJwc(bad, QString());
    image.OpenGraph(JWC_);
    image.Line(0, 0, 1, 1);
    // A failed write must leave the graph open and its elements in place, since the retry below
    // changes only the path and draws nothing again.
    EXPECT_THROW(image.CloseGraph(), TJwcWriteError);
    EXPECT_FALSE(std::filesystem::exists(bad.toStdString()));
    EXPECT_TRUE(image.State().GraphOpen);
    EXPECT_EQ(Drawing().Lines().size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());  // no temporary left behind

    image.SetJwc(Path("T.JWC"), QString());  // a caller can retry elsewhere
    image.CloseGraph();
    EXPECT_EQ(Written().size(), 4725u + 22);
    EXPECT_FALSE(image.State().GraphOpen);
}

TEST_F(JwcRecording, FailedWriteLeavesAnExistingFileAlone)
{
    // A directory in the way: the write fails, whatever stood there stays.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("T.JWC")));
    image.OpenGraph(JWC_);
    EXPECT_THROW(image.CloseGraph(), TJwcWriteError);
    EXPECT_TRUE(std::filesystem::is_directory(Path("T.JWC").toStdString()));
    // The failed CloseGraph left the graph open; this discards the drawing before the fixture is
    // torn down.
    image.InitGraph(A4_);
}
