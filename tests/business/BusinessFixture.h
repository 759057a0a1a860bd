#pragma once
// Small regions for the business tests: a few municipalities with names,
// centres and road distances, and businesses added per test.
#include "business/BusinessLists.h"
#include "business/BusinessRows.h"
#include "model/Region.h"

#include <QString>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace tembrook {
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
} // namespace tembrook

namespace tembrook::test {

// Municipalities 1..4 ("甲町" ..), centres spread over the map, distances from
// municipality 1: 0, 12.34, 100.0, no road.
inline std::unique_ptr<TRegion> MakeRegion()
{
    auto region = std::make_unique<TRegion>();
    const char* names[] = {"甲町", "乙村", "丙市", "丁町"};
    for (int n = 1; n <= 4; ++n) {
        region->ShichosonData[static_cast<std::size_t>(n)].Name = QString::fromUtf8(names[n - 1]);
        region->ShichosonData[static_cast<std::size_t>(n)].CenterX = 300 * n;
        region->ShichosonData[static_cast<std::size_t>(n)].CenterY = 900;
    }
    for (int a = 1; a <= MunicipalityCount; ++a)
        for (int b = 1; b <= MunicipalityCount; ++b) region->Kukankyori[a][b] = (a == b) ? 0.0 : NoRoadDistance;
    auto both = [&](int a, int b, double km) { region->Kukankyori[a][b] = region->Kukankyori[b][a] = km; };
    both(1, 2, 12.34);
    both(1, 3, 100.0);
    both(2, 3, 88.0);
    return region;
}

// Appends a business to the list of `kind` as the next line of Kojo.csv; returns
// its entry in the kind's list.
inline int AddBusiness(TRegion& region, int kind, const QString& name, int shichosonNo = 1,
                       std::initializer_list<QString> shubetsu = {})
{
    int lines = 0;
    for (const TKojoList& each : region.Kojo) lines += each.Num;
    TKojoList& list = region.Kojo[static_cast<std::size_t>(kind)];
    TSpec& spec = list.Spec[++list.Num];
    spec.Name = name;
    spec.Line = lines + 1;
    spec.ShichosonNo = shichosonNo;
    spec.Shozaichi = name + QStringLiteral("の所在地");
    spec.Denwa = QStringLiteral("0123-45-6789");
    spec.Seihin = QStringLiteral("製材品");
    int s = 1;
    for (const QString& kindName : shubetsu) spec.SeihinShubetsu[s++] = kindName;
    return list.Num;
}

// A business alone in a municipality of its own (5, 6, ... named "町5" ..) that
// lies `km` by road from municipality 1 (NoRoadDistance: no road).
inline int AddBusinessAt(TRegion& region, int kind, const QString& name, double km,
                         std::initializer_list<QString> shubetsu = {})
{
    int n = 5;
    while (!region.ShichosonData[static_cast<std::size_t>(n)].Name.isEmpty()) ++n;
    region.ShichosonData[static_cast<std::size_t>(n)].Name = QStringLiteral("町%1").arg(n);
    region.ShichosonData[static_cast<std::size_t>(n)].CenterX = 5 * n;
    region.ShichosonData[static_cast<std::size_t>(n)].CenterY = 300;
    region.Kukankyori[1][n] = region.Kukankyori[n][1] = km;
    return AddBusiness(region, kind, name, n, shubetsu);
}

// The names of a kind's rows, in their order.
inline QStringList NamesOf(const TRegion& region, const TBusinessRows& rows, int kind)
{
    QStringList names;
    for (const TBusinessRow& row : rows.OfKind(kind)) names << SpecOf(region, row).Name;
    return names;
}

inline void AddCatalog(TRegion& region, int index, const QString& name, int no)
{
    region.Catalog[index].Name = name;
    region.Catalog[index].No = no;
}

// A marker that records (municipality, kind) pairs instead of drawing.
struct TMarkRecorder {
    std::vector<std::pair<int, int>> Marks;
    auto Marker()
    {
        return [this](int no, int kind) { Marks.emplace_back(no, kind); };
    }
};

// Counts the window requests of a TBusinessLists.
struct TWindowRequests {
    int ShowKojo = 0, CloseKojo = 0, ShowCatalog = 0;
    void Install(TBusinessLists& lists)
    {
        QObject::connect(&lists, &TBusinessLists::ShowKojoForm, [this] { ++ShowKojo; });
        QObject::connect(&lists, &TBusinessLists::CloseKojoForm, [this] { ++CloseKojo; });
        QObject::connect(&lists, &TBusinessLists::ShowCatalogForm, [this] { ++ShowCatalog; });
    }
};

} // namespace tembrook::test
