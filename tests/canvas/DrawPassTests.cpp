// The drawing pass: the same pixels as the canvas's own set-up, one recording
// that feeds the drawing file and DXF alike, and documents read by real readers.
#include "CanvasTestApp.h"
#include "canvas/DrawPass.h"
#include "canvas/DrawingExport.h"
#include "canvas/DrawingFormats.h"
#include "canvas/DxfDrawing.h"
#include "readers/ExternalReader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <thread>
#include <gtest/gtest.h>

using namespace tembrook;
using namespace tembrook::test;

namespace {

constexpr TPassWindow ChartLike{0, 0, 210, 80, -290, -100, 290, 100};

// A little of everything: lines in two widths, a filled rectangle, a circle,
// a point and texts, one of them Japanese.
void Sample(TXYImage& img)
{
    img.ClearGraph();
    img.SetLineColor(BLACK_);
    img.SetLineWidth(1.4f);
    img.Line(0, 0, 210, 80);
    img.SetLineWidth(0.7f);
    img.SetPenColor(0x8040C0);
    img.Line(10, 70, 200, 5);
    img.SetLineColor(GREEN_);
    img.SetBrushColor(GREEN_);
    img.SetBrushStyle(BSOLID_);
    img.Rectangle(30, 20, 90, 30);
    img.SetBrushStyle(CLEAR_);
    img.SetLineColor(RED_);
    img.Circle(150, 40, 20, 10);
    img.Point(100, 60);
    img.SetSymbol(8.4f, 4.2f, 4.2f, 0);
    img.Move(20, 50);
    img.Symbol(QStringLiteral("原木 12"));
    img.Move(120, 10);
    img.SymbolXY(QStringLiteral("03月"), MIDDLE_, -0.7f, -0.5f);
}

TEST(DrawPass, ScreenPassLeavesTheCanvasSetUpsPixels)
{
    TXYImage direct(675, 240);
    direct.InitGraph(A4_);
    direct.OpenGraph(CRT_);
    direct.World(0, 0, 210, 80);
    direct.Viewport(-290, -100, 290, 100);
    Sample(direct);
    direct.CloseGraph();

    TXYImage passed(675, 240);
    {
        TDrawPass pass(passed, A4_, ChartLike);
        Sample(pass.Image());
    }
    EXPECT_TRUE(direct.Picture() == passed.Picture());

    // A recording pass draws the same pixels too.
    TXYImage recorded(675, 240);
    TDxfDrawing dxf;
    {
        TDrawPass pass(recorded, A4_, ChartLike, &dxf);
        Sample(pass.Image());
    }
    EXPECT_TRUE(direct.Picture() == recorded.Picture());
}

TEST(DrawPass, RecordingFeedsTheDrawingFileAndDxfTheSameElements)
{
    QTemporaryDir dir;
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    TXYImage image(675, 240);
    TDxfDrawing dxf;
    QByteArray jwc;
    TJwcDrawing drawing;
    {
        TDrawPass pass(image, A4_, ChartLike, &dxf);
        Sample(pass.Image());
        image.JwcDraw(false);
        image.Line(0, 40, 210, 40);  // screen only: in neither recording
        image.JwcDraw(true);
        drawing = pass.Drawing();
        jwc = pass.DrawingFileBytes();
    }
    QDir::setCurrent(cwd);
    // The pass writes nothing by itself (no GR_TEMP.JWC).
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(jwc.size(), 4725 + 22 * 6 + 32 + 24 * 2 + 12 + drawing.TextBytes());

    const float scale = image.State().JwcScale;  // drawing units per sheet mm
    std::vector<TDxfDrawing::TElement> lines, texts;
    int circles = 0, points = 0;
    for (const auto& e : dxf.Elements()) {
        if (e.Kind == TDxfDrawing::TKind::Line) lines.push_back(e);
        if (e.Kind == TDxfDrawing::TKind::Text) texts.push_back(e);
        circles += e.Kind == TDxfDrawing::TKind::Circle;
        points += e.Kind == TDxfDrawing::TKind::Point;
    }
    ASSERT_EQ(lines.size(), drawing.Lines().size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(lines[i].A.x() * scale, drawing.Lines()[i].X0, 1e-3) << i;
        EXPECT_NEAR(lines[i].B.y() * scale, drawing.Lines()[i].Y1, 1e-3) << i;
    }
    EXPECT_EQ(lines[1].Rgb, 0x8040C0u);  // the true pen colour, not the recorded pen number
    EXPECT_EQ(circles, 1);
    EXPECT_EQ(points, 1);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].Text, QStringLiteral("原木 12"));
    EXPECT_EQ(texts[1].Text, QStringLiteral("03月"));
}

