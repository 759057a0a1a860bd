/*
 * Spreads about 100,000 planted-forest stands over the municipalities and turns them into counts
 * and CSV text. MakeStands first settles how many stands each municipality gets, then draws size,
 * species and age for each one; StandCounts and ShichosonDataText only read the finished list. One
 * generator serves all the draws in sequence, so an added or reordered draw changes the stands
 * that follow.
 */
#include "Forests.h"

#include "Random.h"

#include <algorithm>
#include <cmath>

namespace tembrook::region {

namespace {

constexpr int MaxStands = 990;
constexpr int TargetStands = 100000;

struct TSpecies { int Code; const char16_t* Name; };
const TSpecies Larch{17, u"カラマツ"}, TodoFir{23, u"トドマツ"}, TodoFir2{25, u"トドマツ"}, Sugi{2, u"スギ"};
// Codes the harvest prediction does not use.
const TSpecies Others[] = {{19, u"グイマツ"}, {27, u"アカエゾマツ"}, {31, u"エゾマツ"}, {45, u"ストローブマツ"}, {61, u"広葉樹"}};

const TSpecies& SpeciesOf(int code)
{
    for (const TSpecies* s : {&Larch, &TodoFir, &TodoFir2, &Sugi})
        if (s->Code == code) return *s;
    for (const TSpecies& s : Others)
        if (s.Code == code) return s;
    // An unlisted code falls back to the first of Others (19), so the text output has a name for
    // whatever code a stand carries.
    return Others[0];
}

// Sugi grows only in the mild south-west; larch is planted most in the east.
int PickSpecies(TRandom& rng, const TTown& town)
{
    const bool southWest = town.CenterX < 650 && town.CenterY < 850;
    const double east = std::clamp((town.CenterX - 500) / 1200.0, 0.0, 1.0);
    // Weights in the order of the switch below. Each set adds up to 1; larch gets 0.55 at CenterX
    // 1700, where east is 1, and 0.25 at 500.
    const std::vector<double> w = southWest
        ? std::vector<double>{0.12, 0.25, 0.05, 0.40, 0.18}
        : std::vector<double>{0.25 + 0.3 * east, 0.42 - 0.2 * east, 0.08, 0.0, 0.25 - 0.1 * east};
    switch (rng.Weighted(w)) {
    case 0: return Larch.Code;
    case 1: return TodoFir.Code;
    case 2: return TodoFir2.Code;
    case 3: return Sugi.Code;
    default: return Others[rng.Int(0, 4)].Code;
    }
}

int PickAge(TRandom& rng)
{
    switch (rng.Weighted({0.12, 0.58, 0.24, 0.06})) {
    case 0: return rng.Int(1, 22);
    case 1: return rng.Int(23, 58);
    case 2: return rng.Int(55, 80);
    default: return rng.Int(81, 100);
    }
}

} // namespace

std::vector<TStand> MakeStands(const TPlan& plan)
{
    TRandom rng = TRandom::ForPart(plan.Seed, 81);
    // Planted forest grows with the land away from towns.
    std::vector<double> weight(TownCount);
    std::vector<int> byUrban(TownCount);
    for (int i = 0; i < TownCount; ++i) {
        const TTown& t = plan.Towns[i];
        weight[i] = t.Area * std::max(0.05, 1.0 - 1.1 * t.Urban) * rng.Real(0.6, 1.4);
        byUrban[i] = i;
    }
    std::sort(byUrban.begin(), byUrban.end(), [&](int a, int b) { return plan.Towns[a].Urban > plan.Towns[b].Urban; });
    for (int k = 0; k < 6; ++k) weight[byUrban[k]] = 0; // city centres without planted forest

    std::vector<int> count(TownCount, 0);
    double scale = 0, sum = 0;
    for (double w : weight) sum += w;
    scale = TargetStands / sum;
    // Capped municipalities give their share to the others.
    for (int pass = 0; pass < 4; ++pass) {
        int total = 0;
        double open = 0;
        for (int i = 0; i < TownCount; ++i) {
            count[i] = std::min(MaxStands, static_cast<int>(std::lround(weight[i] * scale)));
            total += count[i];
            if (count[i] < MaxStands) open += weight[i];
        }
        if (open <= 0 || total >= TargetStands) break;
        // The shortfall is shared over the weight still below the cap: with 3,000 missing, adding
        // 3000 / open brings about 3,000 more stands. That may push further towns to the cap,
        // hence the repeated passes.
        scale += (TargetStands - total) / open;
    }

    std::vector<TStand> stands;
    stands.reserve(TargetStands + 1000);
    for (int i = 0; i < TownCount; ++i) {
        const TTown& town = plan.Towns[i];
        int compartment = 0, sub = 0, left = 0;
        for (int k = 0; k < count[i]; ++k) {
            // left counts the sub-compartments still to come in this compartment; at 0 a new one
            // opens and Sub starts again at 1.
            if (left == 0) { ++compartment; sub = 0; left = rng.Int(4, 28); }
            --left;
            TStand s;
            s.Town = town.No;
            s.Compartment = compartment;
            s.Sub = ++sub;
            // Log-normal size: the median is exp(0.75), about 2.1 ha, and one deviation either way
            // gives 1.0 or 4.5 ha.
            s.Hectares = std::clamp(std::exp(0.75 + 0.75 * rng.Normal()), 0.1, 15.0);
            s.Species = PickSpecies(rng, town);
            s.Age = PickAge(rng);
            stands.push_back(s);
        }
    }
    return stands;
}

std::vector<int> StandCounts(const std::vector<TStand>& stands)
{
    std::vector<int> n(TownCount, 0);
    // Town numbers start at 1, so municipality 1 is counted in n[0].
    for (const TStand& s : stands) ++n[s.Town - 1];
    return n;
}

QString ShichosonDataText(const TPlan& plan, const std::vector<TStand>& stands)
{
    QString text = QStringLiteral("振興局,市町村番号,林班,小班,面積(ha),樹種コード,林齢,樹種,林種\r\n");
    text.reserve(static_cast<qsizetype>(stands.size()) * 48);
    for (const TStand& s : stands) {
        const TTown& t = plan.TownNo(s.Town);
        text += QString::asprintf("%d,%d,%d,%d,%.2f,%d,%d,", t.Subprefecture, t.NumberInSub, s.Compartment, s.Sub, s.Hectares, s.Species, s.Age);
        text += QString::fromUtf16(SpeciesOf(s.Species).Name) + QStringLiteral(",人工林\r\n");
    }
    return text;
}

} // namespace tembrook::region
