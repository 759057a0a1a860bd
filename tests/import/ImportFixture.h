#pragma once
// Small sources for the importer's tests, written into a temporary folder.
#include "platform/FileWrite.h"

#include <QString>
#include <QStringList>
#include <filesystem>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

namespace tembrook::testing {

inline const std::filesystem::path SmallRegionData = std::filesystem::path(TEMBROOK_IMPORT_DATA) / "small";

inline void WriteText(const std::filesystem::path& path, const QByteArray& bytes)
{
    ASSERT_TRUE(WriteFileAtomically(path, bytes)) << path;
}

// A municipality feature for a hand-made boundary layer: its properties (a
// null JSON value for an empty cell) and a lon/lat rectangle, or no geometry.
struct TSquareFeature {
    std::vector<std::pair<const char*, const char*>> Properties;
    double West = 0, South = 0, Size = 0; // degrees; Size 0: a null geometry
};

inline QByteArray FeatureCollection(const std::vector<TSquareFeature>& features)
{
    QString json = QStringLiteral(R"({"type":"FeatureCollection","features":[)");
    for (std::size_t i = 0; i < features.size(); ++i) {
        const TSquareFeature& f = features[i];
        QStringList properties;
        for (const auto& [key, value] : f.Properties)
            properties << (value ? QStringLiteral(R"("%1":"%2")").arg(QString::fromUtf8(key), QString::fromUtf8(value))
                                 : QStringLiteral(R"("%1":null)").arg(QString::fromUtf8(key)));
        const double w = f.West, s = f.South, e = f.West + f.Size, n = f.South + f.Size;
        const QString geometry = f.Size > 0 ? QStringLiteral(R"({"type":"Polygon","coordinates":[[[%1,%2],[%3,%2],[%3,%4],[%1,%4],[%1,%2]]]})")
                                                  .arg(w, 0, 'f', 6).arg(s, 0, 'f', 6).arg(e, 0, 'f', 6).arg(n, 0, 'f', 6)
                                            : QStringLiteral("null");
        json += QStringLiteral(R"(%1{"type":"Feature","properties":{%2},"geometry":%3})")
                    .arg(i ? QStringLiteral(",") : QString(), properties.join(QLatin1Char(',')), geometry);
    }
    return (json + QStringLiteral("]}")).toUtf8();
}

// Businesses of the small region: one in each mainland municipality, one at sea (line 5).
inline QByteArray SmallBusinesses()
{
    return QStringLiteral("kind,name,address,telephone,products,lon,lat,catalogue\r\n"
                          "0,東浜製材,東浜町1,0123-1,カラマツ製材,141.05,43.04,構造材;羽柄材\r\n"
                          "4,西浜森林組合,西浜町2,0123-2,素材生産,141.16,43.05,\r\n"
                          "3,北山プレカット,北山村3,0123-3,プレカット,141.10,43.16,プレカット\r\n"
                          "0,沖合製材,海上,0123-4,製材,140.50,43.00,\r\n")
        .toUtf8();
}

// Forests of the small region (the caller picks the encoding).
inline QString SmallForests()
{
    return QStringLiteral("code,area_ha,species_code,age,note\r\n"
                          "01901,2.50,17,35,カラマツ人工林\r\n"
                          "01902,1.25,23,50,トドマツ\r\n"
                          "01903,3.00,2,5,スギ\r\n"
                          "01901,0.80,99,40,広葉樹\r\n");
}

} // namespace tembrook::testing
