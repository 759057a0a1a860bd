/*
 * Writes the plan's towns as CSV texts: their names, their numbering within subprefectures and the
 * road distances between them. The functions read the plan and return the whole text, so final
 * town numbers and distances must be in place beforehand.
 */
#include "TownFiles.h"

#include "model/RegionFileWrite.h"

namespace tembrook::region {

QString ShichosonNameText(const TPlan& plan)
{
    QString text = CsvLine({QStringLiteral("番号"), QStringLiteral("市町村名")});
    for (const TTown& t : plan.Towns) text += CsvLine({QString::number(t.No), t.Name});
    return text;
}

QString ShichosonCodeText(const TPlan& plan)
{
    QString text = CsvLine({QStringLiteral("振興局番号"), QStringLiteral("振興局名"), QStringLiteral("振興局内番号"), QStringLiteral("市町村名")});
    for (const TTown& t : plan.Towns)
        text += CsvLine({QString::number(t.Subprefecture), plan.SubprefectureNames[t.Subprefecture] + QStringLiteral("振興局"),
                         QString::number(t.NumberInSub), t.Name});
    return text;
}

QString KukanKyoriText(const TPlan& plan, bool fullMatrix)
{
    QStringList header = {QStringLiteral("番号"), QStringLiteral("市町村名")};
    QStringList numbers = {QString(), QString()};
    for (const TTown& t : plan.Towns) {
        header << t.Name;
        numbers << QString::number(t.No);
    }
    QString text = CsvLine({QStringLiteral("市町村間の道路距離(km)")}) + CsvLine(header);
    // Town numbers start at 1 but Distance counts from 0, hence the two - 1. In the triangle form
    // row 3 stops at column 3: two distances, then the diagonal dash.
    for (int i = 1; i <= TownCount; ++i) {
        QStringList row = {QString::number(i), plan.TownNo(i).Name};
        const int last = fullMatrix ? TownCount : i;
        for (int j = 1; j <= last; ++j) {
            const double d = plan.Distance[i - 1][j - 1];
            row << ((i == j || d < 0) ? QStringLiteral("-") : QString::asprintf("%.1f", d));
        }
        text += CsvLine(row);
    }
    return text;
}

} // namespace tembrook::region
