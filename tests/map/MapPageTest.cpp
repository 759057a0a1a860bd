// The map page: the kinds' markers, label placement over boxes, and the
// exported page of the demo region's busiest maps as poppler reads it back.
#include "DemoRegion.h"
#include "business/Kojo.h"
#include "map/ClassPalette.h"
#include "map/LabelPlacement.h"
#include "map/MapLegend.h"
#include "map/MapExport.h"
#include "map/MapRaster.h"
#include "map/RegionLoad.h"
#include "map/ReachMap.h"
#include "readers/ExternalReader.h"

#include <QLineF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

using namespace tembrook;
using namespace tembrook::test;

namespace {

bool Overlap(const QRectF& a, const QRectF& b) { return a.intersects(b); }

// Kinds stay apart without colour (a greyscale print): each has its own shape,
// outlined; and each colour stands well apart from every class fill it sits on.
TEST(KindMarkers, DifferInShapeAndStandOutOnTheClassFills)
{
    QStringList shapes;
    for (int kind = 0; kind < KindCount; ++kind) {
        const TKindMarker m = KindMarker(kind);
        EXPECT_FALSE(shapes.contains(m.Fill)) << kind;
        shapes << m.Fill;
        EXPECT_NE(m.Outline, m.Fill) << kind;
        for (int c = -1; c <= TReachRadii::MaxCount; ++c)
            for (const QRgb fill : {ReachClassColor(c), PageReachClassColor(c, 3), PageReachClassColor(c, 5)}) {
                const QColor a = QColor::fromRgb(m.Colour), b = QColor::fromRgb(fill);
                const double distance = std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
                EXPECT_GT(distance, 120) << "kind " << kind << " on class " << c;
            }
    }
}

// The printed classes in grey (an office print): the selection darkest, then
// the classes from near to far, each step plainly apart, for every class
// count a region may have.
TEST(PageClassPalette, GreysStayOrderedAndApartForOneToFiveClasses)
{
    for (int classes = 1; classes <= 5; ++classes)
        for (int c = 0; c < classes; ++c) {
            const int darker = PrintGrey(PageReachClassColor(c, classes)), lighter = PrintGrey(PageReachClassColor(c + 1, classes));
            EXPECT_GE(lighter - darker, 12) << classes << " classes, class " << c << " against " << c + 1;
            // Black marker outlines and texts still read on the darkest fill; the palest is not the white ground.
            EXPECT_GE(darker, 90) << classes << " classes";
            EXPECT_LE(lighter, 245) << classes << " classes";
        }
}

// Every legend entry of a printed map is told from every other without colour:
// areas by their grey, lines by dash or width, markers by shape.
TEST(PageLegend, EntriesDifferWithoutColour)
{
    TStatusPanels status;
    const auto region = LoadRegion(tembrook::testing::DemoRegionDir(), status);
    ASSERT_TRUE(region);
    struct TCase {
        const char* Name;
        TMapMode Mode;
        bool Outlines;
    } cases[] = {{"reach map with outlines", TMapMode::Reach, true},
                 {"reach map without outlines", TMapMode::Reach, false},
                 {"harvest map with outlines", TMapMode::Harvest, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TMapState state;
        state.Shichoson = 101;
        state.Mode = c.Mode;
        const std::vector<TLegendEntry> entries = TMapScene(*region, state).PageLegendEntries(c.Outlines);
        std::vector<int> greys;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const TLegendEntry& a = entries[i];
            if (a.Shape == TLegendShape::Area && a.Label != QStringLiteral("なし")) greys.push_back(PrintGrey(a.Colour));
            for (std::size_t j = i + 1; j < entries.size(); ++j) {
                const TLegendEntry& b = entries[j];
                if (a.Shape != b.Shape || a.Shape == TLegendShape::Area) continue;
                if (a.Shape == TLegendShape::Symbol)
                    EXPECT_NE(KindMarker(a.Kind).Fill, KindMarker(b.Kind).Fill) << a.Label.toStdString();
                else
                    EXPECT_TRUE(a.Dash != b.Dash || std::abs(a.WidthMm - b.WidthMm) >= 0.08f)
                        << a.Label.toStdString() << " and " << b.Label.toStdString();
            }
        }
        // Classes listed from the selection (or the fewest logs) on, in one direction of grey, apart
        // (the fixture's harvest map may have no logs, hence no classes).
        if (c.Mode == TMapMode::Reach) ASSERT_EQ(greys.size(), 4u);
        for (std::size_t k = 1; k < greys.size(); ++k)
            EXPECT_GE((greys[1] > greys[0] ? 1 : -1) * (greys[k] - greys[k - 1]), 12) << k;
        const bool listsBorders = std::any_of(entries.begin(), entries.end(), [](const TLegendEntry& e) {
            return e.Label == QStringLiteral("市町村の境界");
        });
        EXPECT_EQ(listsBorders, c.Outlines);
    }
}

TEST(LabelPlacement, EachLabelTakesTheFirstFreeSpot)
{
    const QRectF bounds(0, 0, 100, 100);
    const QRectF marker(48, 48, 4, 4);
    const QSizeF size(10, 3);
    struct TCase {
        const char* Name;
        std::vector<TLabelRequest> Labels;
        std::vector<QRectF> Obstacles;
        std::vector<bool> Placed;
        std::vector<bool> Leader;
    } cases[] = {
        {"three labels of one marker go right, left, above", {{marker, size}, {marker, size}, {marker, size}}, {marker},
         {true, true, true}, {false, false, false}},
        {"a name sits on its point when free", {{QRectF(20, 20, 0, 0), size, true}}, {}, {true}, {false}},
        {"walled in: left out", {{marker, size}}, {marker, QRectF(30, 30, 40, 40)}, {false}, {false}},
        {"walled in near, free further out: a leader line",
         {{marker, size, false, true}}, {marker, QRectF(40, 40, 20, 20)}, {true}, {true}},
        {"at the edge of the page: stays inside", {{QRectF(96, 96, 3, 3), size}}, {QRectF(96, 96, 3, 3)}, {true}, {false}},
    };
    for (const TCase& c : cases) {
        const auto places = PlaceLabels(c.Labels, c.Obstacles, bounds, 0.5);
        ASSERT_EQ(places.size(), c.Labels.size()) << c.Name;
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_EQ(places[i].Placed, c.Placed[i]) << c.Name << " #" << i;
            EXPECT_EQ(places[i].Leader, c.Leader[i]) << c.Name << " #" << i;
            if (!places[i].Placed) continue;
            EXPECT_TRUE(bounds.contains(places[i].Box)) << c.Name;
            EXPECT_EQ(places[i].Box.size(), c.Labels[i].Size) << c.Name;
            for (const QRectF& o : c.Obstacles) EXPECT_FALSE(Overlap(places[i].Box, o)) << c.Name << " #" << i;
            for (std::size_t j = 0; j < i; ++j)
                if (places[j].Placed) EXPECT_FALSE(Overlap(places[i].Box, places[j].Box)) << c.Name << " #" << i;
        }
    }
    // The first choice is level with the anchor on its right, a name centred on its point.
    const auto right = PlaceLabels({{marker, size}}, {marker}, bounds, 0.5);
    EXPECT_EQ(right[0].Box, QRectF(52.5, 48.5, 10, 3));
    const auto centred = PlaceLabels({{QRectF(20, 20, 0, 0), size, true}}, {}, bounds, 0.5);
    EXPECT_EQ(centred[0].Box.center(), QPointF(20, 20));
}

