/*
 * Computes logs per hectare by size class from site index, planting density and age. YieldRow
 * derives the stand's state once, has DbhClass cut a typical tree of each diameter class into
 * logs, and adds that class's tree count to the class of each log.
 */
#include "harvest/YieldModel.h"

#include <algorithm>
#include <cmath>

namespace tembrook {

// Every expression below is written in the order of the generated workbooks'
// formulas, so that a spreadsheet application computes the same doubles.

const TYieldParameters& LarchYieldParameters()
{
    static const TYieldParameters p{0.050, 1.10, 0.045, 12, 350, 1.35, 1.00, 0.30, 3.6, 0.9430200064, 0.80, 0.90};
    return p;
}

const TYieldParameters& FirYieldParameters()
{
    static const TYieldParameters p{0.030, 1.40, 0.030, 15, 500, 1.20, 1.00, 0.30, 3.2, 0.9468760637, 0.70, 0.92};
    return p;
}

double StumpHeight() { return 0.30; }

double LogTopHeight(int log) { return 0.30 + 3.75 * log; }

TStandState StandState(const TYieldParameters& p, double siteIndex, double plantingDensity, double age)
{
    TStandState s;
    // At age 40 the quotient is 1, so H equals the site index.
    s.H = siteIndex * std::pow((1 - std::exp(-p.K * age)) / (1 - std::exp(-40 * p.K)), p.C);
    // Density falls only after age T0 and is never below NMin, even if fewer trees were planted.
    s.N = std::max(p.NMin, plantingDensity * std::exp(-p.M * std::max(0.0, age - p.T0)));
    s.Dq = p.A * std::pow(s.H, p.B) * std::pow(s.N / 1000, -p.Q);
    s.Beta = s.Dq / p.G;
    return s;
}

namespace {
double WeibullCdf(double x, double beta, double shape)
{
    return 1 - std::exp(-std::pow(x / beta, shape));
}
} // namespace

TDbhClass DbhClass(const TYieldParameters& p, const TStandState& s, int j)
{
    TDbhClass c;
    c.D = 2.0 * j;
    // Class 10 covers diameters 19 to 21; neighbours share a bound, so no tree is counted twice.
    c.Count = s.N * (WeibullCdf(2.0 * j + 1, s.Beta, p.Gamma) - WeibullCdf(2.0 * j - 1, s.Beta, p.Gamma));
    c.Height = std::min(1.1 * s.H, 1.3 + (0.95 * s.H - 1.3) * std::pow(c.D / s.Dq, 0.35));
    bool cutting = true;
    for (int k = 1; k <= YieldLogsPerTree; ++k) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        const double z = LogTopHeight(k);
        // A log ending at or above the tree's height gets 0, which also keeps a negative base out
        // of pow.
        c.Top[i] = z < c.Height ? 10 * p.U * c.D * std::pow((c.Height - z) / (c.Height - 1.3), p.W) : 0.0;
        cutting = cutting && c.Top[i] >= 60; // the first log that fails ends the tree
        // A top of 250 gives class 12; 560 and more share class 28, and -1 marks a log that
        // YieldRow skips.
        c.Class[i] = cutting ? std::min(28, static_cast<int>(std::floor(c.Top[i] / 20))) : -1;
    }
    return c;
}

TYieldRow YieldRow(const TYieldParameters& p, double siteIndex, double plantingDensity, double age)
{
    const TStandState s = StandState(p, siteIndex, plantingDensity, age);
    // byLog[k][i]: trees whose log k falls in class i, summed per log as the book's SUMIF columns do.
    std::array<TYieldRow, YieldLogsPerTree> byLog{};
    for (int j = 1; j <= YieldDbhClasses; ++j) {
        const TDbhClass c = DbhClass(p, s, j);
        for (std::size_t k = 0; k < c.Class.size(); ++k)
            if (c.Class[k] >= 0) byLog[k][static_cast<std::size_t>(c.Class[k])] += c.Count;
    }
    TYieldRow row{};
    for (int i = 0; i < YieldLogClasses; ++i) {
        double sum = 0;
        for (const auto& log : byLog) sum += log[static_cast<std::size_t>(i)];
        row[static_cast<std::size_t>(i)] = sum;
    }
    return row;
}

} // namespace tembrook
