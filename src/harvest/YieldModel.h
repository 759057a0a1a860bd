#pragma once
#include <array>

namespace tembrook {

// Parameters of one yield book (per-hectare stand model; see the workbook generator,
// which writes the same model as formulas).
struct TYieldParameters {
    double K, C;          // dominant height curve
    double M, T0, NMin;   // density decline: per year after t0 years, floor in trees/ha
    double A, B, Q;       // quadratic mean DBH (cm) from height and density
    double Gamma, G;      // Weibull shape and sqrt(Gamma(1 + 2/shape))
    double W, U;          // taper exponent, under-bark ratio
};

const TYieldParameters& LarchYieldParameters();
const TYieldParameters& FirYieldParameters();

constexpr int YieldDbhClasses = 40;   // 2 cm classes, centres 2..80 cm
constexpr int YieldLogsPerTree = 8;   // logs of 3.65 m + 0.10 m trim above a 0.30 m stump
constexpr int YieldLogClasses = 29;   // top-end diameter classes 0..28 (i x 20 mm)

double StumpHeight();                 // m
double LogTopHeight(int log);         // m, log 1..8

struct TStandState {
    double H = 0;    // dominant height, m
    double N = 0;    // trees per ha
    double Dq = 0;   // quadratic mean DBH, cm
    double Beta = 0; // Weibull scale, cm
};

TStandState StandState(const TYieldParameters& p, double siteIndex, double plantingDensity, double age);

// One 2 cm DBH class j = 1..40 of the stand: its trees and their logs.
struct TDbhClass {
    double D = 0;      // class centre, cm
    double Count = 0;  // trees per ha
    double Height = 0; // tree height, m
    std::array<double, YieldLogsPerTree> Top{}; // top-end diameter of log k+1 under bark, mm (0 at or above the tree top)
    std::array<int, YieldLogsPerTree> Class{};  // its diameter class 0..28, or -1 when the log is not cut
};

TDbhClass DbhClass(const TYieldParameters& p, const TStandState& s, int j);

// Logs per hectare by top-end diameter class 0..28, unrounded.
using TYieldRow = std::array<double, YieldLogClasses>;
TYieldRow YieldRow(const TYieldParameters& p, double siteIndex, double plantingDensity, double age);

} // namespace tembrook
