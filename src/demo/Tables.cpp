#include "Tables.h"

#include "Random.h"

#include <algorithm>
#include <cmath>

namespace tembrook::region {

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

} // namespace tembrook::region
