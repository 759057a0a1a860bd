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
    s.H = siteIndex * std::pow((1 - std::exp(-p.K * age)) / (1 - std::exp(-40 * p.K)), p.C);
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

TYieldRow YieldRow(const TYieldParameters& p, double siteIndex, double plantingDensity, double age)
{
    const TStandState s = StandState(p, siteIndex, plantingDensity, age);
    // byLog[k][i]: trees whose log k falls in class i, summed per log as the book's SUMIF columns do.
    std::array<TYieldRow, YieldLogsPerTree> byLog{};
    for (int j = 1; j <= YieldDbhClasses; ++j) {
        const double d = 2.0 * j;
        const double n = s.N * (WeibullCdf(2.0 * j + 1, s.Beta, p.Gamma) - WeibullCdf(2.0 * j - 1, s.Beta, p.Gamma));
        const double h = std::min(1.1 * s.H, 1.3 + (0.95 * s.H - 1.3) * std::pow(d / s.Dq, 0.35));
        for (int k = 1; k <= YieldLogsPerTree; ++k) {
            const double z = LogTopHeight(k);
            const double top = z < h ? 10 * p.U * d * std::pow((h - z) / (h - 1.3), p.W) : 0.0; // mm
            if (!(top >= 60)) break;
            const int cls = std::min(28, static_cast<int>(std::floor(top / 20)));
            byLog[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(cls)] += n;
        }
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