TEST(DxfDrawing, EscapesEverythingOutsidePrintableAscii)
{
    EXPECT_EQ(DxfEscape(QStringLiteral("木材 A-1")), "\\U+6728\\U+6750 A-1");
    EXPECT_EQ(DxfEscape(QStringLiteral("a\\b")), "a\\U+005Cb");  // a backslash would start an escape
    // Four hex digits each: beyond the Basic Multilingual Plane a surrogate pair.
    EXPECT_EQ(DxfEscape(QStringLiteral("𠮷田")), "\\U+D842\\U+DFB7\\U+7530");
}

// Readers of R2000 use the colour index alone, so a grey must be a grey index,
// a circle a CIRCLE; the audit mends nothing; texts name a font with kanji.
TEST(DxfDrawing, EzdxfReadsLayersColoursAndJapaneseText)
{
    if (!HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TDxfDrawing dxf;
    dxf.SetLayer(QStringLiteral("boundaries"));
    dxf.RecordLine({SOLID_, BLACK_, 0x808080, 0.1f}, {0, 0}, {100, 50});
    dxf.RecordLine({SOLID_, BLACK_, 0x808080, 1.4f}, {100, 50}, {0, 50});
    dxf.SetLayer(QStringLiteral("circle"));
    dxf.RecordCircle({SOLID_, RED_, 0xFF0000, 0.35f}, {50, 50}, 10, 10);
    dxf.RecordCircle({SOLID_, RED_, 0xFF0000}, {50, 50}, 10, 9.9999993);
    dxf.RecordCircle({SOLID_, RED_, 0xFF0000}, {50, 50}, 10, 5);  // an ellipse
    dxf.SetLayer(QStringLiteral("texts"));
    dxf.RecordText(QStringLiteral("森林組合 2027/04/01"), 0x000000, {10, 10}, {50, 10}, 3.5);
    dxf.RecordText(QStringLiteral("𠮷田製材所"), 0x000000, {10, 20}, {50, 20}, 3.5);
    dxf.RecordPoint({SOLID_, BLUE_, 0x0000FF}, {5, 5});
    // An outline closed and one open; a rectangle fill and an area with a hole, in pale colours.
    dxf.SetLayer(QStringLiteral("outlines"));
    dxf.RecordPolyline({SOLID_, BLACK_, 0x808080}, {{0, 0}, {10, 0}, {10, 10}, {0, 0}});
    dxf.RecordPolyline({SOLID_, BLACK_, 0x808080}, {{0, 0}, {10, 0}, {10, 10}});
    dxf.SetLayer(QStringLiteral("fills"));
    dxf.RecordFill(0xFFFFCC, {{{0, 0}, {6, 0}, {6, 3}, {0, 3}, {0, 0}}});
    dxf.RecordFill(0xE4E4E4, {{{0, 0}, {40, 0}, {40, 40}, {0, 40}, {0, 0}}, {{10, 10}, {10, 20}, {20, 20}, {20, 10}, {10, 10}},
                              {{50, 0}, {60, 0}, {55, 5}, {50, 0}}});
    dxf.SetLayer(QStringLiteral("classes"));
    dxf.RecordFill(0xCDCDFF, {{{0, 0}, {40, 0}, {20, 30}, {0, 0}}});  // pale lavender: a tinted index, not grey

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.dxf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dxf.FileBytes());
    file.close();
    QString error;
    const QJsonObject report = ReadDxfWithEzdxf(path, &error);
    ASSERT_FALSE(report.isEmpty()) << error.toStdString();
    EXPECT_EQ(report[QStringLiteral("errors")].toInt(), 0);
    EXPECT_EQ(report[QStringLiteral("fixes")].toInt(), 0);
    EXPECT_EQ(report[QStringLiteral("recovered")].toInt(), 0);
    EXPECT_EQ(report[QStringLiteral("insunits")].toInt(), 4);
    EXPECT_EQ(report[QStringLiteral("codepage")].toString(), "ANSI_932");
    EXPECT_EQ(report[QStringLiteral("font")].toString(), "TakaoGothic.ttf");
    const QJsonObject types = report[QStringLiteral("types")].toObject();
    EXPECT_EQ(types[QStringLiteral("CIRCLE")].toInt(), 2) << "a circle with radii equal but for rounding is a CIRCLE";
    EXPECT_EQ(types[QStringLiteral("ELLIPSE")].toInt(), 1);
    const QJsonObject colours = report[QStringLiteral("colours")].toObject();
    EXPECT_EQ(colours[QStringLiteral("boundaries")].toArray(), QJsonArray({8}));  // grey, not yellow
    EXPECT_EQ(colours[QStringLiteral("circle")].toArray(), QJsonArray({1}));
    EXPECT_EQ(colours[QStringLiteral("texts")].toArray(), QJsonArray({7, 5}));  // black text, a blue point
    const QJsonObject layers = report[QStringLiteral("layers")].toObject();
    EXPECT_EQ(layers[QStringLiteral("boundaries")].toInt(), 2);
    EXPECT_EQ(layers[QStringLiteral("circle")].toInt(), 3);
    EXPECT_EQ(layers[QStringLiteral("texts")].toInt(), 3);
    EXPECT_EQ(report[QStringLiteral("texts")].toArray().at(0).toString(), QStringLiteral("森林組合 2027/04/01"));
    EXPECT_EQ(report[QStringLiteral("texts")].toArray().at(1).toString(), QStringLiteral("𠮷田製材所"));
    // Pens keep a plotter's weights (hundredths of a mm, 0.13..0.5); layers a fine default, not 1 mm.
    const QJsonObject weights = report[QStringLiteral("weights")].toObject();
    EXPECT_EQ(weights[QStringLiteral("boundaries")].toArray(), QJsonArray({13, 50}));
    EXPECT_EQ(weights[QStringLiteral("circle")].toArray(), QJsonArray({35, -1}));  // drawn circles; an unweighted one
    const QJsonObject layerWeights = report[QStringLiteral("layerweights")].toObject();
    for (const QString& layer : layers.keys())
        EXPECT_TRUE(layerWeights[layer].toInt() >= 13 && layerWeights[layer].toInt() <= 50) << layer.toStdString();
    // A colour no index matches keeps its true colour beside the index.
    EXPECT_EQ(report[QStringLiteral("truecolours")].toObject()[QStringLiteral("classes")].toArray(), QJsonArray({0xCDCDFF}));
    // Pale fills keep apart from each other and from the white sheet.
    EXPECT_EQ(report[QStringLiteral("shapes")].toArray(),
              QJsonArray({QJsonArray({"LWPOLYLINE", "outlines", 8, 1}), QJsonArray({"LWPOLYLINE", "outlines", 8, 0}),
                          QJsonArray({"SOLID", "fills", 51, 0}), QJsonArray({"HATCH", "fills", 9, 3}),
                          QJsonArray({"HATCH", "classes", 151, 1})}))
        << QJsonDocument(report[QStringLiteral("shapes")].toArray()).toJson(QJsonDocument::Compact).toStdString();
}

