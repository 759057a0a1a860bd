#include "business/Seihin.h"

namespace tembrook {

void SeihinIchiran(const TKojo& kojo, TBusinessLists& lists)
{
    const int k = lists.SeihinRGIndex;
    TLineText& mem = lists.SeihinMem;
    mem.ClearLines(0, mem.Count() - 1);
    if (k < 0 || k >= ShubetsuCount) return;
    const QString& kindName = ShubetsuName[static_cast<std::size_t>(k)];
    mem.SetLine(0, QStringLiteral("===== ") + kindName + QStringLiteral(" ====="));
    int n = 1;
    for (const TKojoList& list : kojo) {
        for (int i = 1; i <= list.Num; ++i) {
            for (int s = 1; s <= 5; ++s) {
                if (list.Spec[i].SeihinShubetsu[s] == kindName) {
                    mem.SetLine(n, list.Spec[i].Name);  // matches past the last line are dropped
                    ++n;
                }
            }
        }
    }
}

} // namespace tembrook
