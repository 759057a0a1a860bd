#pragma once
// Small sources for the importer's tests, written into a temporary folder.
#include "platform/FileWrite.h"

#include <QString>
#include <filesystem>
#include <gtest/gtest.h>

namespace tembrook::testing {

inline const std::filesystem::path SmallRegionData = std::filesystem::path(TEMBROOK_IMPORT_DATA) / "small";

inline void WriteText(const std::filesystem::path& path, const QByteArray& bytes)
{
    ASSERT_TRUE(WriteFileAtomically(path, bytes)) << path;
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
