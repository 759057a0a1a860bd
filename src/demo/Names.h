#pragma once
#include "Random.h"
#include "RegionPlan.h"

#include <QSet>
#include <QString>

namespace tembrook::region {

// Invented Japanese place-name stems (two or three kanji), never the same twice.
class TNameMaker {
public:
    explicit TNameMaker(std::uint64_t seed);
    QString NewStem(int kanji); // kanji: 2 or 3
    QString NewStem();          // three kanji: two-kanji names too often exist somewhere
    bool Used(const QString& stem) const { return used.contains(stem); }

private:
    bool Acceptable(const QString& stem) const;
    TRandom rng;
    QSet<QString> used;
};

// Names every municipality (stem + 市/町/村) and the fourteen subprefectures.
void NameTowns(TPlan& plan, TNameMaker& names);

} // namespace tembrook::region
