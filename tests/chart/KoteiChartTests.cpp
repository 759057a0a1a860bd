#include "ChartFixture.h"

#include "canvas/DrawJwc.h"
#include "chart/KoteiChart.h"
#include "chart/KoteiExport.h"
#include "chart/KoteiLayout.h"
#include "readers/ExternalReader.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

using namespace tembrook;
using namespace tembrook::test;

namespace {

// What a drawing file holds, read back from its bytes.
struct TJwcContents {
    std::vector<TJwcLine> Lines;
    int Circles = 0;
    int Points = 0;
    QStringList Texts;
};

TJwcContents ReadJwc(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    const QList<QByteArray> counts = bytes.mid(200, 200).split('\0').front().split(',');
    const int lines = counts.value(0).toInt(), circles = counts.value(1).toInt(), texts = counts.value(2).toInt();
    TJwcContents out;
    out.Circles = circles;
    out.Points = counts.value(3).toInt();
    int at = 2421;
    for (int i = 0; i < lines; ++i, at += 22) {
        TJwcLine line;
        std::memcpy(&line.X0, bytes.constData() + at, 4);
        std::memcpy(&line.Y0, bytes.constData() + at + 4, 4);
        std::memcpy(&line.X1, bytes.constData() + at + 8, 4);
        std::memcpy(&line.Y1, bytes.constData() + at + 12, 4);
        line.Style = static_cast<std::uint8_t>(bytes[at + 16]);
        line.Color = static_cast<std::uint8_t>(bytes[at + 17]);
        out.Lines.push_back(line);
    }
    at += 32 * circles + 24 * texts;
    const int textBytes = bytes.mid(600 + 15, 16).split('\0').front().toInt(nullptr, 16);
    for (const QByteArray& text : bytes.mid(at, textBytes).split('\0'))
        if (out.Texts.size() < texts) out.Texts << DecodeText(text);
    return out;
}

int CountLines(const TJwcContents& c, TJwColor colour)
{
    int n = 0;
    for (const TJwcLine& l : c.Lines) n += l.Color == colour ? 1 : 0;
    return n;
}

QStringList FrameTexts()
{
    return {QStringLiteral("部材  ＼  月"), QStringLiteral("原　　木"), QStringLiteral("製"),
            QStringLiteral("材"), QStringLiteral("構 造 材"), QStringLiteral("コアドライ材"),
            QStringLiteral("ラ ミ ナ 材"), QStringLiteral("集 成 材"), QStringLiteral("プレカット加工"),
            QStringLiteral("建築工事"), QStringLiteral("2026年09月"), QStringLiteral("10月"),
            QStringLiteral("11月"), QStringLiteral("12月"), QStringLiteral("2027年01月"),
            QStringLiteral("02月")};
}

// What a bar writes beside or in it.
QString CountText(const TKoteiBarSpec& bar)
{
    const QString days = QString::number(bar.Days);
    if (bar.Row == TKoteiRow::CoreS) return QStringLiteral("正角 ") + days;
    if (bar.Row == TKoteiRow::CoreH) return QStringLiteral("平角 ") + days;
    return days;
}

constexpr int GridLines = 4 + 7 + 7 * 3; // frame, row lines, month lines with their thirds
// The log bar of the fixture begins before the first month: cut at the label
// column, with two chevrons of two lines each.
constexpr int ChevronLines = 4;
const QString Continuation = QStringLiteral(" ‥‥");

class KoteiChartTest : public ::testing::Test {
protected:
    TZendoNoki noki = ExampleNoki();
    TGenbokuNoki genboku = MonthlyGenbokuNoki();
    TXYImage image{ChartWidthPx, ChartHeightPx};
    TKoteiChart chart{image, noki, genboku};
    QTemporaryDir dir;
    const QDate start{2027, 1, 15};
};

TEST_F(KoteiChartTest, RecordsEveryPassIntoOneDrawingFile)
{
    const QString path = dir.filePath(QStringLiteral("chart.jwc"));
    const auto bars = chart.KoteiDrawRecorded(start, TKoteiChecks{}, path.toStdString());
    ASSERT_EQ(bars.size(), 8u);

    const TJwcContents jwc = ReadJwc(path);
    QStringList want = FrameTexts();
    want << Continuation;
    for (std::size_t i = 1; i < bars.size(); ++i) want << CountText(bars[i]);
    EXPECT_EQ(jwc.Texts, want);

    // Grid, the start line, four lines per bar and per drawn arrow (precut, glulam, flat timber, logs).
    ASSERT_EQ(jwc.Lines.size(), static_cast<std::size_t>(GridLines + 1 + 8 * 4 + 4 * 4 + ChevronLines));
    const TJwcLine& startLine = jwc.Lines[GridLines];
    EXPECT_EQ(startLine.Color, RED_);
    EXPECT_FLOAT_EQ(startLine.X0, startLine.X1);
    EXPECT_LT(startLine.Y0, startLine.Y1);
    EXPECT_EQ(CountLines(jwc, BLACK_), GridLines + 4 * 4);
    EXPECT_EQ(jwc.Circles, 0);
    EXPECT_EQ(jwc.Points, 0);
}

TEST_F(KoteiChartTest, RecordingLeavesTheSamePictureAsTheScreen)
{
    chart.KoteiDraw(start, TKoteiChecks{});
    const QImage screen = image.Picture().copy();
    chart.KoteiDrawRecorded(start, TKoteiChecks{}, dir.filePath(QStringLiteral("chart.jwc")).toStdString());
    EXPECT_TRUE(image.Picture() == screen);
}

TEST_F(KoteiChartTest, NineteenDayMemberBarIsDrawnLikeConstruction)
{
    noki.Lamina = KenchikuNissu;
    const QString path = dir.filePath(QStringLiteral("chart.jwc"));
    const auto bars = chart.KoteiDrawRecorded(start, TKoteiChecks{false, false, false, true, false}, path.toStdString());
    ASSERT_EQ(bars.size(), 4u);

    const TJwcContents jwc = ReadJwc(path);
    QStringList want = FrameTexts();
    want << Continuation << QStringLiteral("30") << Continuation << QString::number(bars[3].Days);
    EXPECT_EQ(jwc.Texts, want);
    EXPECT_EQ(CountLines(jwc, BLACK_), GridLines + 2 * 4); // arrows of precut and logs only
}

TEST_F(KoteiChartTest, StartLineIsRedOnThePicture)
{
    chart.KoteiDraw(start, TKoteiChecks{});
    const int column = image.PixelX(static_cast<float>(ChakkoLineX(start)));
    EXPECT_EQ(column, image.PixelX(164.0f));
    for (float y : {1.5f, 60.0f}) EXPECT_EQ(image.Picture().pixel(column, image.PixelY(y)), qRgb(255, 0, 0)) << y;
    EXPECT_NE(image.Picture().pixel(column, image.PixelY(75)), qRgb(255, 0, 0)); // not across the month header
}

TEST_F(KoteiChartTest, FailedRecordingThrowsAndLeavesScreenDrawingUnrecorded)
{
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/chart.jwc"));
    EXPECT_THROW(chart.KoteiDrawRecorded(start, TKoteiChecks{}, missing.toStdString()), TJwcWriteError);
    EXPECT_FALSE(QFile::exists(missing));

    // A later screen drawing must not write the canvas's default drawing file.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(dir.path());
    chart.KoteiDraw(start, TKoteiChecks{});
    QDir::setCurrent(cwd);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(KoteiChartTest, DxfAndDrawingFileHoldTheSameLinesAndTexts)
{
    if (!HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const QString jwcPath = dir.filePath(QStringLiteral("chart.jwc")), dxfPath = dir.filePath(QStringLiteral("chart.dxf"));
    for (const QString& path : {jwcPath, dxfPath}) {
        const auto written = ExportKotei(path.toStdString(), chart, start, TKoteiChecks{}, QStringLiteral("工程表"));
        ASSERT_TRUE(written) << written.Error().toStdString();
    }
    const TJwcContents jwc = ReadJwc(jwcPath);
    QString error;
    const QJsonObject dxf = ReadDxfWithEzdxf(dxfPath, &error);
    ASSERT_FALSE(dxf.isEmpty()) << error.toStdString();
    EXPECT_EQ(dxf[QStringLiteral("errors")].toInt(), 0);

    // The drawing file's lines on the page, which shows the sheet's control shrunk to the page's width
    // less its margins: one scale and shift (the first line, the frame's bottom, gives them) take each
    // onto its DXF line; what lies off the box (the two thin lines right of the frame) is left out.
    const QJsonArray lines = dxf[QStringLiteral("lines")].toArray();
    ASSERT_EQ(jwc.Lines.size(), static_cast<std::size_t>(GridLines + 1 + 8 * 4 + 4 * 4 + ChevronLines));
    const QJsonArray bottom = lines[0].toArray();
    const TJwcLine& first = jwc.Lines.front();
    const double k = (bottom[2].toDouble() - bottom[0].toDouble()) / (first.X1 - first.X0);
    const double dx = bottom[0].toDouble() - k * first.X0, dy = bottom[1].toDouble() - k * first.Y0;
    const QRectF content = KoteiPage(QString()).ContentMm;
    EXPECT_NEAR(k * 518 / 297, content.width() / 590.6, 1e-3) << "the control is 590.6 sheet mm across";
    const double boxLeft = content.left(), boxRight = content.right(), boxBottom = 210 - content.bottom(),
                 boxTop = 210 - content.top();
    const auto onPage = [&](QPointF p) {
        return p.x() >= boxLeft && p.x() <= boxRight && p.y() >= boxBottom && p.y() <= boxTop;
    };
    qsizetype next = 0;
    int cut = 0, offPage = 0;
    for (const TJwcLine& j : jwc.Lines) {
        const QPointF a(k * j.X0 + dx, k * j.Y0 + dy), b(k * j.X1 + dx, k * j.Y1 + dy);
        if (!onPage(a) && !onPage(b)) {
            ++offPage;
            continue;
        }
        ASSERT_LT(next, lines.size());
        const QJsonArray l = lines[next++].toArray();
        const QPointF da(l[0].toDouble(), l[1].toDouble()), db(l[2].toDouble(), l[3].toDouble());
        if (onPage(a)) EXPECT_NEAR(QLineF(da, a).length(), 0, 1e-3) << next;
        if (onPage(b)) EXPECT_NEAR(QLineF(db, b).length(), 0, 1e-3) << next;
        if (!onPage(a) || !onPage(b)) {
            ++cut;
            EXPECT_TRUE(onPage(da) && onPage(db)) << next;
        }
    }
    EXPECT_EQ(next, lines.size());
    EXPECT_EQ(offPage, 2) << "the two thin lines right of the frame";
    EXPECT_EQ(cut, 0) << "the log bar is cut at the label column as it is drawn";
    QStringList texts;
    for (const QJsonValue& t : dxf[QStringLiteral("texts")].toArray()) texts << t.toString();
    EXPECT_EQ(texts, jwc.Texts);
    const QJsonObject layers = dxf[QStringLiteral("layers")].toObject();
    EXPECT_EQ(layers[QStringLiteral("chart_grid")].toInt(), GridLines - 2);
    EXPECT_EQ(layers[QStringLiteral("bars")].toInt(), 1 + 8 * 4 + 4 * 4 + ChevronLines + 8);  // and every bar filled: a SOLID
    EXPECT_EQ(dxf[QStringLiteral("types")].toObject()[QStringLiteral("SOLID")].toInt(), 8);
    EXPECT_EQ(layers[QStringLiteral("texts")].toInt(), jwc.Texts.size());
}

// The DXF's page is the PDF's: the same sheet, everything drawn on it, and
// each label where poppler finds it in the PDF.
TEST_F(KoteiChartTest, DxfPageIsThePdfPage)
{
    if (!HasEzdxf() || !HasProgram(QStringLiteral("pdftotext"))) GTEST_SKIP() << "ezdxf or poppler-utils missing";
    const QString pdfPath = dir.filePath(QStringLiteral("chart.pdf")), dxfPath = dir.filePath(QStringLiteral("chart.dxf"));
    for (const QString& path : {pdfPath, dxfPath})
        ASSERT_TRUE(ExportKotei(path.toStdString(), chart, start, TKoteiChecks{}, QStringLiteral("工程表")).Ok());
    // ezdxf: the sheet's limits, the extents of all but the texts (whose widths it guesses), each text's start.
    const QString script = QStringLiteral(
        "import json, re, sys, ezdxf\n"
        "from ezdxf import bbox\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "box = bbox.extents(e for e in doc.modelspace() if e.dxftype() != 'TEXT')\n"
        "texts = [[re.sub(r'\\\\U\\+([0-9A-F]{4})', lambda m: chr(int(m.group(1), 16)), e.dxf.text),\n"
        "          e.dxf.insert.x, e.dxf.insert.y] for e in doc.modelspace().query('TEXT')]\n"
        "print(json.dumps({'limits': list(doc.header['$LIMMAX']), 'extents': [box.extmin.x, box.extmin.y, box.extmax.x,\n"
        "                  box.extmax.y], 'texts': texts}))\n");
    const TReaderRun read = RunReader(SystemPython(), {QStringLiteral("-c"), script, dxfPath});
    ASSERT_EQ(read.ExitCode, 0) << read.Err.toStdString();
    const QJsonObject dxf = QJsonDocument::fromJson(read.Out).object();
    const QJsonArray limits = dxf[QStringLiteral("limits")].toArray(), extents = dxf[QStringLiteral("extents")].toArray();
    constexpr double width = 297, height = 210, mmPerPoint = 25.4 / 72;
    EXPECT_NEAR(limits[0].toDouble(), width, 1e-6);
    EXPECT_NEAR(limits[1].toDouble(), height, 1e-6);
    // Everything within the page's 10 mm margins.
    EXPECT_GE(extents[0].toDouble(), 10);
    EXPECT_GE(extents[1].toDouble(), 10);
    EXPECT_LE(extents[2].toDouble(), width - 10);
    EXPECT_LE(extents[3].toDouble(), height - 10);

    const TReaderRun info = RunReader(QStringLiteral("pdfinfo"), {pdfPath});
    EXPECT_TRUE(info.Out.contains("842 x 595 pts")) << info.Out.toStdString();  // A4 landscape
    const TReaderRun boxes = RunReader(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")});
    ASSERT_EQ(boxes.ExitCode, 0);
    // Texts that are one word, once in each file, compared by place.
    std::map<QString, std::vector<QPointF>> inDxf;
    for (const QJsonValue& t : dxf[QStringLiteral("texts")].toArray())
        inDxf[t[0].toString()].emplace_back(t[1].toDouble(), t[2].toDouble());
    const QRegularExpression word(QStringLiteral(R"re(xMin="([\d.]+)" yMin="[\d.]+" xMax="[\d.]+" yMax="([\d.]+)">([^<]+)<)re"));
    std::map<QString, std::vector<QRegularExpressionMatch>> inPdf;
    for (auto it = word.globalMatch(QString::fromUtf8(boxes.Out)); it.hasNext();) {
        const auto m = it.next();
        inPdf[m.captured(3)].push_back(m);
    }
    int compared = 0;
    for (const auto& found : inPdf) {
        const auto dxfText = inDxf.find(found.first);
        if (found.second.size() != 1 || dxfText == inDxf.end() || dxfText->second.size() != 1) continue;
        const QRegularExpressionMatch& m = found.second.front();
        const QJsonArray at{dxfText->second.front().x(), dxfText->second.front().y()};
        ++compared;
        // The text's start and baseline against the word's box (its bottom a descent below the baseline).
        EXPECT_NEAR(at[0].toDouble(), m.captured(1).toDouble() * mmPerPoint, 1.0) << m.captured(3).toStdString();
        EXPECT_NEAR(at[1].toDouble(), height - m.captured(2).toDouble() * mmPerPoint, 1.5) << m.captured(3).toStdString();
    }
    EXPECT_GE(compared, 8);
}

TEST_F(KoteiChartTest, PdfExportKeepsTheChartTextsSelectable)
{
    if (!HasProgram(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils is not installed";
    const QString path = dir.filePath(QStringLiteral("chart.pdf"));
    const auto written = ExportKotei(path.toStdString(), chart, start, TKoteiChecks{}, QStringLiteral("工程表"));
    ASSERT_TRUE(written) << written.Error().toStdString();
    const TReaderRun text = RunReader(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    ASSERT_EQ(text.ExitCode, 0) << text.Err.toStdString();
    const QString words = QString::fromUtf8(text.Out);
    for (const QString& label : {QStringLiteral("プレカット加工"), QStringLiteral("建築工事"), QStringLiteral("01月"),
                                 QStringLiteral("コアドライ材")})
        EXPECT_TRUE(words.contains(label)) << label.toStdString() << "\n" << words.toStdString();
}

} // namespace

// Text and grid are dark grey; bars are coloured.
bool IsDarkGrey(const QColor& c)
{
    const int hi = std::max({c.red(), c.green(), c.blue()});
    const int lo = std::min({c.red(), c.green(), c.blue()});
    return hi < 160 && hi - lo < 40;
}

// Row labels end inside the label column in the program's font: beside its
// line, in the label rows, nothing dark is drawn.
TEST_F(KoteiChartTest, LongRowLabelsStayInsideTheLabelColumn)
{
    chart.KoteiDraw(QDate(2027, 7, 5), TKoteiChecks{false, false, false, false, false});
    const QImage picture = image.Picture();
    // The column's line, where it crosses the top row with no text beside it.
    int lineLeft = -1, lineRight = -1;
    for (int x = image.PixelX(28.0f); x <= image.PixelX(32.0f); ++x)
        if (IsDarkGrey(picture.pixelColor(x, image.PixelY(79.0f)))) {
            if (lineLeft < 0) lineLeft = x;
            lineRight = x;
        }
    ASSERT_GE(lineLeft, 0);
    for (const float rowCentre : {55.0f, 45.0f, 35.0f, 25.0f, 15.0f, 5.0f}) {
        int touching = 0;
        for (int y = image.PixelY(rowCentre + 3.5f); y <= image.PixelY(rowCentre - 3.5f); ++y) {
            touching += IsDarkGrey(picture.pixelColor(lineLeft - 1, y));
            for (int x = lineRight + 1; x <= lineRight + 8; ++x) touching += IsDarkGrey(picture.pixelColor(x, y));
        }
        EXPECT_EQ(touching, 0) << "row at world y " << rowCentre;
    }
}

namespace {

struct TWordBox {
    QString Text;
    QRectF Box;  // points
};

std::vector<TWordBox> PdfWords(const QString& path)
{
    const TReaderRun run = RunReader(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    const QRegularExpression word(
        QStringLiteral(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]+)<)re"));
    std::vector<TWordBox> words;
    for (auto it = word.globalMatch(QString::fromUtf8(run.Out)); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return words;
}

// The chart page as poppler reads it: a heading naming the municipality and
// the start, the years of the months, both core-dried bars named, and no word
// on another. Mid-January puts the core-dried counts ("40", "60") over each
// other and the log bar before the first month; May cuts the log bar at the
// label column.
TEST_F(KoteiChartTest, PdfPageHeadingYearsAndCountsStandClear)
{
    if (!HasProgram(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils is not installed";
    struct TPageCase {
        QDate Start;
        QStringList Want;
    };
    const TPageCase cases[] = {
        {QDate(2027, 1, 15), {QStringLiteral("2027/01/15"), QStringLiteral("2026年09月"), QStringLiteral("2027年01月")}},
        {QDate(2027, 5, 1), {QStringLiteral("2027/05/01"), QStringLiteral("2027年01月")}},
        {QDate(2026, 12, 31), {QStringLiteral("2026/12/31"), QStringLiteral("2026年08月"), QStringLiteral("2027年01月")}},
    };
    for (const TPageCase& page : cases) {
        SCOPED_TRACE(page.Start.toString(Qt::ISODate).toStdString());
        const QString path = dir.filePath(QStringLiteral("chart.pdf"));
        ASSERT_TRUE(ExportKotei(path.toStdString(), chart, page.Start, TKoteiChecks{}, KoteiCaption(QStringLiteral("春原森市"))).Ok());
        const std::vector<TWordBox> words = PdfWords(path);
        QStringList texts;
        for (const TWordBox& w : words) texts << w.Text;
        for (const QString& want : QStringList{QStringLiteral("工程表"), QStringLiteral("春原森市"), QStringLiteral("着工年月日"),
                                               QStringLiteral("正角"), QStringLiteral("平角")} + page.Want)
            EXPECT_TRUE(texts.contains(want)) << want.toStdString() << "\n" << texts.join(u' ').toStdString();
        for (std::size_t i = 0; i < words.size(); ++i)
            for (std::size_t j = i + 1; j < words.size(); ++j)
                EXPECT_FALSE(words[i].Box.intersects(words[j].Box))
                    << words[i].Text.toStdString() << " on " << words[j].Text.toStdString();
    }
}

} // namespace

namespace {

// ---- Bars that meet on a date meet at one x ----

// Every pair of bar ends that fall on one date: (bar, end) with end 0 the start, 1 the end.
struct TSharedEnd {
    std::size_t A, B;
    int EndA, EndB;
};
std::vector<TSharedEnd> SharedEnds(const std::vector<TKoteiBarSpec>& bars)
{
    std::vector<TSharedEnd> out;
    for (std::size_t a = 0; a < bars.size(); ++a)
        for (std::size_t b = a + 1; b < bars.size(); ++b)
            for (int ea = 0; ea < 2; ++ea)
                for (int eb = 0; eb < 2; ++eb)
                    if ((ea ? bars[a].To() : bars[a].From) == (eb ? bars[b].To() : bars[b].From)) out.push_back({a, b, ea, eb});
    return out;
}

// A bar's left and right x; begins before the label column when its start is cut there.
struct TBarEnds {
    double Left = 0, Right = 0;
    bool Cut = false;
};

// The filled bars of a drawing file: four lines of one bar colour that close a box.
std::vector<TBarEnds> JwcBars(const TJwcContents& jwc)
{
    std::vector<TBarEnds> out;
    const auto barColour = [](std::uint8_t c) { return c == GREEN_ || c == RED_ || c == BLUE_; };
    for (std::size_t i = 0; i + 3 < jwc.Lines.size(); ++i) {
        const TJwcLine* l = &jwc.Lines[i];
        if (!barColour(l[0].Color) || l[1].Color != l[0].Color || l[2].Color != l[0].Color || l[3].Color != l[0].Color)
            continue;
        if (l[0].Y0 != l[0].Y1 || l[1].X0 != l[1].X1 || l[2].Y0 != l[2].Y1 || l[3].X0 != l[3].X1 || l[3].Y1 != l[0].Y0)
            continue;
        out.push_back({std::min(l[0].X0, l[0].X1), std::max(l[0].X0, l[0].X1)});
        i += 3;
    }
    return out;
}

class KoteiSharedDates : public KoteiChartTest, public ::testing::WithParamInterface<QDate> {};

// Starts whose chains cross month ends of 28, 29, 30 and 31 days, and the issue's 1 April.
TEST_P(KoteiSharedDates, BarsMeetingOnADateMeetAtOneXInDrawingFileAndPdf)
{
    const QDate when = GetParam();
    const QString jwcPath = dir.filePath(QStringLiteral("chart.jwc")), pdfPath = dir.filePath(QStringLiteral("chart.pdf"));
    const auto bars = chart.KoteiDrawRecorded(when, TKoteiChecks{}, jwcPath.toStdString());
    const std::vector<TSharedEnd> shared = SharedEnds(bars);
    ASSERT_GE(shared.size(), 5u);
    const auto cut = [&](std::size_t i) { return BarSpan(when, bars[i].From, bars[i].Days).R - 0.5 < ChartLabelColumnEnd; };

    // The drawing file: the ends are one number.
    const std::vector<TBarEnds> jwc = JwcBars(ReadJwc(jwcPath));
    ASSERT_EQ(jwc.size(), bars.size());
    for (const TSharedEnd& s : shared) {
        if ((s.EndA == 0 && cut(s.A)) || (s.EndB == 0 && cut(s.B))) continue;
        const double a = s.EndA ? jwc[s.A].Right : jwc[s.A].Left, b = s.EndB ? jwc[s.B].Right : jwc[s.B].Left;
        EXPECT_NEAR(a, b, 1e-3) << KoteiRowKey(bars[s.A].Row) << ' ' << s.EndA << " / " << KoteiRowKey(bars[s.B].Row)
                                << ' ' << s.EndB;
    }

    // The PDF as poppler draws it: each bar's coloured run across its band.
    if (!HasProgram(QStringLiteral("pdftoppm"))) GTEST_SKIP() << "poppler-utils is not installed";
    const TDrawingPage page = KoteiPage(QStringLiteral("工程表"));
    ASSERT_TRUE(ExportKotei(pdfPath.toStdString(), chart, when, TKoteiChecks{}, page.Title).Ok());
    constexpr int dpi = 150;
    const TReaderRun run = RunReader(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                                                 QStringLiteral("-singlefile"), pdfPath, dir.filePath(QStringLiteral("page"))});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QImage picture(dir.filePath(QStringLiteral("page.png")));
    ASSERT_FALSE(picture.isNull());
    const double pxPerMm = dpi / 25.4;
    const QRectF content(page.ContentMm.topLeft() * pxPerMm, page.ContentMm.size() * pxPerMm);
    TXYImage box(int(std::lround(content.width())), int(std::lround(content.height())));
    TDrawPass pass(box, A4_, ChartPageWindow);
    const double penPx = 1.4 * pass.State().DotsPerMm;
    const auto isColour = [](QRgb p, TJwColor c) {
        const int r = qRed(p), g = qGreen(p), b = qBlue(p);
        if (c == GREEN_) return g > 90 && g < 170 && r < 70 && b < 70;
        if (c == RED_) return r > 190 && g < 70 && b < 70;
        return b > 190 && r < 70 && g < 70;
    };
    std::vector<TBarEnds> pdf;
    for (const TKoteiBarSpec& bar : bars) {
        std::vector<bool> coloured(std::size_t(picture.width()), false);
        // Along the box's outline (its pen is the bar's colour), which no count inside the bar interrupts.
        for (const double f : {0.0, 1.0}) {
            const int y = int(content.top()) + box.PixelY(float(bar.Y0 + f * (bar.Y1 - bar.Y0)));
            for (int x = 0; x < picture.width(); ++x)
                if (isColour(picture.pixel(x, y), bar.Colour)) coloured[std::size_t(x)] = true;
        }
        // The longest run (the start line crosses the red rows apart from their bars).
        int bestFrom = 0, bestLength = 0;
        for (int x = 0; x < picture.width();) {
            if (!coloured[std::size_t(x)]) { ++x; continue; }
            int end = x;
            while (end < picture.width() && coloured[std::size_t(end)]) ++end;
            if (end - x > bestLength) { bestFrom = x; bestLength = end - x; }
            x = end;
        }
        ASSERT_GT(bestLength, 0) << KoteiRowKey(bar.Row);
        // The outline's pen stands half its width outside the bar's box.
        pdf.push_back({bestFrom + penPx / 2, bestFrom + bestLength - penPx / 2});
    }
    for (const TSharedEnd& s : shared) {
        if ((s.EndA == 0 && cut(s.A)) || (s.EndB == 0 && cut(s.B))) continue;
        const double a = s.EndA ? pdf[s.A].Right : pdf[s.A].Left, b = s.EndB ? pdf[s.B].Right : pdf[s.B].Left;
        EXPECT_NEAR(a, b, 1.5) << "px; " << KoteiRowKey(bars[s.A].Row) << ' ' << s.EndA << " / "
                               << KoteiRowKey(bars[s.B].Row) << ' ' << s.EndB;
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, KoteiSharedDates,
                         ::testing::Values(QDate(2027, 4, 1), QDate(2027, 3, 31), QDate(2028, 3, 1), QDate(2028, 2, 29),
                                           QDate(2028, 3, 30), QDate(2027, 1, 1), QDate(2026, 12, 31)),
                         [](const auto& info) { return info.param.toString(QStringLiteral("yyyyMMdd")).toStdString(); });

// ---- The chart's page ----

struct TPaperCase {
    TPaperSize Paper;
    const char* Points;  // pdfinfo's page size
    double WidthMm, HeightMm;
};

// A printer's sheet in landscape, nothing within 10 mm of an edge, the chart across the width.
TEST_F(KoteiChartTest, ChartPageIsAPaperSizeWithPrinterMargins)
{
    if (!HasProgram(QStringLiteral("pdfinfo")) || !HasProgram(QStringLiteral("pdftoppm")))
        GTEST_SKIP() << "poppler-utils is not installed";
    for (const TPaperCase c : {TPaperCase{A4_, "842 x 595 pts", 297, 210}, TPaperCase{A3_, "1191 x 842 pts", 420, 297}}) {
        SCOPED_TRACE(c.Points);
        const QString path = dir.filePath(QStringLiteral("chart.pdf"));
        ASSERT_TRUE(ExportKotei(path.toStdString(), chart, start, TKoteiChecks{}, KoteiCaption(QStringLiteral("春原森市")), nullptr, c.Paper).Ok());
        const TReaderRun info = RunReader(QStringLiteral("pdfinfo"), {path});
        EXPECT_TRUE(info.Out.contains(c.Points)) << info.Out.toStdString();

        constexpr int dpi = 100;
        ASSERT_EQ(RunReader(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
                                                         QStringLiteral("-png"), QStringLiteral("-singlefile"), path,
                                                         dir.filePath(QStringLiteral("page"))})
                      .ExitCode,
                  0);
        const QImage page(dir.filePath(QStringLiteral("page.png")));
        ASSERT_FALSE(page.isNull());
        QRect ink;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 230) ink |= QRect(x, y, 1, 1);
        const double mm = 25.4 / dpi;
        EXPECT_GE(ink.left() * mm, 10);
        EXPECT_GE(ink.top() * mm, 10);
        EXPECT_LE((ink.right() + 1) * mm, c.WidthMm - 10);
        EXPECT_LE((ink.bottom() + 1) * mm, c.HeightMm - 10);
        EXPECT_GE(ink.width() * mm, 0.95 * (c.WidthMm - 20)) << "the chart is scaled to the width";
    }
}

} // namespace
