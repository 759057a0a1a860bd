#pragma once
// The municipality report: everything the program answers for one
// municipality on two A4 pages, for a committee. Gathering (BuildReport) and
// painting (ReportPages.h) are apart, so the window previews exactly what the
// PDF holds.
#include "business/BusinessRows.h"
#include "business/Kojo.h"
#include "chart/KoteiSchedule.h"
#include "export/Table.h"
#include "map/Boundaries.h"
#include "members/Buzai.h"
#include "model/Region.h"
#include "plan/Plan.h"
#include "platform/Result.h"

#include <QDate>
#include <QString>
#include <array>
#include <filesystem>
#include <memory>
#include <vector>

namespace tembrook {

// What the user chooses for a report besides the municipality.
struct TReportOptions {
    int Km = DefaultReachRadii.DefaultKm(); // reach circle radius: one of the region's radii (50, 100, 150)
    QDate Date;       // the date in the title
    QDate Start;      // construction start of the process chart
    int Species = 0;  // species of the resource status, 0..2
    TKindChecks Kinds{true, true, true, true, true}; // business kinds listed and marked
    std::vector<TOwnLayer> Layers; // the planner's own layers over the map, with their features read
};

// The construction start a report uses when none is given: the process chart
// window's first start (six months from today).
QDate DefaultReportStart(const QDate& today);

// The options of a plan's report dated today: its reach, kinds, species,
// construction start (without one, DefaultReportStart) and own layers.
TReportOptions ReportOptionsOf(const TPlan& plan, const QDate& today);

// The member data of the plan's municipality for its report: the region's
// files with the plan's requirements (when it holds any) over the saved ones.
TResult<TBuzaiData> ReportRequirements(const TRegion& region, const TPlan& plan);

// Nearby businesses the report lists per kind, as the nearby list shows them.
constexpr int ReportNearbyCount = 3;
// Municipalities of the reach the report names as giving the most logs.
constexpr int ReportContributorCount = 5;

// The report's contents, computed once. The region must outlive it.
struct TReport {
    const TRegion* Region = nullptr;
    int No = 0;
    TReportOptions Options;
    std::shared_ptr<const TRegionBoundaries> Boundaries;
    TBusinessRows Businesses; // measured from No; the page lists the nearest ReportNearbyCount of each kind
    TTable Harvest;   // predicted logs by diameter class, a column per species
    TTable Members;   // the required member sizes of every species (required > 0)
    TTable Resource;  // resource status of Options.Species, shortages as alert cells
    TTable Supply;        // per species: the own municipality's logs beside the reach's (Options.Km)
    TTable Contributors;  // the reach's municipalities that give most (ReportContributorCount at most)
    int ReachMunicipalities = 0;
    std::vector<TKoteiBarSpec> Bars;
    // The municipality's predicted logs per species when gathered: painting
    // (on a worker) never reads the region's predictions, which the program may
    // be writing meanwhile.
    std::array<int, SpeciesCount> TotalLogs{};

    const TShichoson& Shichoson() const { return Region->ShichosonData[static_cast<std::size_t>(No)]; }
};

// Gathers the report of municipality no (1..179) from the region as loaded
// (harvest predicted for no and every municipality of its reach, distances read) and the requirement data of the
// member window (data.No must be no). Fails for a bad number, km, species or
// date, and when the boundaries cannot be traced.
TResult<TReport> BuildReport(const TRegion& region, int no, const TBuzaiData& data, const TReportOptions& options);

} // namespace tembrook
