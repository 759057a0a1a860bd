/*
 * Works out how many rectangular pieces fit in a round log and prints the results as the text of
 * the sawing table. SawnPieces and Laminae turn a top-end diameter and a finished size into a
 * mid-length circle and a green section, and Pack counts the pieces. KidoriText calls them for 16
 * diameters and keeps a running maximum per section.
 */
#include "model/SawingTable.h"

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
        // An even number of centred rows puts a kerf, not wood, on the centre line, which keeps
        // the pith out of the pieces.
        if (evenRowsOnly && rows % 2 != 0) continue;
        const double total = rows * (h + Kerf) - Kerf;
        int pieces = 0;
        for (int i = 0; i < rows; ++i) {
            const double y0 = -total / 2 + i * (h + Kerf), y1 = y0 + h;
            // The edge farther from the centre has the shorter chord, so it limits the row.
            const double edge = std::max(std::abs(y0), std::abs(y1));
            if (edge >= r) continue;
            const double chord = 2 * std::sqrt(r * r - edge * edge);
            // n pieces need n widths and n - 1 kerfs, so one kerf is added to the chord: a 133.2
            // mm chord with w = 115 gives floor(137.2 / 119) = 1.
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
                    // Laminae depend on the width alone, so the five depth columns of a width
                    // repeat one number.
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