// A word of pdftotext -bbox, in points from the page's top left.
struct TWord {
    QString Text;
    QRectF Box;
};

std::vector<TWord> Words(const QByteArray& html)
{
    std::vector<TWord> words;
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto m = word.globalMatch(QString::fromUtf8(html)); m.hasNext();) {
        const auto w = m.next();
        const QPointF a(w.captured(1).toDouble(), w.captured(2).toDouble()), b(w.captured(3).toDouble(), w.captured(4).toDouble());
        words.push_back({w.captured(5), QRectF(a, b)});
    }
    return words;
}

bool IsMarker(const QString& text)
{
    static const QString glyphs = QStringLiteral("●○■□▲△◆◇▼▽");
    for (const QChar c : text)
        if (!glyphs.contains(c)) return false;
    return !text.isEmpty();
}

// The five busiest maps of the demo region (most labels near the selection),
// with every municipality's name on as well: no label overlaps another label
// or a marker, every business listed has its label, and the legend names
// everything drawn.
TEST(MapPageLabels, NoLabelCoversAnotherOrAMarkerOnTheBusiestMaps)
{
    if (!HasProgram(QStringLiteral("pdftotext"))) GTEST_SKIP() << "poppler-utils is not installed";
    TStatusPanels status;
    const auto region = LoadRegion(tembrook::testing::DemoRegionDir(), status);
    ASSERT_TRUE(region);
    (void)CountCenters(*region);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Sheet mm to poppler's points (origin top left, y down).
    constexpr double Pt = 72 / 25.4;
    const QRectF frameMm = MapPageFrame();
    const QRectF frame(QPointF((frameMm.left() + 148.5) * Pt, (105.005356 - frameMm.bottom()) * Pt),
                       QPointF((frameMm.right() + 148.5) * Pt, (105.005356 - frameMm.top()) * Pt));
    for (int no : {101, 127, 178, 26, 13})
        for (bool names : {false, true}) {
            SCOPED_TRACE(QStringLiteral("municipality %1%2").arg(no).arg(names ? " with names" : "").toStdString());
            TMapState state;
            state.Shichoson = no;
            state.Borders = names;
            const TMapScene scene(*region, state);
            const QString pdf = dir.filePath(QStringLiteral("map%1.pdf").arg(no));
            const auto written = ExportMap(pdf.toStdString(), scene, QDate(2027, 4, 1));
            ASSERT_TRUE(written) << written.Error().toStdString();
            const TReaderRun run = RunReader(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
            ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
            std::vector<TWord> labels, markers, numbers;
            QString text;
            for (const TWord& w : Words(run.Out)) {
                text += w.Text + u' ';
                if (!frame.contains(w.Box.center())) continue;
                bool number = false;
                w.Text.toInt(&number);
                (IsMarker(w.Text) ? markers : number ? numbers : labels).push_back(w);
            }
            // A count inside a cluster's disc is part of that mark; any other number is a label.
            for (const TWord& n : numbers)
                if (std::none_of(markers.begin(), markers.end(), [&](const TWord& m) { return m.Box.contains(n.Box.center()); }))
                    labels.push_back(n);
            // A mark is a filled glyph under its outline glyph, both centred on one spot: no two
            // marks may overlap (markers that would are drawn as one cluster mark that counts them).
            std::vector<QRectF> marks;
            for (const TWord& m : markers)
                if (std::none_of(marks.begin(), marks.end(), [&](const QRectF& k) {
                        return QLineF(k.center(), m.Box.center()).length() < 0.5;
                    }))
                    marks.push_back(m.Box);
            for (std::size_t i = 0; i < marks.size(); ++i)
                for (std::size_t j = i + 1; j < marks.size(); ++j)
                    EXPECT_FALSE(marks[i].adjusted(0.3, 0.3, -0.3, -0.3).intersects(marks[j].adjusted(0.3, 0.3, -0.3, -0.3)))
                        << "marks at " << marks[i].center().x() << "," << marks[i].center().y() << " and "
                        << marks[j].center().x() << "," << marks[j].center().y() << " overlap";
            // Overlaps of more than a hair (poppler rounds boxes to hundredths of a point).
            const auto overlap = [](const QRectF& a, const QRectF& b) {
                return a.adjusted(0.05, 0.05, -0.05, -0.05).intersects(b.adjusted(0.05, 0.05, -0.05, -0.05));
            };
            int labelOnLabel = 0, labelOnMarker = 0;
            for (std::size_t i = 0; i < labels.size(); ++i) {
                for (std::size_t j = i + 1; j < labels.size(); ++j)
                    if (overlap(labels[i].Box, labels[j].Box)) {
                        ++labelOnLabel;
                        ADD_FAILURE() << labels[i].Text.toStdString() << " on " << labels[j].Text.toStdString();
                    }
                for (const TWord& m : markers)
                    if (overlap(labels[i].Box, m.Box)) {
                        ++labelOnMarker;
                        ADD_FAILURE() << labels[i].Text.toStdString() << " on a marker";
                    }
            }
            EXPECT_EQ(labelOnLabel + labelOnMarker, 0);

            // Every business marked is named on the map, and in the list.
            for (const TMapMarker& m : scene.Markers()) {
                const QString name = SpecOf(*region, m.Row).Name;
                // A cluster's label puts the kind's shape before each name.
                const bool onMap = std::any_of(labels.begin(), labels.end(),
                                               [&](const TWord& w) { return w.Text.endsWith(name); });
                EXPECT_TRUE(onMap) << name.toStdString();
            }
            for (const TLegendEntry& e : scene.PageLegendEntries(true)) {
                for (const QString& word : e.Label.split(u' ', Qt::SkipEmptyParts))
                    EXPECT_TRUE(text.contains(word)) << word.toStdString();
            }
            for (const char* word : {"道路", "海岸線・河川", "市町村の境界", "支庁の境界", "（直線距離）", "（道路距離）"})
                EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word;
        }
}

} // namespace
