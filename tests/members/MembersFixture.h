#pragma once
#include "members/Buzai.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>

namespace tembrook {

// Kidori.txt as the file lays it out: three header lines, then per class its number and 30 yields.
QByteArray KidoriText(const TKidori& kidori);
// Every class yields: core-dried 1, heart-free 2, glulam 6 laminae (per log, every size).
TKidori UniformKidori();

// A region directory in a temporary folder with Kidori.txt, and municipality 7 holding logs.
struct TMembersFixture {
    TMembersFixture();
    void WriteFile(const std::filesystem::path& relative, const QByteArray& bytes) const;
    QByteArray ReadFile(const std::filesystem::path& relative) const;

    QTemporaryDir temp;
    std::unique_ptr<TRegion> region;
    static constexpr int No = 7;
};

} // namespace tembrook
