#include "Tables.h"

#include "Random.h"

#include <algorithm>
#include <cmath>

namespace tembrook::region {

namespace {

constexpr double Kerf = 4;           // mm lost per saw cut
constexpr double Allowance = 10;     // mm of green size for drying and planing
constexpr double TaperFactor = 1.1;  // mid-length diameter over top-end diameter

// Most pieces of a w x h (mm) section cut in centred rows from a circle.
int Pack(double diameter, double w, double h, bool evenRowsOnly)
{
    const double r = diameter / 2;
    int best = 0;
    for (int rows = 1; rows * (h + Kerf) - Kerf <= diameter; ++rows) {
        if (evenRowsOnly && rows % 2 != 0) continue;
        const double total = rows * (h + Kerf) - Kerf;
        int pieces = 0;
        for (int i = 0; i < rows; ++i) {
            const double y0 = -total / 2 + i * (h + Kerf), y1 = y0 + h;
            const double edge = std::max(std::abs(y0), std::abs(y1));
            if (edge >= r) continue;
            const double chord = 2 * std::sqrt(r * r - edge * edge);
            pieces += static_cast<int>(std::floor((chord + Kerf) / (w + Kerf)));
        }
        best = std::max(best, pieces);
    }
    return best;
}

const int Widths[2] = {105, 120};
const int Depths[2][5] = {{105, 210, 240, 270, 300}, {120, 210, 240, 270, 300}};

} // namespace

int SawnPieces(double topDiameter, double width, double depth, bool heartFree)
{
    const double d = topDiameter * TaperFactor, w = width + Allowance, h = depth + Allowance;
    return std::max(Pack(d, w, h, heartFree), Pack(d, h, w, heartFree));
}

int Laminae(double topDiameter, double width)
{
    return Pack(topDiameter * TaperFactor, width + 15, 38, false);
}

QString NokiText(const TPlan& plan)
{
    TRandom rng = TRandom::ForPart(plan.Seed, 71);
    // Share of the winter lead time by month: snow and the spring thaw slow the
    // log trucks; summer is quickest.
    const double season[12] = {1.0, 1.0, 0.9, 0.8, 0.55, 0.45, 0.42, 0.42, 0.48, 0.55, 0.7, 0.9};
    QString text = QStringLiteral("振興局 1月 2月 3月 4月 5月 6月 7月 8月 9月 10月 11月 12月 (原木の納期:日)\r\n");
    for (int s = 1; s <= SubprefectureCount; ++s) {
        const double winter = rng.Real(42, 68);
        text += QString::asprintf("%2d", s);
        for (double share : season) text += QString::asprintf(" %3d", static_cast<int>(std::lround(winter * share)));
        text += QStringLiteral("  ") + plan.SubprefectureNames[s] + QStringLiteral("振興局\r\n");
    }
    text += QStringLiteral("50  構造材\r\n40  コアドライ正角\r\n60  コアドライ平角\r\n20  ラミナ\r\n45  集成材\r\n30  プレカット加工\r\n");
    return text;
}

QString KidoriText()
{
    QString text = QStringLiteral(
        "木取り表: 丸太1本からの採材本数 (末口径 120-420 mm の径級ごと)\r\n"
        "各径級: 末口径(mm), コアドライ 幅105(せい105,210,240,270,300) 幅120(せい120,210,240,270,300), 心去り(同), 集成材ラミナ(同)\r\n"
        "0 は採材できないことを表す\r\n");
    int previous[3][2][5] = {};
    for (int d = 6; d <= 21; ++d) {
        const double diameter = d * 20.0;
        text += QString::asprintf("%d\r\n", d * 20);
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 2; ++k)
                for (int l = 0; l < 5; ++l) {
                    int n = 0;
                    if (j == 2) n = Laminae(diameter, Widths[k]);
                    else n = SawnPieces(diameter, Widths[k], Depths[k][l], j == 1);
                    // A larger log never yields fewer pieces.
                    n = std::max(n, previous[j][k][l]);
                    previous[j][k][l] = n;
                    text += QString::asprintf("%4d", n);
                }
            text += QStringLiteral("\r\n");
        }
    }
    return text;
}

} // namespace tembrook::region