TEST(DrawingExport, FormatComesFromTheSuffix)
{
    const auto name = [](const std::filesystem::path& path) {
        const TDrawingFormat* format = DrawingFormatOf(path);
        return format ? format->Name : QStringLiteral("none");
    };
    EXPECT_EQ(name("a/Map.PDF"), "pdf");
    EXPECT_EQ(name("m.svg"), "svg");
    EXPECT_EQ(name("m.jwc"), "jwc");
    EXPECT_EQ(name("m.dxf"), "dxf");
    EXPECT_EQ(name("m.png"), "png");
    EXPECT_EQ(name("m.bmp"), "none");
    EXPECT_EQ(name("m"), "none");
    EXPECT_EQ(name("pdf"), "none");
}

// What the dialogs, the menus and the batch help show of the formats.
TEST(DrawingExport, FormatsShowTheirCaptionsAndFilters)
{
    QStringList filters;
    for (const TDrawingFormat& format : DrawingFormats()) filters << format.Filter();
    EXPECT_EQ(filters, QStringList({"PDF 文書 (*.pdf)", "SVG 画像 (*.svg)", "PNG 画像 (*.png)", "DXF 図面 (*.dxf)",
                                    "JWC 図面 (*.jwc)"}));
    EXPECT_EQ(DrawingFormatNames(QStringLiteral(", ")), "PDF, SVG, PNG, DXF, JWC");
    EXPECT_EQ(DrawingFormatNamed(QStringLiteral("dxf"))->Option(), "--dxf");
    EXPECT_EQ(DrawingFormatNamed(QStringLiteral("bmp")), nullptr);
}

