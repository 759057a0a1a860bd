/*
 * Works out how many logs of each diameter class the member requirements of one species would use,
 * and formats them beside the logs available. ShigenTable gets the totals from LogUse and writes
 * one row per class, leaving the percentage to UseRatioText. Nothing is stored between calls.
 */
#include "members/Shigen.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace tembrook {

std::int64_t RoundUp(double x)
{
    // 2.3 gives 2 + 1 = 3 and 2.0 stays 2, while -2.5 gives -2 + 1 = -1.
    const double whole = std::trunc(x);
    return static_cast<std::int64_t>(whole) + (x != whole ? 1 : 0);
}

TLogUse LogUse(const TMembers& members, const TKidori& kidori, int species)
{
    TLogUse use;
    const TMemberSizes& required = members[static_cast<std::size_t>(species)];
    for (int d = KidoriFirstClass; d <= KidoriLastClass; ++d) {
        std::int64_t logs = 0;
        ForEachMemberSize([&](int j, int k, int l) {
            const int perLog = MemberAt(kidori[d], j, k, l);
            if (perLog <= 0) return; // this class does not yield the size
            const int pieces = j == GlulamKind ? LaminaCounts[static_cast<std::size_t>(l)] : 1;
            // Each size is rounded up by itself, so sizes never share a log. With 10 pieces of 4
            // laminae and 3 laminae per log, 40 / 3 = 13.3 becomes 14 logs. The cast comes first
            // so that the product is formed in double and cannot overflow int.
            logs += RoundUp(static_cast<double>(MemberAt(required, j, k, l)) * pieces / perLog);
        });
        // The sum is kept in 64 bits and limited here, so a huge requirement stops at INT_MAX
        // instead of wrapping.
        use[d] = static_cast<int>(std::clamp<std::int64_t>(logs, INT_MIN, INT_MAX));
    }
    return use;
}

QStringList ShigenGridHeader()
{
    return {QStringLiteral("径級(mm)"), QStringLiteral("資源量(本)"), QStringLiteral("使用量(本)"),
            QStringLiteral("使用割合(%)")};
}

QString UseRatioText(int resource, int use)
{
    // No resource and no use is not a shortage: it falls through to 0.00000 and also avoids
    // dividing by zero.
    if (resource == 0 && use > 0) return QStringLiteral(" NG");
    const double ratio = resource > 0 ? static_cast<double>(use) / resource * 100 : 0.0;
    return QString::asprintf("%8.5f", ratio); // Qt formats in the C locale whatever the system's
}

bool IsShortage(int resource, int use)
{
    return use > resource;
}

TGridText ShigenTable(const TKeibetsuNum& keibetsu, const TMembers& members, const TKidori& kidori, int species)
{
    TGridText grid(ShigenGridRowCount, QStringList(ShigenGridColumnCount));
    grid[0] = ShigenGridHeader();
    const TLogUse use = LogUse(members, kidori, species);
    for (int d = KidoriFirstClass; d <= KidoriLastClass; ++d) {
        const int resource = keibetsu[static_cast<std::size_t>(species)][static_cast<std::size_t>(d)];
        // Class 6 goes to row 1 as 120 mm, class 21 to row 16 as 420 mm.
        grid[static_cast<std::size_t>(d - 5)] = {QString::asprintf("%3d", d * 20), QString::asprintf("%8d", resource),
                                                 QString::asprintf("%6d", use[d]), UseRatioText(resource, use[d])};
    }
    return grid;
}

} // namespace tembrook