// Every format in the table writes a file that a reader of that format
// accepts, by its suffix and when chosen for a name without one; a new format
// without a reader here fails until it gets one.
TEST(DrawingExport, EveryFormatWritesWhatItsReaderAccepts)
{
    struct TReader {
        const char* Program;
        std::function<void(const QString& file)> Check;
    };
    const std::map<QString, TReader> readers{
        {QStringLiteral("pdf"),
         {"pdftotext",
          [](const QString& file) {
              const TReaderRun text = RunReader(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
              EXPECT_EQ(text.ExitCode, 0) << text.Err.toStdString();
              EXPECT_TRUE(QString::fromUtf8(text.Out).contains(QStringLiteral("原木 12"))) << text.Out.toStdString();
          }}},
        {QStringLiteral("svg"),
         {"rsvg-convert",
          [](const QString& file) {
              const TReaderRun render = RunReader(QStringLiteral("rsvg-convert"), {QStringLiteral("-f"), QStringLiteral("png"), file});
              EXPECT_EQ(render.ExitCode, 0) << render.Err.toStdString();
              EXPECT_TRUE(render.Out.startsWith("\x89PNG"));
          }}},
        {QStringLiteral("png"),
         {"gdalinfo",
          [](const QString& file) {
              const TReaderRun info = RunReader(QStringLiteral("gdalinfo"), {file});
              EXPECT_EQ(info.ExitCode, 0) << info.Err.toStdString();
              EXPECT_TRUE(info.Out.contains("Driver: PNG/")) << info.Out.toStdString();
          }}},
        {QStringLiteral("dxf"),
         {"python3",
          [](const QString& file) {
              if (!HasEzdxf()) GTEST_SKIP() << "ezdxf missing";
              QString error;
              const QJsonObject report = ReadDxfWithEzdxf(file, &error);
              ASSERT_FALSE(report.isEmpty()) << error.toStdString();
              EXPECT_EQ(report[QStringLiteral("errors")].toInt(), 0);
              EXPECT_TRUE(report[QStringLiteral("texts")].toArray().contains(QStringLiteral("原木 12")));
          }}},
        // No reader of the drawing file is installed anywhere: its header and its text are checked.
        {QStringLiteral("jwc"),
         {"true",
          [](const QString& file) {
              QFile jwc(file);
              ASSERT_TRUE(jwc.open(QIODevice::ReadOnly));
              const QByteArray bytes = jwc.readAll();
              EXPECT_TRUE(bytes.startsWith("jw_cad(c)data"));
              EXPECT_TRUE(bytes.contains("\x8c\xb4\x96\xd8 12")) << "the text in Shift-JIS (CP932)";
          }}},
    };
    TDrawingPage page;
    page.PageMm = QSizeF(297, 105.6);
    page.Window = ChartLike;
    const TDrawing draw = [](TDrawPass& pass) { Sample(pass.Image()); };
    QTemporaryDir dir;
    for (const TDrawingFormat& format : DrawingFormats()) {
        SCOPED_TRACE(format.Name.toStdString());
        const auto reader = readers.find(format.Name);
        ASSERT_NE(reader, readers.end()) << "no reader checks the format " << format.Name.toStdString();
        if (!HasProgram(QString::fromLatin1(reader->second.Program))) {
            ADD_FAILURE() << reader->second.Program << " missing";
            continue;
        }
        const QString bySuffix = dir.filePath(QStringLiteral("page.") + format.Name);
        ASSERT_TRUE(ExportDrawing(bySuffix.toStdString(), page, draw).Ok());
        reader->second.Check(bySuffix);
        // The format chosen decides, whatever the name says (the batch's options write to any path).
        const QString chosen = dir.filePath(QStringLiteral("page-") + format.Name);
        ASSERT_TRUE(ExportDrawing(chosen.toStdString(), page, draw, &format).Ok());
        reader->second.Check(chosen);
    }
}

// A name with a character beyond the Basic Multilingual Plane (common in
// Japanese names) comes back whole from the PDF's text (search and copy), also
// drawn twice and after another, and from the DXF as ezdxf reads it.
TEST(DrawingExport, CharactersBeyondTheBmpSurviveInPdfTextAndDxf)
{
    if (!HasEzdxf() || !HasProgram(QStringLiteral("pdftotext"))) GTEST_SKIP() << "ezdxf or poppler-utils missing";
    const QStringList names{QStringLiteral("𠮷田製材所"), QStringLiteral("𩸽野森林組合"), QStringLiteral("𠮷川")};
    TDrawingPage page;
    page.Window = ChartLike;
    const TDrawing draw = [&names](TDrawPass& pass) {
        pass.SetLayer(QStringLiteral("texts"));
        pass->SetSymbol(6, 3, 3, 0);
        for (qsizetype i = 0; i < names.size(); ++i) {
            pass->Move(90, float(60 - 10 * i));  // on the page, which shows the sheet alone
            pass->Symbol(names[i]);
        }
        pass->Line(90, 30, 110, 30);  // something for the extents beside the texts
    };
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("t.pdf")), dxf = dir.filePath(QStringLiteral("t.dxf"));
    ASSERT_TRUE(ExportDrawing(pdf.toStdString(), page, draw).Ok());
    ASSERT_TRUE(ExportDrawing(dxf.toStdString(), page, draw).Ok());
    const TReaderRun text = RunReader(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    for (const QString& name : names) EXPECT_TRUE(QString::fromUtf8(text.Out).contains(name)) << text.Out.toStdString();
    const TReaderRun info = RunReader(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    EXPECT_EQ(info.Err, "") << "poppler reads the updated document without complaint";
    QString error;
    const QJsonObject report = ReadDxfWithEzdxf(dxf, &error);
    ASSERT_FALSE(report.isEmpty()) << error.toStdString();
    QJsonArray want;
    for (const QString& name : names) want << name;
    EXPECT_EQ(report[QStringLiteral("texts")].toArray(), want);
}

TEST(DrawingExport, FailedWriteLeavesNoFileAndSaysWhy)
{
    QTemporaryDir dir;
    TDrawingPage page;
    page.PageMm = QSizeF(297, 105.6);
    page.Window = ChartLike;
    const TDrawing draw = [](TDrawPass& pass) { Sample(pass.Image()); };
    for (const char* name : {"no/such/dir/c.pdf", "no/such/dir/c.dxf", "c.bmp"}) {
        const auto path = dir.filePath(QString::fromLatin1(name)).toStdString();
        const auto written = ExportDrawing(path, page, draw);
        EXPECT_FALSE(written) << name;
        EXPECT_FALSE(written.Error().isEmpty()) << name;
        EXPECT_FALSE(std::filesystem::exists(path)) << name;
    }
}

} // namespace

// The drawing state belongs to the pass: a drawing on another image inside a
// map pass, or a second pass on the same image, leaves the map's mapping alone.
TEST(DrawPass, NestedPassesKeepTheirOwnState)
{
    constexpr TPassWindow MapLike{0, 0, 1799, 1799, -148.5f, -148.5f, 148.5f, 148.5f};
    TXYImage map(768, 768), chart(675, 240);
    TDrawPass mapPass(map, A4_, MapLike);
    map.SetLineColor(RED_);
    EXPECT_EQ(map.PixelX(1799), 768);
    {
        TDrawPass chartPass(chart, A4_, ChartLike);
        EXPECT_EQ(chart.PixelX(105), 337);
        EXPECT_EQ(map.PixelX(1799), 768);
        TDrawPass inner(map, A4_, ChartLike);
        EXPECT_EQ(map.PixelX(105), 384);  // the inner window's middle: the sheet's centre
        EXPECT_EQ(map.State().LineColor, BLACK_);
    }
    EXPECT_EQ(map.PixelX(1799), 768);
    EXPECT_EQ(map.State().LineColor, RED_);
    EXPECT_TRUE(map.State().GraphOpen);
}

// Recorded drawings on worker threads come out as the same one drawn alone.
TEST(DrawPass, PassesOnSeveralThreadsDrawAsOneAlone)
{
    const auto draw = [] {
        TXYImage image(675, 240);
        std::pair<QImage, QByteArray> out;
        {
            TDrawPass pass(image, A4_, ChartLike, nullptr);
            for (int i = 0; i < 20; ++i) Sample(pass.Image());
            out.second = pass.DrawingFileBytes();
        }
        out.first = image.Picture();
        return out;
    };
    const auto alone = draw();
    std::vector<std::pair<QImage, QByteArray>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results) threads.emplace_back([&result, &draw] { result = draw(); });
    for (auto& t : threads) t.join();
    for (const auto& result : results) {
        EXPECT_EQ(result.first, alone.first);
        EXPECT_EQ(result.second, alone.second);
    }
}
